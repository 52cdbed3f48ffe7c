// The award tiers: rows to read and to claim, their conditions, the awards numbered across the
// rows and told in the panel, the claim's refusals, and its reply marking the row and the room.
#include "screens/pvp/ArenaRewardLayer.h"

#include <gtest/gtest.h>

#include "data/ArenaTables.h"
#include "data/MatchTables.h"
#include "engine/layouts/HGVList.h"
#include "screens/pvp/ArenaRoomLayer.h"
#include "tests/screens/pvp/ArenaTestSupport.h"
#include "tests/shell/OverlayReading.h"
#include "tests/support/ContentTexts.h"

namespace {

using arena_test::Names;

// Three daily tiers (the second with four awards: an item and a card among them) and two
// ranking tiers of the group "award_t".
constexpr char kTiers[] = R"({
    "daily_award": [
        {"upper_daily_limit": 20, "lower_daily_limit": 20, "index": "1",
         "awards": [{"type": "gold", "key": "gold", "num": "50"}]},
        {"upper_daily_limit": 60, "lower_daily_limit": 40, "index": "2",
         "awards": [{"type": "gold", "key": "gold", "num": "20"}, {"type": "copper", "key": "copper", "num": "2000"},
                    {"type": "item", "key": "windbottle", "num": "3"}, {"type": "card", "key": "card_1002", "num": "1"}]},
        {"upper_daily_limit": 120, "lower_daily_limit": 80, "index": "3",
         "awards": [{"type": "card", "key": "card_1002", "num": "1"}]}],
    "top_award": [
        {"upper_top_limit": 1, "lower_top_limit": 1, "index": "1", "awards": [{"type": "gold", "key": "gold", "num": "200"}]},
        {"upper_top_limit": 500, "lower_top_limit": 10000000, "index": "2",
         "awards": [{"type": "rum", "key": "rum", "num": "40"}]}]})";

// The tests share one group, award_t, put into the global award table and tied to the only open
// room, whose order 1 matches the player's arena_id.
class ArenaRewardLayerTest : public arena_test::ArenaServerTest {
protected:
    void SetUp() override
    {
        ArenaServerTest::SetUp();
        ArenaAwardTable["award_t"] = json(kTiers);
        installArenaConfig(R"({"op_arenas": {"arena_t": 1}})",
                           R"({"arena_t": {"key": "arena_t", "name": "@room_t", "group_key": "award_t"}})");
        // A score of 55 with tier 1 already taken gives one tier of each kind: 1 claimed, 2 open
        // since 55 reaches its lower limit of 40, and 3 out of reach at 80.
        installPlayer(R"({"arena_id": 1, "daily_score": 55, "daily_award_info": [1]})");
    }

    // The table name picks the daily or the ranking tiers of award_t. The frame at the end lets
    // the list settle before its rows are read.
    ArenaRewardLayer* openRewards(const char* table, bool viewOnly, tide::TDNode* parent = nullptr)
    {
        ArenaRewardLayer* rewards = openScreen<ArenaRewardLayer>(parent != nullptr ? parent : scene,
                                                                 ArenaRewardLayer::Args{"award_t", table, viewOnly});
        EXPECT_NE(nullptr, rewards);
        frame();
        return rewards;
    }
    // Rows are found by their tag, which is the zero-based place in the list and so one less than
    // the tier's own index.
    static tide::TDNode* row(ArenaRewardLayer* rewards, int index)
    {
        return openOf<HGVList>(rewards)->getContainer()->getChildByTag(index);
    }
    // Each row's mark: "claim", "claimed" or "" (and never both).
    static Names marks(ArenaRewardLayer* rewards, int rows)
    {
        Names shown;
        for (int r = 0; r < rows; ++r) {
            // Child 5 is the claim button's node and child 6 the claimed mark. Both showing at
            // once gives "both", which no test expects.
            const bool claim = visibleAt(row(rewards, r), {5});
            const bool claimed = visibleAt(row(rewards, r), {6});
            shown.push_back(claim && claimed ? "both" : claim ? "claim" : claimed ? "claimed" : "");
        }
        return shown;
    }
};

// Marks appear only for daily tiers opened without the view-only flag. The conditions depend on
// the limits: 20 and 20 give a single score, 40 and 60 a range, 1 and 1 first place, and a lower
// limit of 10000000 reads as "and below".
TEST_F(ArenaRewardLayerTest, ReachedDailyTiersAreClaimableOnlyOverTheRoom)
{
    struct Case {
        const char* table;
        bool viewOnly;
        const char* title;  // its key
        Names marks;
        Names conditions;
    };
    const Case cases[] = {
        {"daily_award",
         false,
         "@daily_award_title",
         {"claimed", "claim", ""},
         {"Score 20 today", "Score 40-60 today", "Score 80-120 today"}},
        {"daily_award",
         true,
         "@daily_award_title",
         {"", "", ""},
         {"Score 20 today", "Score 40-60 today", "Score 80-120 today"}},
        {"top_award", false, "@top_award_title", {"", ""}, {"First place", "Rank 500 and below"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + (c.viewOnly ? " to read" : ""));
        ArenaRewardLayer* rewards = openRewards(c.table, c.viewOnly);
        EXPECT_EQ(tide::test::shippedText(c.title), shownText("TitleLabel"));
        // The expected marks also say how many rows to read: three for the daily table, two for
        // the ranking one.
        const int rows = static_cast<int>(c.marks.size());
        EXPECT_EQ(c.marks, marks(rewards, rows));
        Names conditions;
        for (int r = 0; r < rows; ++r) {
            conditions.push_back(textAt(row(rewards, r), {4}));
        }
        EXPECT_EQ(c.conditions, conditions);
        EXPECT_EQ(Names{}, deadControls(rewards));
        rewards->removeFromParentAndCleanup(true);
    }

    // The ladder's tiers, whatever the group: nothing to claim.
    MatchAwardTable = json(R"([{"upper_top_limit": 1, "lower_top_limit": 1, "index": "1", "awards": []}])").getArray();
    // The group is empty because match_award is read from its own table; the title is the one the
    // ranking tiers use.
    ArenaRewardLayer* ladder = openScreen<ArenaRewardLayer>(scene, ArenaRewardLayer::Args{"", "match_award", false});
    EXPECT_EQ(tide::test::shippedText("@top_award_title"), shownText("TitleLabel"));
    EXPECT_EQ(Names{""}, marks(ladder, 1));
    EXPECT_EQ("First place", textAt(row(ladder, 0), {4}));
}

// The number runs on from row to row and counts only awards that have a slot. The second tier has
// four awards but three slots, so its card gets no number and the third tier's card is 5, not 6.
TEST_F(ArenaRewardLayerTest, AwardsAreNumberedAcrossTheRowsAndToldInThePanel)
{
    ArenaRewardLayer* rewards = openRewards("daily_award", false);
    // Row 0: award 1; row 1: awards 2 to 4 (its fourth is not shown); row 2: award 5.
    struct Slot {
        int row, slot, number;
        const char* count;
    };
    // Slots count from 1 within a row, and the last value is the award's num as printed.
    for (const Slot& s :
         {Slot{0, 1, 1, "50"}, Slot{1, 1, 2, "20"}, Slot{1, 2, 3, "2000"}, Slot{1, 3, 4, "3"}, Slot{2, 1, 5, "1"}}) {
        SCOPED_TRACE(s.number);
        tide::TDNode* slot = nodeAtPath(row(rewards, s.row), {s.slot});
        EXPECT_TRUE(visibleAt(slot, {}));
        EXPECT_EQ(s.number,
                  static_cast<tide::TDNode*>(nodeAtPath(slot, {0, 2})->getChildren()->objectAtIndex(0))->getTag());
        EXPECT_EQ(s.count, textAt(slot, {0, 0, 1}));
    }
    EXPECT_FALSE(visibleAt(row(rewards, 0), {2})) << "an unused slot";

    EXPECT_EQ("Gold", shownText("AwardNameLabel")) << "award 1 at opening";
    // The number in the button's name is that running number, so 3 must lead back to the second
    // award of the second row.
    press("ViewItemBtn#3");  // the second award of the second row
    EXPECT_EQ("Copper", shownText("AwardNameLabel"));
    press("ViewItemBtn#4");
    EXPECT_EQ("Wind Bottle", shownText("AwardNameLabel"));
    EXPECT_EQ("A bottled gale.", shownText("AwardMessLabel"));
    rewards->removeFromParentAndCleanup(true);

    // An empty table: an empty award.
    ArenaAwardTable["award_t"]["daily_award"] = JsonCore::Value(JsonCore::Array());
    // With no award to preselect, opening must still work and leave both texts of the panel blank.
    openRewards("daily_award", false);
    EXPECT_EQ("", shownText("AwardNameLabel"));
    EXPECT_EQ("", shownText("AwardMessLabel"));
}

// The second tier holds an item and a card, so it needs a free place in both bags. The checks run
// in the order of the cases: items, then cards, then score, and only a press that passes all three
// reaches the server.
TEST_F(ArenaRewardLayerTest, AClaimIsCheckedForRoomAndScoreBeforeItIsSent)
{
    startServer();
    reply("rarena.get_daily_award", R"({"code": 0, "data": {"error": 5}})");
    struct Case {
        const char* name;
        int freeItems, freeCards, score;
        const char* refusal;  // its key
    };
    const Case cases[] = {
        {"both bags full: the storehouse first", 0, 0, 55, "@pop_common_itemBar_full"},
        {"the card bag full", 1, 0, 55, "@pop_common_cardBar_full"},
        {"the score fallen under the tier", 1, 1, 39, "@pop_noresources"},
        {"room for one each", 1, 1, 55, nullptr},
    };
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows are built while the score is still 55, so the claim button is there; the limits
        // and score are changed afterwards. The press must therefore check the record as it is
        // then, not as it was at opening.
        ArenaRewardLayer* rewards = openRewards("daily_award", false);
        // The capacity is set relative to what is held: free places of 0 make the bag exactly
        // full, whatever the fixture holds.
        record().maxItemCount = static_cast<int>(record().items.getSize()) + c.freeItems;
        record().maxCardCount = static_cast<int>(record().cards.getSize()) + c.freeCards;
        record().arena["daily_score"] = c.score;
        // The button carries the row's place, 1, while the request sends the tier's index, 2.
        press("ArenaAwardItemBtn#1");
        settle();
        const Names claims = calls("rarena.get_daily_award");
        if (c.refusal != nullptr) {
            EXPECT_EQ(tide::test::shippedText(c.refusal), tip());
            EXPECT_EQ(sent, claims.size());
        } else {
            ASSERT_EQ(sent + 1, claims.size());
            EXPECT_EQ("[2]", claims.back());
            EXPECT_EQ("claim", marks(rewards, 2)[1]) << "a refused claim changes no row";
        }
        sent = claims.size();
        rewards->removeFromParentAndCleanup(true);
        // Put back so that the next opening offers the second tier again; at 39 it would not be
        // reached.
        record().arena["daily_score"] = 55;
        // Lets the tip go before the next case reads its own.
        seconds(6.0f);
    }
}

// The reply's notice updates the kept daily_award_info to [1, 2], and both the open row and the
// room's badge have to follow from it.
TEST_F(ArenaRewardLayerTest, AClaimedTierIsMarkedAndTheRoomsBadgeFollows)
{
    startServer();
    reply("rarena.get_daily_award",
          R"({"code": 0, "data": {"error": 0}, "notice": {"arena": {"daily_award_info": [1, 2]}}})");
    ArenaRoomLayer* room = openScreen<ArenaRoomLayer>(scene);
    ASSERT_NE(nullptr, room);
    EXPECT_TRUE(named("DailyAwardBadge")->isVisible()) << "the badge: one tier waits";
    press("TodayRewardBtn");
    auto* rewards = openOf<ArenaRewardLayer>(room);
    ASSERT_NE(nullptr, rewards);
    // Tier 2 is the only one that can be claimed, so once it is taken nothing is left for the
    // badge to announce.
    press("ArenaAwardItemBtn#1");
    settle();
    EXPECT_EQ((Names{"claimed", "claimed", ""}), marks(rewards, 3));
    // The tip tells the pressed tier's awards, every one of them.
    const std::string told = tip();
    // The card, Brann Saltwick, is the fourth award, which has no slot in the row; the tip must
    // name it all the same.
    for (const char* award : {"Gold", "Copper", "Wind Bottle", "Brann Saltwick"}) {
        EXPECT_NE(std::string::npos, told.find(award)) << award << " in " << told;
    }
    // Back on the room, the badge has followed.
    rewards->removeFromParentAndCleanup(true);
    // The badge is read after two frames, which give the uncovered room time to update it.
    frames(2);
    EXPECT_FALSE(named("DailyAwardBadge")->isVisible());
    // Opened again, the tier reads claimed from the record.
    press("TodayRewardBtn");
    // The new layer has no memory of the press, so these marks show that the claim was stored and
    // not merely drawn on the old row.
    EXPECT_EQ((Names{"claimed", "claimed", ""}), marks(openOf<ArenaRewardLayer>(room), 3));
}

}  // namespace
