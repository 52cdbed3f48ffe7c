#pragma once

#include <map>
#include <string>
#include <vector>

#include "battle/BattleHudDoors.h"
#include "battle/BattleRecord.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
#include "json/JsonValue.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"

class HGHList;

// The pop-up that ends every battle ("12_guanka_jieguo"): victory or defeat with the mission's
// stars, the troops lost and killed, the experience gained, one experience bar per card that
// fought (swept through every level it gained), the drops, a share button and the close button,
// the only way out. Everything comes from the battle load data's record; closing returns to the
// scene the battle type names, or asks for the fight against a sea monster the battle revealed
// ("monster.attack"). The HUD opens it when playback ends; a mission sweep opens it over the
// chapter screen. Main thread.
class BattleResultLayer : public GameLayer<BattleResultLayer, PopBaseLayer> {
public:
    static constexpr char kLayout[] = "12_guanka_jieguo";
    // One card's experience and one drop, each loaded with this screen as owner.
    static constexpr char kCardEntryLayout[] = "12_YingXiongJingYan";
    static constexpr char kDropEntryLayout[] = "99_item_small_no_drag";
    // The experience bar's progress timer in a card entry.
    static constexpr int kExpBarTag = 1000;
    static void bindings(Bindings<BattleResultLayer>& b);

    // Builds the whole view from the record: outcome, labels, the card entries with their bars
    // moving, the drop entries with the holiday drops after the others.
    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    // Once on its running parent: the castle's level-up pop-up when the player gained a level.
    void onEnterTransitionDidFinish() override;
    // Claims every touch and does nothing with it: only the close button leaves.
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    // "CloseBtn": the way back of the record's battle type.
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    // "ShareBtn": a picture of the running scene for the share pop-up ("@share_guide" during
    // the newbie guide).
    void onShare(tide::TDObject* sender, tide::extension::TDControlEvent event);
    // "ViewItemBtn": the detail box of the drop whose index is the sender's tag.
    void onViewItem(tide::TDObject* sender);
    void onMonsterAttackResponse(GameServiceResponse* response);
    // 0.5 s after a failed follow-up request: the normal way back of a sweep or a chapter fight.
    void leaveAfterFollowUpFailure(float dt);

    void showCardExperience();
    // Merges the copper drops into the first one's entry and shows each drop.
    void showDrops(const JsonCore::Array& drops);
    // One step of a card entry's bar: a sweep to full per level still to gain, then the sweep
    // to the card's final share of its level.
    void animateExpBar(tide::TDObject* entry);

    HGHList* getCardList() const { return cardList; }
    HGHList* getDropList() const { return dropList; }
    // The drops as shown: a drop button's tag is its index here.
    const JsonCore::Array& getShownDrops() const { return shownDrops; }

private:
    // What is left of one card entry's bar animation.
    struct CardProgress {
        int upLevel = 0;  // full sweeps still to run
        int maxExp = 0;   // the experience that fills the bar at the card's new level
        int curExp = 0;   // the card's experience in its new level
    };

    void showOutcome(const BattleOutcome& outcome, int type);
    void showCardEntry(int index, const BattleCardExp& card);
    // The chapter interface shows the outcome (and asks for the sea monster again); none open
    // is logged.
    void showChapterOutcome(bool refreshSeaMonster);
    void sendFollowUpRequest();
    // Runs the scene switch to the kind, behind the black fade.
    static void switchScene(int kind, int intArg, const std::string& strArg);

    std::vector<BattleCardExp> resultCards;
    std::map<int, CardProgress> cardProgress;  // by the card entry's index in resultCards
    HGHList* dropList = nullptr;               // children of the layout's holders
    HGHList* cardList = nullptr;
    Retained<tide::extension::TDControlButton> closeButton;
    Retained<tide::extension::TDControlButton> shareButton;
    Retained<tide::TDLabelTTF> teamUpExpLabel;
    Retained<tide::TDLabelTTF> myArmsCountLabel;
    Retained<tide::TDLabelTTF> foeArmsCountLabel;
    JsonCore::Array shownDrops;
    int battleType = 0;  // the record's "type", read at each press of the close button
};
DEFINE_LAYER_LOADER(BattleResultLayer);

// The HUD's door to the result pop-up: the real screen. Start-up installs it.
