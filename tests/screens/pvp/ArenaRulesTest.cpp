// The arena's rules on plain values: the player's room, entering a room, the award tiers reached
// and claimed, and the conditions the tiers state.
#include "screens/pvp/ArenaRules.h"

#include <gtest/gtest.h>

#include "data/ArenaTables.h"
#include "data/MatchTables.h"
#include "tests/support/ContentTexts.h"

namespace {

JsonCore::Value json(const std::string& text)
{
    JsonCore::Value value;
    value.loadFromString(text);
    return value;
}

// Two rooms may share an order number, and then the last key in text order wins. Both arena_10 and
// arena_2 have order 2, and as text arena_10 sorts before arena_2, so arena_2 is the answer.
TEST(ArenaRulesTest, ThePlayersRoomIsTheLastKeyOfHisOrder)
{
    const JsonCore::Value opArenas = json(R"({"arena_1": 1, "arena_10": 2, "arena_2": 2, "arena_3": 3})");
    EXPECT_EQ("arena_2", arena_rules::roomKeyOfOrder(opArenas, 2)) << "arena_10 comes before arena_2";
    EXPECT_EQ("arena_1", arena_rules::roomKeyOfOrder(opArenas, 1));
    EXPECT_EQ("", arena_rules::roomKeyOfOrder(opArenas, 0)) << "no room yet";
    // A missing map is treated like one without a match and gives an empty key.
    EXPECT_EQ("", arena_rules::roomKeyOfOrder(JsonCore::Value(), 1));
    EXPECT_EQ(3, arena_rules::orderOfRoom(opArenas, "arena_3"));
    // An unknown room has order 0, the same number that finds no room in the other direction.
    EXPECT_EQ(0, arena_rules::orderOfRoom(opArenas, "arena_9"));
}

TEST(ArenaRulesTest, EnteringARoomAsksOnlyWhenThePlayerLeavesAnother)
{
    using arena_rules::RoomEntry;
    struct Case {
        const char* name;
        int level, unlock;
        const char* selected;
        const char* current;
        int arenaId;
        RoomEntry entry;
    };
    // The level is checked before anything else, so level 9 cannot enter a room unlocked at 10
    // even when it is the player's own; a level equal to the limit is enough. After that the
    // player is asked only when he has a room and selected another: with arena_id 0 there is
    // nothing to leave.
    const Case cases[] = {
        {"level too low", 11, 12, "arena_2", "arena_1", 1, RoomEntry::LevelTooLow},
        {"too low even for his own room", 9, 10, "arena_1", "arena_1", 1, RoomEntry::LevelTooLow},
        {"the level reached", 12, 12, "arena_1", "arena_1", 1, RoomEntry::Enter},
        {"the same room", 30, 10, "arena_1", "arena_1", 1, RoomEntry::Enter},
        {"another room", 30, 10, "arena_2", "arena_1", 1, RoomEntry::AskToSwitch},
        {"no room yet", 30, 10, "arena_2", "", 0, RoomEntry::Enter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.entry, arena_rules::roomEntryFor(c.level, c.unlock, c.selected, c.current, c.arenaId));
    }
}

TEST(ArenaRulesTest, ADailyAwardWaitsWhileMoreTiersAreReachedThanClaimed)
{
    const JsonCore::Value tiers =
        json(R"([{"lower_daily_limit": 20, "index": "1"}, {"lower_daily_limit": 40, "index": "2"},
                                          {"lower_daily_limit": 80, "index": "3"}])");
    struct Case {
        int score;
        const char* claimed;
        bool waits;
    };
    // The test compares counts. At 55 the limits 20 and 40 are reached, so two tiers stand against
    // one claimed in [1] and an award waits; [1, 2] evens it out. At 80 the third tier is reached
    // and an award waits again. The limits are inclusive: 20 counts and 19 does not.
    for (const Case& c : {Case{19, "[]", false}, Case{20, "[]", true}, Case{55, "[1]", true}, Case{55, "[1, 2]", false},
                          Case{80, "[1, 2]", true}, Case{80, "[1, 2, 3]", false}}) {
        SCOPED_TRACE(std::to_string(c.score) + " " + c.claimed);
        EXPECT_EQ(c.waits, arena_rules::dailyAwardWaits(tiers.getArray(), c.score, json(c.claimed)));
    }
    const JsonCore::Value second = tiers.getArray()[1];
    // The tier's index is the string 2 while the claimed list holds numbers, so the match has to
    // work across the two types.
    EXPECT_TRUE(arena_rules::isTierClaimed(second, json("[1, 2]")));
    EXPECT_FALSE(arena_rules::isTierClaimed(second, json("[1, 3]")));
    EXPECT_TRUE(arena_rules::isTierReached(second, 40));
    EXPECT_FALSE(arena_rules::isTierReached(second, 39));
}

TEST(ArenaRulesTest, TheTiersStateTheirBands)
{
    // The conditions are built from the shipped texts, so these must be loaded before any wording
    // can be compared.
    tide::test::loadShippedTexts();
    struct Case {
        const char* table;
        const char* tier;
        const char* condition;
    };
    // Equal limits shrink to a single value, and rank 1 has wording of its own. In the rank tables
    // the upper limit is the better, smaller number. A lower limit of 10000000 means an open end,
    // so 500 becomes "and below", while 9999 is still an ordinary band.
    const Case cases[] = {
        {"daily_award", R"({"upper_daily_limit": 20, "lower_daily_limit": 20})", "Score 20 today"},
        {"daily_award", R"({"upper_daily_limit": 60, "lower_daily_limit": 40})", "Score 40-60 today"},
        {"top_award", R"({"upper_top_limit": 1, "lower_top_limit": 1})", "First place"},
        {"top_award", R"({"upper_top_limit": 2, "lower_top_limit": 100})", "Rank 2 to 100"},
        {"top_award", R"({"upper_top_limit": 500, "lower_top_limit": 10000000})", "Rank 500 and below"},
        {"match_award", R"({"upper_top_limit": 500, "lower_top_limit": 10000000})", "Rank 500 and below"},
        {"match_award", R"({"upper_top_limit": 500, "lower_top_limit": 9999})", "Rank 500 to 9999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tier);
        EXPECT_EQ(c.condition, arena_rules::tierCondition(c.table, json(c.tier)));
    }
}

TEST(ArenaRulesTest, TheTiersOfATableComeFromItsGroupOrTheLadder)
{
    ArenaAwardTable["award_1"] =
        json(R"({"daily_award": [{"index": "1"}, {"index": "2"}], "top_award": [{"index": "1"}]})");
    MatchAwardTable = json(R"([{"index": "1"}, {"index": "2"}, {"index": "3"}])").getArray();
    EXPECT_EQ(2u, arena_rules::tiersOf("daily_award", "award_1").getSize());
    EXPECT_EQ(1u, arena_rules::tiersOf("top_award", "award_1").getSize());
    // The match ladder has one table for everyone, so its tiers are found with an empty group.
    EXPECT_EQ(3u, arena_rules::tiersOf("match_award", "").getSize());
    EXPECT_EQ(0u, arena_rules::tiersOf("daily_award", "award_9").getSize());
    EXPECT_EQ(0u, arena_rules::tiersOf("other_award", "award_1").getSize());
    // Looking up award_9 above must not add it to the shared table, as indexing a map with a
    // missing key could.
    EXPECT_EQ(0u, ArenaAwardTable.find("award_9") == ArenaAwardTable.getEnd() ? 0u : 1u) << "nothing grows";
    // Both tables are global and would otherwise carry these rows into later tests.
    clearArenaTables();
    clearMatchTables();
}

}  // namespace
