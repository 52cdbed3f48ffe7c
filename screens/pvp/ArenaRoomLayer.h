#pragma once

#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
#include "json/JsonValue.h"
#include "shell/kit/GameLayer.h"

class GameServiceResponse;
class HGHList;

// The arena room the player belongs to, on the hall: its name and the score of a win, the
// player's scores, rank and energy, and the opponents the server offered, two to a column in a
// sideways list. An opponent's button opens his card; energy and a new list of opponents are
// bought after a question (the cash is checked first); the line-up, the daily and season award
// tiers and the ranking open over the room. A badge marks the daily awards while one waits to
// be claimed. The opponents are those the arena load data keeps from the last reply that
// brought them. Main thread only.
class ArenaRoomLayer : public GameLayer<ArenaRoomLayer> {
public:
    static constexpr char kLayout[] = "18_jingjichang_zhanyi";
    // An opponent's cell, two to a column.
    static constexpr char kCellLayout[] = "18_jingjichang_item";

    static void bindings(Bindings<ArenaRoomLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    // The hall, hidden while it waited for this room after a battle, shows with it.
    void onEnterTransitionDidFinish() override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    // The list of opponents, built afresh from the kept opponents: two to a column, up to the
    // first whose card key is empty.
    void fillOpponents();

protected:
    void onUncovered() override;

private:
    // Shows the daily award badge exactly while more daily tiers are reached than claimed.
    void updateDailyAwardBadge();

    void onViewOpponent(tide::TDObject* sender);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onBuyEnergy(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onBuyEnergyConfirmed(tide::TDObject* dialog);
    void onBuyEnergyReply(GameServiceResponse* response);
    void onRefreshOpponents(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onRefreshConfirmed(tide::TDObject* dialog);
    void onRefreshReply(GameServiceResponse* response);
    void onLineup(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onTodayReward(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onRankingReward(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onRanking(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onRankListReply(GameServiceResponse* response);

    // An opponent's cell, filled, with its button tagged with the index; null when its layout
    // did not load.
    tide::TDNode* makeOpponentCell(int index);
    // Whether the opponent at index ends the list: his card key came as an empty text.
    bool endsList(int index) const;
    void showEnergy();
    void openRewards(const char* table, bool viewOnly);

    // The room the player's "arena_id" names, as the configuration has it.
    JsonCore::Value roomRow;
    // The opponents as the list shows them.
    JsonCore::Array opponents;
    // A child of the room.
    HGHList* opponentList = nullptr;

    Retained<tide::TDLabelTTF> BattleNameLabel;
    Retained<tide::TDLabelTTF> TodayScoreLabel;
    Retained<tide::TDLabelTTF> IssueScoreLabel;
    Retained<tide::TDLabelTTF> IssueRankingLabel;
    Retained<tide::TDLabelTTF> EnergyLabel;
    Retained<tide::TDLabelTTF> WinScoreLabel;
    Retained<tide::TDLabelTTF> CostGoldLabel;
    Retained<tide::extension::TDControlButton> CloseButton;
    Retained<tide::extension::TDControlButton> BuyEnergyButton;
    Retained<tide::extension::TDControlButton> RefurbishOpponentButton;
    Retained<tide::extension::TDControlButton> ArenaLineupButton;
    Retained<tide::extension::TDControlButton> TodayRewardButton;
    Retained<tide::extension::TDControlButton> RankingRewardButton;
    Retained<tide::extension::TDControlButton> RankingButton;
    Retained<tide::TDNode> CanncelBuyEnergyButton;
    Retained<tide::TDNode> EnsureBuyEnergyButton;
    Retained<tide::TDNode> DailyAwardBadge;
};
DEFINE_NAMED_LAYER_LOADER(ArenaRoomLayer, "ChallengeRoomLayer");
