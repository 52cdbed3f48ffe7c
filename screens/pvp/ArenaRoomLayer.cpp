/*
 * Runs the player's arena room: its labels, the offered opponents in columns of two, and the
 * buttons for energy, new opponents, lineup, awards and ranking. Loading first finds the room's
 * row in the arena config, because the labels, the badge and the award screens read it. Requests
 * go out from a button or a confirmed dialog, and an accepted reply refreshes just the part it
 * concerns. Opponents and ranking pass through the arena state: replies store them there, and the
 * cells and the ranking screen are built from there.
 */
#include "screens/pvp/ArenaRoomLayer.h"

#include <utility>
#include <vector>

#include "base/TDLog.h"
#include "engine/layouts/HGHList.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "screens/pvp/ArenaRandingLayer.h"
#include "screens/pvp/ArenaRewardLayer.h"
#include "screens/pvp/ArenaRules.h"
#include "screens/pvp/ArenaState.h"
#include "screens/pvp/OpponentInfoLayer.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/Checks.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/views/AwardCells.h"
#include "state/player/PlayerRecord.h"
#include "state/player/RecordReading.h"

namespace {

// The list: columns of two cells, one above the other.
const tide::TDSize kRoomListSize(800, 400);
const tide::TDPoint kRoomListPosition(85, 140);
constexpr float kRoomColumnSpacing = 20;
const tide::TDSize kRoomColumnSize(185, 380);
constexpr int kCellsPerColumn = 2;
// Two cells of one step fill the column's height: 2 * 190 = 380. A change of the step or of the
// cells per column needs a new column size.
constexpr float kCellStep = 190;

// A cell: its name, the opponent's leading card and the menu of its button.
constexpr int kCellBodyTag = 0;
constexpr int kCellNameTag = 0;
constexpr int kCellHeadTag = 1;
constexpr int kCellMenuTag = 2;
// The name stays inside its cell.
constexpr float kRoomCellNameWidth = 170;

constexpr char kLineupScreen[] = "LineupLayer";

// What the player is told when the cash falls short, for energy here and for new opponents below.
const std::vector<Shortfall> kEnergyCash = {{"cash", {RefusalShow::Tip, "@no_resource_21"}}};
const std::vector<Shortfall> kOpponentListCash = {{"cash", {RefusalShow::Tip, "@no_resource_20"}}};

// The room with three offered opponents, the player's own entry among them.
tide::TDNode* openArenaRoomFixture(tide::TDNode* parent)
{
    JsonCore::Value opponents;
    opponents.loadFromString(R"([{"uid": "20417", "name": "Orla Vane", "level": 14, "card_key": "card_1003"},
                                 {"uid": "10001", "name": "Captain Mara", "level": 12, "card_key": "card_1001"},
                                 {"uid": "20981", "name": "Bram Salt", "level": 11, "card_key": "card_1002"}])");
    // Stored before the screen opens, because fillOpponents takes the list from the arena state.
    arenaState().opponents = opponents.getArray();
    return openScreen<ArenaRoomLayer>(parent);
}

}  // namespace

void ArenaRoomLayer::bindings(Bindings<ArenaRoomLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    b.member("BattleNameLabel", &ArenaRoomLayer::BattleNameLabel);
    b.member("TodayScoreLabel", &ArenaRoomLayer::TodayScoreLabel);
    b.member("IssueScoreLabel", &ArenaRoomLayer::IssueScoreLabel);
    b.member("IssueRankingLabel", &ArenaRoomLayer::IssueRankingLabel);
    b.member("EnergyLabel", &ArenaRoomLayer::EnergyLabel);
    b.member("WinScoreLabel", &ArenaRoomLayer::WinScoreLabel);
    b.member("CostGoldLabel", &ArenaRoomLayer::CostGoldLabel);
    b.member("CloseButton", &ArenaRoomLayer::CloseButton);
    b.member("BuyEnergyButton", &ArenaRoomLayer::BuyEnergyButton);
    b.member("RefurbishOpponentButton", &ArenaRoomLayer::RefurbishOpponentButton);
    b.member("ArenaLineupButton", &ArenaRoomLayer::ArenaLineupButton);
    b.member("TodayRewardButton", &ArenaRoomLayer::TodayRewardButton);
    b.member("RankingRewardButton", &ArenaRoomLayer::RankingRewardButton);
    b.member("RankingButton", &ArenaRoomLayer::RankingButton);
    b.member("CanncelBuyEnergyButton", &ArenaRoomLayer::CanncelBuyEnergyButton);
    b.member("EnsureBuyEnergyButton", &ArenaRoomLayer::EnsureBuyEnergyButton);
    b.member("DailyAwardBadge", &ArenaRoomLayer::DailyAwardBadge);
    b.cellMenu("ViewOpponentBtn", &ArenaRoomLayer::onViewOpponent);
    b.control("CloseBtn", &ArenaRoomLayer::onClose);
    b.control("BuyEnergyBtn", &ArenaRoomLayer::onBuyEnergy);
    b.control("RefurbishOpponentBtn", &ArenaRoomLayer::onRefreshOpponents);
    b.control("ArenaLineupBtn", &ArenaRoomLayer::onLineup);
    b.control("TodayRewardBtn", &ArenaRoomLayer::onTodayReward);
    b.control("RankingRewardBtn", &ArenaRoomLayer::onRankingReward);
    b.control("RankingBtn", &ArenaRoomLayer::onRanking);
}

void ArenaRoomLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    const RecordView arena(playerRecord().arena);
    const RecordView config = arena_rules::arenaConfig();
    // Two steps lead to the row: the player's arena id is looked up in "op_arenas" for the room
    // key, and the key gives the row. It stands before the rest because the name, the win score
    // and the badge below depend on it.
    roomRow = arena_rules::roomRowOf(arena_rules::roomKeyOfOrder(config["op_arenas"], arena["arena_id"].asInt()));
    // Made before fillOpponents runs, which does nothing without a list. The labels and buttons
    // work either way.
    opponentList = HGHList::create();
    if (opponentList != nullptr) {
        opponentList->setContentSize(kRoomListSize);
        opponentList->setPosition(kRoomListPosition);
        opponentList->setClipEnabled(true);
        opponentList->setItemSpacing(kRoomColumnSpacing);
        addChild(opponentList);
    } else {
        tide::logMessage("%s: the opponent list cannot be made", kView);
    }

    const RecordView row(roomRow);
    setNodeText(BattleNameLabel.get(), lookUpText(row["name"].asText()));
    setNodeText(TodayScoreLabel.get(), std::to_string(arena["daily_score"].asInt()));
    setNodeText(IssueScoreLabel.get(), std::to_string(arena["issue_score"].asInt()));
    setNodeText(IssueRankingLabel.get(), std::to_string(arena["issue_rank"].asInt()));
    setNodeText(WinScoreLabel.get(), std::to_string(row["win"].asInt()));
    setNodeText(CostGoldLabel.get(), std::to_string(config["rivallist_cost"].asInt()));
    showEnergy();
    fillOpponents();
    updateDailyAwardBadge();
}

void ArenaRoomLayer::onEnterTransitionDidFinish()
{
    GameLayer::onEnterTransitionDidFinish();
    // The hall that opened the room is its parent. Showing it here, when the transition is over,
    // brings back a hall that hid itself on the return from a battle.
    if (tide::TDNode* hall = getParent()) {
        hall->setVisible(true);
    }
}

void ArenaRoomLayer::onUncovered()
{
    // A tier claimed over the room moves the badge.
    updateDailyAwardBadge();
}

bool ArenaRoomLayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    // The room claims the touch wherever it lands, so the hall's buttons under it do not answer.
    return true;
}

// Reads the player record at each call, so it serves both loading and the reply to a purchase. An
// energy of 12 with a maximum of 20 reads "12/20".
void ArenaRoomLayer::showEnergy()
{
    const PlayerRecord& record = playerRecord();
    setNodeText(EnergyLabel.get(), std::to_string(record.energy) + "/" + std::to_string(record.maxEnergy));
}

// Builds the cells anew from the arena state, at loading and after a refresh. A cell's tag is its
// opponent's index in that list, so cells and list have to change together.
void ArenaRoomLayer::fillOpponents()
{
    if (opponentList == nullptr) {
        return;
    }
    // The old cells go first: their tags are indexes into the list replaced on the next line.
    opponentList->removeAllItems();
    opponents = arenaState().opponents;
    const int count = static_cast<int>(opponents.getSize());
    // Each opponent stands in his place, which the challenge sends, until one whose card key is
    // empty: the server ends the list there. The cells above him in his column stay.
    bool ended = false;
    // The variable first is the index of a column's upper cell: five opponents give columns at 0,
    // 2 and 4, the last with one cell. The flag is tested here because the break below leaves only
    // the inner loop.
    for (int first = 0; first < count && !ended; first += kCellsPerColumn) {
        tide::TDNode* column = tide::TDNode::create();
        column->setContentSize(kRoomColumnSize);
        for (int i = 0; i < kCellsPerColumn && first + i < count; ++i) {
            // With the end at index 3, opponent 2 stays alone in the second column and nothing
            // from 3 on is made.
            if (endsList(first + i)) {
                ended = true;
                break;
            }
            if (tide::TDNode* cell = makeOpponentCell(first + i)) {
                // The upper cell stands at 190 - 190 * 0 = 190 and the lower at 190 - 190 * 1 = 0.
                // The place follows from i, so a cell that did not load leaves a gap and does not
                // move the other.
                cell->setPositionY(kCellStep - kCellStep * static_cast<float>(i));
                column->addChild(cell);
            }
        }
        // An end at the start of a column, say at index 2, leaves that column without cells;
        // adding it would put a blank column in the list.
        if (column->getChildrenCount() > 0) {
            opponentList->addItem(column);
        }
    }
}

// The index must lie within opponents; fillOpponents tests that before it calls.
bool ArenaRoomLayer::endsList(int index) const
{
    // Only a key sent empty ends it; one taken out as unreadable, or of no card, shows the
    // fallback head.
    const JsonCore::Value& opponent = opponents[static_cast<unsigned>(index)];
    // An entry that is no object has no key to look up, so it does not end the list and still gets
    // a cell.
    if (opponent.getType() != JsonCore::kObject) {
        return false;
    }
    // Looked up with find to tell a missing key from an empty one: {"card_key": ""} ends the list,
    // {"level": 11} does not.
    const auto key = opponent.getObject().find("card_key");
    return key != opponent.getObject().getEnd() && key->second.isString() && key->second.getString().empty();
}

// Gives null when the layout does not load, and the caller then leaves that place empty. Otherwise
// the cell comes back without a parent, for the caller to place and add.
tide::TDNode* ArenaRoomLayer::makeOpponentCell(int index)
{
    tide::TDNode* cell =
        loadTdbiNode(kCellLayout, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (cell == nullptr) {
        tide::logMessage("%s: the cell of opponent %d did not load", kView, index);
        return nullptr;
    }
    const RecordView opponent(opponents[static_cast<unsigned>(index)]);
    tide::TDNode* body = requiredNodeAtPath(kView, cell, {kCellBodyTag});
    tide::TDNode* name = requiredNodeAtPath(kView, body, {kCellNameTag});
    setNodeText(name, opponent["name"].asText());
    // Has to follow the text, since the width to fit is that of the name just set.
    fitNodeWidth(name, kRoomCellNameWidth);
    fillCardHead(kView, requiredNodeAtPath(kView, body, {kCellHeadTag}), opponent["card_key"].asText(),
                 opponent["level"].asInt());
    tide::TDNode* menu = requiredNodeAtPath(kView, body, {kCellMenuTag});
    if (tide::TDNode* button = requiredNodeAtPath(kView, menu, {0})) {
        // onViewOpponent gets just the button, so the index travels as its tag.
        button->setTag(index);
    }
    cell->setTag(index);
    return cell;
}

// Worked out from the player record at each call, so it can run at loading and again whenever a
// screen over the room closes. The tiers are those of the room's own award group.
void ArenaRoomLayer::updateDailyAwardBadge()
{
    const RecordView arena(playerRecord().arena);
    const JsonCore::Array& tiers =
        arena_rules::tiersOf(arena_rules::kDailyAward, RecordView(roomRow)["group_key"].asText());
    setNodeVisible(DailyAwardBadge.get(),
                   arena_rules::dailyAwardWaits(tiers, arena["daily_score"].asInt(), arena["daily_award_info"]));
}

void ArenaRoomLayer::onViewOpponent(tide::TDObject* sender)
{
    // The end of a drag is no choice.
    if (opponentList != nullptr && opponentList->hasMoved()) {
        return;
    }
    auto* button = dynamic_cast<tide::TDNode*>(sender);
    // Tested against the list the cells were built from: with three opponents, tags 0 to 2 pass.
    if (button == nullptr || button->getTag() < 0 || button->getTag() >= static_cast<int>(opponents.getSize())) {
        tide::logMessage("%s: an opponent button outside the list", kView);
        return;
    }
    // The guide goes on only if the opponent's screen did open, as its next step would otherwise
    // have nothing to stand on. The tag is passed on as the opponent's place in the list.
    if (openScreen<OpponentInfoLayer>(this, OpponentInfoLayer::Args{OpponentInfoLayer::kArenaMode, button->getTag()})) {
        continueGuideIfUnfinished(GuideKind::kEddy);
    }
}

void ArenaRoomLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

void ArenaRoomLayer::onBuyEnergy(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    const RecordView energy = arena_rules::arenaConfig()["energy"];
    // The text takes the price first and the energy it buys second.
    showConfirm(lookUpText("@pop_ arena_2", {energy["unit_price"].asText(), energy["energy_num"].asText()}), this,
                callfuncO_selector(ArenaRoomLayer::onBuyEnergyConfirmed));
}

void ArenaRoomLayer::onBuyEnergyConfirmed(tide::TDObject* /*dialog*/)
{
    // Here the balance is checked after the player's yes, while a refresh checks it before asking.
    // Too little cash ends the purchase with a tip and sends nothing.
    if (!checkBalance("cash", arena_rules::arenaConfig()["energy"]["unit_price"].asInt(), kEnergyCash, this)) {
        return;
    }
    sendRequest("rarena.buy_energy", JsonCore::Array(), &ArenaRoomLayer::onBuyEnergyReply);
}

void ArenaRoomLayer::onBuyEnergyReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<ArenaRoomLayer>();
    // A reply that is not accepted leaves the label as it is and shows no tip of success.
    if (!replies.accept(response, this)) {
        return;
    }
    // Drawn from the player record and not from the reply's own data.
    showEnergy();
    showTip(lookUpText("@no_resource_31"));
}

void ArenaRoomLayer::onRefreshOpponents(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // One reading of the price serves both the check and the question, so the sum the player
    // agrees to is the sum that was checked.
    const int price = arena_rules::arenaConfig()["rivallist_cost"].asInt();
    if (!checkBalance("cash", price, kOpponentListCash, this)) {
        return;
    }
    showConfirm(lookUpText("@arena_change", {std::to_string(price)}), this,
                callfuncO_selector(ArenaRoomLayer::onRefreshConfirmed));
}

void ArenaRoomLayer::onRefreshConfirmed(tide::TDObject* /*dialog*/)
{
    // The balance was checked before the question, so a yes sends at once.
    sendRequest("rarena.refurbish", JsonCore::Array(), &ArenaRoomLayer::onRefreshReply);
}

void ArenaRoomLayer::onRefreshReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<ArenaRoomLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    // A reply without a list leaves the one kept.
    const RecordView offered = RecordView(replyData(response))["opp_list"];
    if (!offered.isNull()) {
        // Stored before fillOpponents runs, which reads the arena state and not the reply.
        arenaState().opponents = offered.asArray();
    }
    // Runs without a new list too; the cells are then made again from the one kept.
    fillOpponents();
}

void ArenaRoomLayer::onLineup(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    JsonCore::Object lineup;
    lineup["mode"] = 0;
    // Opened by its name through the screen catalogue, so the room does not include the lineup
    // screen's header.
    openNamed(kLineupScreen, this, ScreenArgs(lineup));
}

// Shared by both award buttons. The group comes from the room's row, so the award screen lists the
// tiers of the player's own room.
void ArenaRoomLayer::openRewards(const char* table, bool viewOnly)
{
    openScreen<ArenaRewardLayer>(this,
                                 ArenaRewardLayer::Args{RecordView(roomRow)["group_key"].asText(), table, viewOnly});
}

void ArenaRoomLayer::onTodayReward(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // Not view-only, so the tiers reached can be claimed here.
    openRewards(arena_rules::kDailyAward, false);
}

void ArenaRoomLayer::onRankingReward(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // The flag has no effect for this table, because the award screen offers claims for the daily
    // table alone.
    openRewards(arena_rules::kTopAward, false);
}

void ArenaRoomLayer::onRanking(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // The ranking opens from the reply and not from the press, so it shows the list just sent; a
    // reply that is not accepted opens nothing.
    sendRequest("rarena.rank_list", JsonCore::Array(), &ArenaRoomLayer::onRankListReply);
}

void ArenaRoomLayer::onRankListReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<ArenaRoomLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    // The rows are made later, as they scroll into view, of the list as its request declares it.
    arenaState().ranking = RecordView(replyData(response))["rank_list"].asArray();
    // Opened after the ranking is stored, since the screen reads it from the arena state while
    // loading.
    openScreen<ArenaRandingLayer>(this);
}

REGISTER_SCREEN(ArenaRoomLayer, openArenaRoomFixture);
