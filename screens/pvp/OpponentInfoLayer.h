#pragma once

#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelBMFont.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSprite.h"
#include "json/JsonValue.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/ScreenResult.h"

class CooldownGroupBinder;
class GameServiceResponse;
struct RefusedReply;

// The card of one opponent, in the arena (over the room) and on the ladder (over the ladder
// hall): name, VIP level, fighting power, level, rank, win rate, formation and leading card,
// and either the challenge button or the challenge cool-down counting down with its clear
// button (neither on the player's own entry). A challenge the player can afford is sent; its
// reply's battle is played as an arena (2) or ladder (8) battle against the name shown. While
// the arena guide waits, an arena challenge goes only once the guide's step is confirmed. A
// ladder reply saying the ranks have moved closes the card and, once the player has read it,
// hands LadderRanksMoved to its opener (the ladder hall asks for its opponents again). Main
// thread only.
struct LadderRanksMoved {};
class OpponentInfoLayer : public GameLayer<OpponentInfoLayer>, public HandsResult<LadderRanksMoved> {
public:
    static constexpr char kLayout[] = "18_jingjichang_wanjiaxinxi";
    // Whose opponent: the arena's ("opp_list" of the arena load data) or the ladder's ("opp_list"
    // of the ladder load data).
    static constexpr int kArenaMode = 0;
    static constexpr int kLadderMode = 1;

    // What an opener hands the card: kArenaMode or kLadderMode, and the opponent's position in
    // that mode's list. The arena's index is also what the challenge sends.
    struct Args {
        int mode = kArenaMode;
        int index = 0;
        static void fields(ArgFields<Args>& f)
        {
            f.field("mode", &Args::mode);
            f.field("index", &Args::index);
        }
    };

    static void bindings(Bindings<OpponentInfoLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    // The challenges once the checks the client can make have passed: energy for the arena,
    // fights left for the ladder.
    void challengeArenaOpponent();
    void challengeLadderOpponent();

private:
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onAppendFriend(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onChallenge(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onClearCooldown(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onClearCooldownConfirmed(tide::TDObject* dialog);
    void onArenaFightReply(GameServiceResponse* response);
    void onLadderAttackReply(GameServiceResponse* response);
    void onClearCooldownReply(GameServiceResponse* response);
    void onRankChanged(const RefusedReply& reply);

    int mode() const;
    int index() const;
    // The opponent shown (null when the list has no such entry).
    JsonCore::Value opponent() const;
    int clearCost() const;
    // The end of the challenge cool-down of the card's mode, in seconds since the epoch.
    int cooldownEnd() const;
    void fillFormation(const std::string& lineupKey);
    // The reply's battle to the battle scene, against the name shown.
    void handOverBattle(GameServiceResponse* response, int battleType);

    // The listed opponent is the player himself.
    bool isSelf = false;
    // A child of the card; null on the player's own entry.
    CooldownGroupBinder* cooldown = nullptr;

    Retained<tide::TDLabelTTF> NameLabel;
    Retained<tide::TDLabelTTF> LevelLabel;
    Retained<tide::TDLabelTTF> RankingLabel;
    Retained<tide::TDLabelTTF> WinRateLabel;
    Retained<tide::TDSprite> FormationSprite;
    Retained<tide::TDNode> HeadNode;
    Retained<tide::TDNode> CanChallengeNode;
    Retained<tide::TDNode> CannotChallengeNode;
    Retained<tide::TDLabelTTF> OppCDLabel;
    Retained<tide::TDNode> VIPGrayNode;
    Retained<tide::TDNode> VIPBrightNode;
    Retained<tide::TDLabelBMFont> VIPValueFont;
    Retained<tide::TDLabelTTF> FightLabel;
    Retained<tide::extension::TDControlButton> CloseButton;
    Retained<tide::extension::TDControlButton> AppendFriendButton;
    Retained<tide::extension::TDControlButton> ChallengeButton;
    Retained<tide::extension::TDControlButton> UnChallengeButton;
};
DEFINE_LAYER_LOADER(OpponentInfoLayer);
