#pragma once

#include <string>

#include "engine/layouts/TDControl.h"
#include "engine/render/TDLabelTTF.h"
#include "json/JsonValue.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"

class GameServiceResponse;

// The arena hall, the one screen of the arena scene: the open rooms (picture, name, two lines,
// enter and award buttons), the player's daily score, season score and rank, the season's dates
// and the countdown to the season reward. Entering a room the player's level allows sends
// "rarena.enter" (leaving another room is asked first) and opens the room on the hall, which
// keeps the reply's opponents in the arena load data. Back from an arena battle (entry mode 6)
// the hall hides and reopens the player's room by itself; it shows again with the room, or
// after 2 s without one. Closing returns to the city. Main thread only.
class ArenaLayer : public GameLayer<ArenaLayer, SecondZOrderBaseLayer> {
public:
    static constexpr char kLayout[] = "18_jingjichang";
    // The entry mode of a return from an arena battle.
    static constexpr int kEntryFromBattle = 6;
    // How the player came in: the arena scene passes its switch's int argument on.
    struct Args {
        int entryMode = 0;
        static void fields(ArgFields<Args>& f) { f.field("entryMode", &Args::entryMode); }
    };

    static void bindings(Bindings<ArenaLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;

    // The three score labels, from the player's arena section.
    void refreshScoreLabels();
    // Shows the hall again after a hidden entry (and stops waiting for the room).
    void revealHall(float dt);

private:
    void onEnterRoom(tide::TDObject* sender);
    void onViewRoomReward(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onSwitchRoomConfirmed(tide::TDObject* dialog);
    void onEnterReply(GameServiceResponse* response);

    void fillRooms();
    void fillSeason();
    void sendEnter(int order);
    // The room key behind a pressed button's tag ("" when none).
    std::string roomKeyOfButton(tide::TDObject* sender) const;

    std::string selectedRoomKey;
    // The rooms' position indexes in decimal ("0", "1" ...) to their room keys.
    JsonCore::Object roomKeys;
    // The player belonged to no room when the hall loaded.
    bool hasNoArena = true;

    Retained<tide::TDNode> FirstRoomNode;
    Retained<tide::TDNode> SecondRoomNode;
    Retained<tide::TDNode> ThirdRoomNode;
    Retained<tide::TDLabelTTF> TodayScoreLabel;
    Retained<tide::TDLabelTTF> IssueScoreLabel;
    Retained<tide::TDLabelTTF> IssueRankingLabel;
    Retained<tide::TDLabelTTF> TimeLimitLabe;
    Retained<tide::TDLabelTTF> RewardCDLabel;
};
DEFINE_NAMED_LAYER_LOADER(ArenaLayer, "ChallengeLayer");
