// The raid's rules on plain values: each slot's state, which entries fill slots, the free
// searches and their regeneration, the raided target's slot and the city's raid marker.
#include "screens/pvp/RaidRules.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "json/JsonValue.h"

namespace {

using raid_rules::RaidSlotState;

// Parses a literal and fails the running test when it does not parse. The check is an EXPECT, so
// the null value is still returned and the test goes on with it. The text is in the message
// because several cases share one helper.
JsonCore::Value raidJson(const std::string& text)
{
    JsonCore::Value value;
    value.loadFromString(text);
    EXPECT_FALSE(value.isNull()) << "not JSON: " << text;
    return value;
}

TEST(RaidRulesTest, ASlotsStateFollowsItsStatusTheRaidsEndAndWhatTheRaidMet)
{
    struct Case {
        const char* name;
        int status;
        bool someRaiding;
        const char* dock;
        int secondsLeft;
        RaidSlotState state;
    };
    // The rows turn on the sign of the seconds left: with status 1, 0 seconds still reads as
    // Raiding, while -1 and -5 let the dock decide. A meeting or gain the rules don't know gives
    // None rather than a neighbouring state. someRaiding matters in the two status 0 rows, where
    // it separates Busy from Free whatever the seconds say.
    const Case cases[] = {
        {"raiding", 1, true, "{}", 0, RaidSlotState::Raiding},
        {"met enemies, undecided", 1, true, R"({"meet_player": 1, "raid_battle_result": 0})", -1,
         RaidSlotState::Encounter},
        {"met enemies, settled", 1, true, R"({"meet_player": 1, "raid_battle_result": 2})", -1, RaidSlotState::Collect},
        {"nobody met, award waits", 1, true, R"({"meet_player": 0, "raid_can_gain": 1})", -5, RaidSlotState::Collect},
        {"nobody met, nothing to gain", 1, true, R"({"meet_player": 0, "raid_can_gain": 0})", -5, RaidSlotState::Sunk},
        {"an odd meeting", 1, true, R"({"meet_player": 3})", -5, RaidSlotState::None},
        {"an odd gain", 1, true, R"({"meet_player": 0, "raid_can_gain": 4})", -5, RaidSlotState::None},
        {"sunk", 2, true, "{}", 100, RaidSlotState::Sunk},
        {"another raid runs", 0, true, "{}", 100, RaidSlotState::Busy},
        {"no raid runs", 0, false, "{}", -100, RaidSlotState::Free},
        {"an odd status", 7, false, "{}", 0, RaidSlotState::None},
    };
    for (const Case& c : cases) {
        // All rows share one assertion, so the trace is what tells which of them failed.
        SCOPED_TRACE(c.name);
        const JsonCore::Value dock = raidJson(c.dock);
        EXPECT_EQ(c.state, raid_rules::slotStateOf(c.status, c.someRaiding, dock, c.secondsLeft));
    }
}

TEST(RaidRulesTest, OnlyTheEntriesKeyedOneToThreeFillSlotsAndOneRaidMakesTheOthersBusy)
{
    // Five entries, of which "1" and "3" fill slots; "4" and "0" are out of range and "x" is no
    // number. Entry 3 holds target "6", so a slot index mixed up with its target key would show.
    const JsonCore::Value dock = raidJson(R"({"raid_targets": {
        "1": {"key": "1", "status": 0}, "3": {"key": "6", "status": 2}, "4": {"key": "4", "status": 1},
        "0": {"key": "9", "status": 0}, "x": {"key": "8", "status": 0}}})");
    const auto slots = raid_rules::raidSlots(dock, 30);
    // An ASSERT, because the lines below index both elements and would read past the end of a
    // shorter result.
    ASSERT_EQ(2u, slots.size());
    EXPECT_EQ(1, slots[0].index);
    EXPECT_EQ("1", slots[0].targetKey);
    // Slot 4 fills nothing, but its raid still runs.
    EXPECT_EQ(RaidSlotState::Busy, slots[0].state);
    EXPECT_EQ(3, slots[1].index);
    EXPECT_EQ("6", slots[1].targetKey);
    // Status 2 wins over the raid that runs under key 4: a sunk slot is not turned Busy.
    EXPECT_EQ(RaidSlotState::Sunk, slots[1].state);

    EXPECT_TRUE(raid_rules::raidSlots(raidJson("{}"), 0).empty());
}

TEST(RaidRulesTest, FreeSearchesComeBackEveryCooldownOfTheDocksLevelUncapped)
{
    // The cap stands at the top of the table, the cool-downs in rows keyed by the dock's level.
    // Level 4 has a cool-down of 0, which must not be divided by, and level 9 has no row at all.
    const JsonCore::Value table = raidJson(R"({"max_times": 5, "3": {"cooldown": 600}, "4": {"cooldown": 0}})");
    constexpr int kNow = 1000000;
    struct Case {
        const char* name;
        std::string dock;
        int count;
        bool regenerating;
        int leftToNext;  // checked while regenerating
    };
    // Whole cool-downs since the end time are added to the stored count, and the rest sets the
    // next end. Ended 1,300 s ago at 600 s each: 2 more make 4, 100 s are used, 500 are left.
    // Ended 10,000 s ago: 16 more make 20, 400 s are used, 200 are left. The cap of 5 is compared
    // with the stored count, so 4 may grow past it while 5 gains nothing.
    const Case cases[] = {
        {"a regeneration running", R"({"lv": 3, "retrieve_times": 2, "retrieve_targets_cd_endtime": 1000120})", 2, true,
         120},
        {"one just ending", R"({"lv": 3, "retrieve_times": 2, "retrieve_targets_cd_endtime": 1000000})", 2, true, 0},
        {"ended 1,300 s ago", R"({"lv": 3, "retrieve_times": 2, "retrieve_targets_cd_endtime": 998700})", 4, true, 500},
        {"a whole cool-down ago", R"({"lv": 3, "retrieve_times": 2, "retrieve_targets_cd_endtime": 999400})", 3, true,
         600},
        {"past the cap, not capped", R"({"lv": 3, "retrieve_times": 4, "retrieve_targets_cd_endtime": 990000})", 20,
         true, 200},
        {"at the cap", R"({"lv": 3, "retrieve_times": 5, "retrieve_targets_cd_endtime": 990000})", 5, false, 0},
        {"a level without a row", R"({"lv": 9, "retrieve_times": 1, "retrieve_targets_cd_endtime": 990000})", 1, false,
         0},
        {"a cool-down of 0", R"({"lv": 4, "retrieve_times": 1, "retrieve_targets_cd_endtime": 990000})", 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const raid_rules::FreeSearches searches = raid_rules::freeSearchesAt(raidJson(c.dock), table, kNow);
        EXPECT_EQ(c.count, searches.count);
        EXPECT_EQ(c.regenerating, searches.regenerating);
        if (c.regenerating) {
            // nextEnd is an absolute time like kNow, so the difference is the wait the row gives.
            EXPECT_EQ(c.leftToNext, searches.nextEnd - kNow);
        }
    }
    // An end time the record lacks counts from the epoch: the count saturates, never wraps.
    const JsonCore::Value second = raidJson(R"({"max_times": 2147483647, "3": {"cooldown": 1}})");
    // With a cool-down of 1 s, 2,000,000,000 searches would be added to 2,147,483,000, which has
    // room for 647 more. The cap is set to the largest int so that the stored count is still below
    // it and regeneration takes place.
    EXPECT_EQ(
        INT_MAX,
        raid_rules::freeSearchesAt(raidJson(R"({"lv": 3, "retrieve_times": 2147483000})"), second, 2000000000).count);
}

TEST(RaidRulesTest, TheRaidedSlotIsTheOneHoldingTheRaidTargetKey)
{
    // Keys 2 and 7 both hold target "5"; the answer is 2, since 7 is not a slot.
    EXPECT_EQ(2, raid_rules::raidedSlot(raidJson(R"({"raid_target_key": "5", "raid_targets": {
        "1": {"key": "4"}, "2": {"key": "5"}, "7": {"key": "5"}}})")));
    EXPECT_EQ(0, raid_rules::raidedSlot(raidJson(R"({"raid_target_key": "6", "raid_targets": {"1": {"key": "4"}}})")));
    // The record and the entry both lack their key here, so a comparison that took two missing
    // keys as equal would answer slot 1.
    EXPECT_EQ(0, raid_rules::raidedSlot(raidJson(R"({"raid_targets": {"1": {}}})"))) << "no key names no slot";
}

TEST(RaidRulesTest, ARaidWhoseReplyNamedNoShipIsOnTheRaidingSlotElseTheOneChosen)
{
    // Slot 1 is the one chosen, yet slot 3 has the running status and wins. Entry 7 also runs but
    // is outside the slots.
    EXPECT_EQ(3, raid_rules::slotOfRaidStarted(raidJson(R"({"raid_targets": {
        "1": {"key": "4", "status": 0}, "3": {"key": "6", "status": 1}, "7": {"key": "9", "status": 1}}})"),
                                               1));
    // No entry has status 1, so the chosen slot 2 is returned.
    EXPECT_EQ(2, raid_rules::slotOfRaidStarted(raidJson(R"({"raid_targets": {
        "1": {"key": "4", "status": 2}, "2": {"key": "5", "status": 0}}})"),
                                               2));
}

TEST(RaidRulesTest, TheCityMarksTheRaidWhileARaidGuideWaitsForIt)
{
    const JsonCore::Value undecided = raidJson(R"({"meet_player": 1, "raid_battle_result": 0})");
    const JsonCore::Value fought = raidJson(R"({"meet_player": 1, "raid_battle_result": 1})");
    struct Case {
        const char* name;
        int level;
        bool raidGuide;
        bool encounterGuide;
        // A reference, so the two docks above must outlive the table of cases.
        const JsonCore::Value& dock;
        int secondsLeft;
        bool shown;
    };
    // The two guides have separate conditions. The raid guide needs the level, 10 here, and shows
    // the mark even with 100 s left and the encounter fought. The encounter guide ignores the
    // level, 5 here, but needs an undecided encounter and no seconds left: 0 counts as ended, 1
    // does not.
    const Case cases[] = {
        {"the raid guide from the raid's level", 10, true, false, fought, 100, true},
        {"below the raid's level", 9, true, false, fought, 100, false},
        {"the encounter guide and an undecided encounter", 5, false, true, undecided, 0, true},
        {"the raid still runs", 5, false, true, undecided, 1, false},
        {"the encounter fought", 12, false, true, fought, -3, false},
        {"no guide waits", 12, false, false, undecided, -3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.shown,
                  raid_rules::raidMarkerShown(c.level, 10, c.raidGuide, c.encounterGuide, c.dock, c.secondsLeft));
    }
}

}  // namespace
