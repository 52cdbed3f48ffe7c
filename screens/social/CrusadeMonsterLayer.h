#pragma once

#include <string>

#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDMenuItem.h"
#include "engine/render/TDSprite.h"
#include "json/JsonValue.h"
#include "shell/common/ScreenResults.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenResult.h"

// The sea-monster fight ("32_haiguaizaoyuzhan"): one sea monster, the player's own (opened by
// the chapter interface) or a friend's (opened by the friends screen's sea-monster tab), from
// what its opener hands it of the "monster.get_monster" reply: picture, name, level,
// hit points with a bar, the time left, three bonus cards, the drop award and its raise, the
// triple attack's price and the attacks left. An attack, single or triple, hands the battle over
// and the battle returns to the opener's scene. Four function entries open the shop, the hero
// frame, the line-up and this monster's records over it. Every opening brings a fresh
// "monster.get_monster". Swallows every touch. Main thread.
class CrusadeMonsterLayer : public GameLayer<CrusadeMonsterLayer>, public HandsResult<EncounterOutcome> {
public:
    static constexpr char kLayout[] = "32_haiguaizaoyuzhan";
    // The opener: sea_rules::kOpenedByChapter (0) or kOpenedByFriends (1); the uid of the
    // monster's owner; the monster (keepCrusadeMonster, rules/CrusadeMonsterData.h).
    struct Args {
        int opener = 0;
        std::string owner;
        JsonCore::Object monster;
        static void fields(ArgFields<Args>& f)
        {
            f.field("opener", &Args::opener);
            f.field("owner", &Args::owner);
            f.field("monster", &Args::monster);
        }
    };
    static void bindings(Bindings<CrusadeMonsterLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

private:
    void fillBonusCards(const RecordView& cards);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onAttack(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onTripleAttack(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onFunctionMenu(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onViewItem(tide::TDObject* sender);
    void sendAttack(int triple);
    void onAttackReply(GameServiceResponse* response);
    void onMonsterGone(const RefusedReply& reply);

    int openedFrom = 0;
    std::string owner;
    // The monster's "show_award", for its detail box.
    JsonCore::Object dropAward;

    Retained<tide::TDNode> m_additionHeroNode;
    Retained<tide::TDSprite> m_monsterIcon;
    Retained<tide::TDLabelTTF> m_monsterOverLabel;
    Retained<tide::TDLabelTTF> m_monsterLvLabel;
    Retained<tide::TDLabelTTF> m_monsterNameLabel;
    Retained<tide::TDLabelTTF> m_monsterHpLabel;
    Retained<tide::TDSprite> m_progressSprite;
    Retained<tide::TDNode> m_dropAwardNode;
    Retained<tide::TDLabelTTF> m_dropAwardNameLabel;
    Retained<tide::TDLabelTTF> m_raiseDropAwardLabel;
    Retained<tide::TDLabelTTF> m_crusadeCostLabel;
    Retained<tide::TDLabelTTF> m_remainderCrusadeCountLabel;
    Retained<tide::TDNode> m_functionMenusNode;
    Retained<tide::extension::TDControlButton> m_closeButton;
    Retained<tide::extension::TDControlButton> m_crusadeMonsterButton;
    Retained<tide::extension::TDControlButton> m_thriceCrusadeMonsterButton;
    Retained<tide::TDMenuItem> m_viewItemButton;
};
DEFINE_LAYER_LOADER(CrusadeMonsterLayer);
