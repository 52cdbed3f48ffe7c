// The arena ranking: the player's standing above the ranked players, whose rows are made only
// while in view, for rankings of none to 10,000.
#include "screens/pvp/ArenaRandingLayer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "data/CardTables.h"
#include "shell/kit/OnDemandList.h"
#include "shell/kit/RankList.h"
#include "tests/screens/pvp/ArenaTestSupport.h"

namespace {

using arena_test::Names;

// Needs no server: the ranking is written straight into the kept arena state before the screen
// opens, and the screen is read from there.
class ArenaRandingLayerTest : public arena_test::ArenaScreenTest {
protected:
    // count ranked players, "p1" first, each with a card the tables have.
    static void keepRanking(int count)
    {
        JsonCore::Array ranks;
        for (int i = 1; i <= count; ++i) {
            JsonCore::Value entry{JsonCore::Object()};
            entry["name"] = "p" + std::to_string(i);
            // Score and rank both follow from i, so a row's texts prove which entry filled it. The
            // score goes below zero past 2000: the last of 10,000 has -8000.
            entry["score"] = 2000 - i;
            entry["win_rate"] = 37;
            entry["rank"] = i;
            entry["level"] = 20 + i % 10;
            entry["card_key"] = "card_1002";
            ranks.pushBack(entry);
        }
        keptArena().ranking = ranks;
    }
    // Counts the nodes really present in the scrolling container, as opposed to rows()->count(),
    // which is the length of the whole ranking.
    static unsigned rowsShown(ArenaRandingLayer* ranking)
    {
        return ranking->rankList()->getContainer()->getChildrenCount();
    }
};

TEST_F(ArenaRandingLayerTest, TheHeaderIsThePlayersOwnStanding)
{
    installPlayer(R"({"arena_id": 1, "issue_score": 310, "win_rate": 37, "issue_rank": 512})");
    // With nobody ranked, what the header shows can only come from the player's own record.
    keepRanking(0);
    ArenaRandingLayer* ranking = openScreen<ArenaRandingLayer>(scene);
    ASSERT_NE(nullptr, ranking);
    tide::TDNode* mine = named("MyRankingNode");
    EXPECT_EQ(record().name, textAt(mine, {0}));
    EXPECT_EQ("310", textAt(mine, {1}));
    EXPECT_EQ("37%", textAt(mine, {2}));
    EXPECT_EQ("512", textAt(mine, {3}));
    // The main card's head, at the player's level.
    const std::string mainCard = record().cards[std::to_string(record().mainCardId)]["key"].getString();
    // The expected head is worked out from the record: main card id, then that card's key, then
    // its table row, whose quality names the child that must be visible.
    const CardRow* row = CardTable.find(mainCard);
    ASSERT_NE(nullptr, row);
    EXPECT_TRUE(visibleAt(mine, {4, 0, row->quality}));
    EXPECT_EQ(std::to_string(record().level), textAt(mine, {4, 1, 1}));
    EXPECT_EQ(Names{}, deadControls(ranking));
}

// Making 10,000 rows at once is what the list avoids, so the test checks both that the first
// screenful is small and that it stays small after long jumps.
TEST_F(ArenaRandingLayerTest, OnlyTheRankedPlayersInViewAreMadeInTheirOrder)
{
    for (int count : {0, 1, 4, 10000}) {
        SCOPED_TRACE(count);
        keepRanking(count);
        ArenaRandingLayer* ranking = openScreen<ArenaRandingLayer>(scene);
        ASSERT_NE(nullptr, ranking);
        frame();
        OnDemandList* rows = ranking->rankList()->rows();
        ASSERT_NE(nullptr, rows);
        EXPECT_EQ(count, rows->count());
        // The rows in the list's 280 points and the one below them.
        const int inView = count == 0 ? 0 : static_cast<int>(std::ceil(280.0f / (rows->itemLength() + 10))) + 1;
        // A row takes its length plus a gap of 10. If it were 60 long, 280 / 70 gives 4, plus the
        // one below makes 5; a ranking of 4 would then show 4 and one of 10,000 would show 5.
        EXPECT_EQ(static_cast<unsigned>(std::min(count, inView)), rowsShown(ranking));
        // The first, a near one, the middle and the last; those past the end are skipped, so the
        // ranking of 4 tries only 0 and 3.
        for (int i : {0, 3, 5000, 9999}) {
            if (i >= count) {
                continue;
            }
            SCOPED_TRACE(i);
            // The scroll comes first because a row exists only around the view. Index i is
            // zero-based while names and ranks start at 1: i = 3 is p4 with score 1996.
            rows->scrollTo(i);
            tide::TDNode* row = rows->itemAt(i);
            ASSERT_NE(nullptr, row);
            EXPECT_EQ("p" + std::to_string(i + 1), textAt(row, {0, 0}));
            EXPECT_EQ(std::to_string(1999 - i), textAt(row, {0, 1}));
            EXPECT_EQ("37%", textAt(row, {0, 2}));
            EXPECT_EQ(std::to_string(i + 1), textAt(row, {0, 3}));
            EXPECT_EQ(std::to_string(20 + (i + 1) % 10), textAt(row, {0, 4, 1, 1}));
            // A loose bound: rows made near the old and the new position may briefly coexist, but
            // they must not add up with every jump.
            EXPECT_LE(rowsShown(ranking), static_cast<unsigned>(3 * inView)) << "far rows go";
        }
        // Closing also clears the scene for the next count.
        press("CloseBtn");
        EXPECT_EQ(nullptr, openOf<ArenaRandingLayer>());
    }
}

}  // namespace
