/*
 * Draws standings of one shape from two sources: the header from the player record, the rows from
 * the ranking kept in the arena state. Loading fills the header, then makes the list, sizes it and
 * hands it the ranking, and the list calls back to have a row filled. The ranking must therefore
 * be in the arena state before the screen opens.
 */
#include "screens/pvp/ArenaRandingLayer.h"

#include <string>

#include "base/TDLog.h"
#include "screens/pvp/ArenaRules.h"
#include "screens/pvp/ArenaState.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RankList.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/views/AwardCells.h"
#include "state/player/PlayerRecord.h"

namespace {

// The list of ranked players.
const tide::TDSize kRankingListSize(650, 280);
const tide::TDPoint kRankingListPosition(180, 120);
constexpr float kRankingRowSpacing = 10;

// A standing's labels: name, score, win rate, rank, then the card head.
constexpr int kStandingName = 0;
constexpr int kStandingScore = 1;
constexpr int kStandingWinRate = 2;
constexpr int kStandingRank = 3;
constexpr int kStandingHead = 4;

// What the header and the rows both hand to showStanding. The win rate is a whole percent: 81 is
// shown as "81%".
struct Standing {
    std::string name;
    int score = 0;
    int winRate = 0;
    int rank = 0;
    std::string cardKey;
    int level = 0;
};

// The header node and a row's node 0 share these five paths, so a change to one layout's order has
// to be made in the other too.
void showStanding(tide::TDNode* node, const Standing& standing)
{
    const char* view = ArenaRandingLayer::kView;
    setNodeText(requiredNodeAtPath(view, node, {kStandingName}), standing.name);
    setNodeText(requiredNodeAtPath(view, node, {kStandingScore}), std::to_string(standing.score));
    setNodeText(requiredNodeAtPath(view, node, {kStandingWinRate}), std::to_string(standing.winRate) + "%");
    setNodeText(requiredNodeAtPath(view, node, {kStandingRank}), std::to_string(standing.rank));
    fillCardHead(view, requiredNodeAtPath(view, node, {kStandingHead}), standing.cardKey, standing.level);
}

// The ranking of the season's best four.
tide::TDNode* openArenaRandingFixture(tide::TDNode* parent)
{
    JsonCore::Value ranks;
    ranks.loadFromString(
        R"([{"name": "Orla Vane", "score": 980, "win_rate": 81, "rank": 1, "level": 31, "card_key": "card_1003"},
                             {"name": "Bram Salt", "score": 940, "win_rate": 77, "rank": 2, "level": 29, "card_key": "card_1002"},
                             {"name": "Ines Gull", "score": 905, "win_rate": 70, "rank": 3, "level": 30, "card_key": "card_1001"},
                             {"name": "Tam Reed", "score": 870, "win_rate": 64, "rank": 4, "level": 27, "card_key": "card_1005"}])");
    // Stored before the screen opens, because onNodeLoaded reads the ranking from there.
    arenaState().ranking = ranks.getArray();
    return openScreen<ArenaRandingLayer>(parent);
}

}  // namespace

void ArenaRandingLayer::bindings(Bindings<ArenaRandingLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    b.member("CloseButton", &ArenaRandingLayer::CloseButton);
    b.member("MyRankingNode", &ArenaRandingLayer::MyRankingNode);
    b.control("CloseBtn", &ArenaRandingLayer::onClose);
}

void ArenaRandingLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    fillHeader();
    // The callback captures nothing and takes all it shows from the entry, so it does not matter
    // when the list asks for a row.
    m_rankList = RankList::create(kRowLayout, this, false, [](tide::TDNode* row, const JsonCore::Value& entry) {
        const RecordView ranked(entry);
        showStanding(requiredNodeAtPath(kView, row, {0}),
                     Standing{ranked["name"].asText(), ranked["score"].asInt(), ranked["win_rate"].asInt(),
                              ranked["rank"].asInt(), ranked["card_key"].asText(), ranked["level"].asInt()});
    });
    // The header is already filled by now, so without a list the screen still shows the player's
    // own standing.
    if (m_rankList == nullptr) {
        return;
    }
    m_rankList->setContentSize(kRankingListSize);
    m_rankList->setPosition(kRankingListPosition);
    m_rankList->setItemSpacing(kRankingRowSpacing);
    addChild(m_rankList);
    // Comes last, when the list has its size and spacing, since the rows made are those in view.
    m_rankList->show(arenaState().ranking);
}

void ArenaRandingLayer::fillHeader()
{
    const PlayerRecord& record = playerRecord();
    const RecordView arena(record.arena);
    // The cards are keyed by their id in decimal: main card 7 is looked up under "7", and that
    // card's "key" picks the head shown.
    const std::string mainCard = RecordView(record.cards)[std::to_string(record.mainCardId)]["key"].asText();
    showStanding(MyRankingNode.get(), Standing{record.name, arena["issue_score"].asInt(), arena["win_rate"].asInt(),
                                               arena["issue_rank"].asInt(), mainCard, record.level});
}

bool ArenaRandingLayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    // The screen claims the touch wherever it lands, so it does not go on to the room below.
    return true;
}

void ArenaRandingLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

REGISTER_SCREEN(ArenaRandingLayer, openArenaRandingFixture);
