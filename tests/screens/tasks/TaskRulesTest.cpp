// The daily-task and achievement rules without a screen: which rows, in which order, with which
// control and grade, where the task list scrolls to, how a claimed achievement moves on, and the
// counts behind the badges.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "screens/tasks/AchievementRules.h"
#include "screens/tasks/DailyTaskRules.h"

namespace {

using Keys = std::vector<std::string>;

// A JSON value of text written with ' for ".
JsonCore::Value rulesJson(std::string text)
{
    // The text is taken by value so that it can be rewritten in place. Each ' becomes a double
    // quote, so these fixtures cannot hold an apostrophe inside a string.
    std::replace(text.begin(), text.end(), '\'', '"');
    JsonCore::Value value;
    value.loadFromString(text);
    // A failed parse leaves the value null, so null is accepted only when the text itself says
    // null. EXPECT reports a mistyped fixture and still returns, and the checks that follow then
    // run on an empty value.
    EXPECT_TRUE(text == "null" || !value.isNull()) << "not JSON: " << text;
    return value;
}

// Builds the order table as an array of string keys. Duplicates and unknown keys are passed
// through unchanged, because the rules under test have to cope with both.
JsonCore::Array orderOf(const Keys& keys)
{
    JsonCore::Array order;
    for (const std::string& key : keys) {
        order.pushBack(JsonCore::Value(key));
    }
    return order;
}

TEST(DailyTaskRules, RowsFollowTheTableOrderAndCoverEveryTaskHeld)
{
    // The section is in another order, holds a null entry and a key the table lacks; the table
    // is longer than the section and repeats a key.
    const JsonCore::Object tasks =
        rulesJson(
            "{'9':{'num':1,'status':0},'3':{'num':2,'status':1},'1':null,'7':{'num':4,'status':2},"
            "'x':{'num':0,'status':0}}")
            .getObject();
    // Of the seven table keys, 1 is held as null, 5 and 8 are not held, and the second 3 repeats a
    // row already made. That leaves 3, 7 and 9 at places 1, 4 and 6. The held key x has no place
    // in the table, so it makes no row.
    std::vector<daily_tasks::TaskRow> rows =
        daily_tasks::taskRowsOf(tasks, orderOf({"1", "3", "5", "3", "7", "8", "9"}));
    Keys keys;
    std::vector<int> indices;
    for (const auto& row : rows) {
        keys.push_back(row.key);
        indices.push_back(row.index);
    }
    EXPECT_EQ((Keys{"3", "7", "9"}), keys) << "a task beyond the section's size is listed too";
    EXPECT_EQ((std::vector<int>{1, 4, 6}), indices) << "a row keeps its place in the table";
    // The first row is key 3, whose section entry has num 2 and status 1. The values must come
    // from the held task and not from the table.
    EXPECT_EQ(2, rows[0].done);
    EXPECT_EQ(1, rows[0].status);
    EXPECT_TRUE(daily_tasks::taskRowsOf(JsonCore::Object(), orderOf({"1"})).empty());
}

TEST(DailyTaskRules, ControlsScrollProgressAndAwardCells)
{
    using daily_tasks::TaskControl;
    // Status 0 leads to the task, 1 can be claimed and 2 has been claimed. The -1 row fixes that a
    // status outside these reads as claimed, so an odd value offers no claim.
    const std::vector<std::pair<int, TaskControl>> controls = {
        {0, TaskControl::GoTo}, {1, TaskControl::Claim}, {2, TaskControl::Claimed}, {-1, TaskControl::Claimed}};
    for (const auto& [status, control] : controls) {
        EXPECT_EQ(control, daily_tasks::controlOf(status)) << "status " << status;
    }

    struct Scroll {
        int first;
        int entries;
        std::optional<float> y;
    };
    // The offsets fit 156 points an entry with three entries in view: -(entries - first - 3) *
    // 156, held at 0 from above. First 0 of 6 gives -3 * 156 = -468, and 1 of 8 gives -4 * 156 =
    // -624. First 4 of 6 would give +156 and stays at 0. A first of -1 means nothing is claimable,
    // so there is no scroll.
    const std::vector<Scroll> scrolls = {{0, 6, -468.0f}, {2, 6, -156.0f},       {3, 6, 0.0f},
                                         {4, 6, 0.0f},    {-1, 6, std::nullopt}, {1, 8, -624.0f}};
    for (const Scroll& s : scrolls) {
        EXPECT_EQ(s.y, daily_tasks::scrollForFirstClaimable(s.first, s.entries)) << s.first << " of " << s.entries;
    }

    EXPECT_EQ("(3/5)", daily_tasks::progressText(3, "5"));
    EXPECT_EQ("(0/05)", daily_tasks::progressText(0, "05")) << "the goal shows as the table writes it";
    // Three awards fill three cells, but four show none rather than the first three, so the result
    // is not a simple cap.
    const std::vector<std::pair<unsigned, int>> cells = {{0, 0}, {1, 1}, {3, 3}, {4, 0}};
    for (const auto& [awards, shown] : cells) {
        EXPECT_EQ(shown, daily_tasks::shownAwardCount(awards)) << awards << " awards";
    }
    // Tasks 1 and 3 have status 1 and count. Task 4, with status 2, does not: the badge number
    // falls once a reward has been taken.
    EXPECT_EQ(2, daily_tasks::finishedTaskCount(
                     rulesJson("{'1':{'status':1},'2':{'status':0},'3':{'status':1},'4':{'status':2}}").getObject()));
}

TEST(AchievementRules, KeysArePaddedToFourDigitsForEveryNumber)
{
    // Both directions are checked on the same pairs, so 7 becomes 0007 and reads back as 7.
    // Padding keeps keys of up to four digits in number order when they are sorted as text.
    const std::vector<std::pair<int, std::string>> keys = {{7, "0007"}, {12, "0012"}, {123, "0123"}, {4567, "4567"}};
    for (const auto& [number, key] : keys) {
        EXPECT_EQ(key, achievements::keyOf(number));
        EXPECT_EQ(number, achievements::numberOf(key));
    }
}

TEST(AchievementRules, ClaimableFirstThenTheOthersThenTheAbsentFinishedLeftOut)
{
    // The table lists six achievements and the records below hold two or three, so the remaining
    // keys stand for the absent ones at the end of the order.
    const JsonCore::Object table =
        rulesJson("{'0001':{},'0002':{},'0003':{},'0004':{},'0005':{},'0006':{}}").getObject();
    struct Case {
        const char* name;
        const char* record;
        Keys order;
    };
    // A claimable achievement is put in front of what is already listed, so claimable keys come
    // out in reverse: in the first case 0002 goes in front of 0001, then 0003 in front of 0002.
    // The ones in progress keep the table's order behind them. In the third case 0001 has grade 5
    // claimed and 0002 has grade 3 claimed with no fourth, so both drop out.
    const std::vector<Case> cases = {
        {"later claimable keys first",
         "{'0001':{'1':{'status':1,'is_gain':1},'2':{'status':0,'is_gain':0}},"
         "'0002':{'1':{'status':1,'is_gain':0}},'0003':{'1':{'status':1,'is_gain':0}}}",
         {"0003", "0002", "0001", "0004", "0005", "0006"}},
        {"a claimable first key stays first",
         "{'0001':{'1':{'status':1,'is_gain':0}},'0002':{'1':{'status':0,'is_gain':0}},"
         "'0003':{'1':{'status':1,'is_gain':0}}}",
         {"0003", "0001", "0002", "0004", "0005", "0006"}},
        {"the fifth grade claimed, and a three-grade achievement claimed, are left out",
         "{'0001':{'1':{'status':1,'is_gain':1},'2':{'status':1,'is_gain':1},'3':{'status':1,'is_gain':1},'4':{'status'"
         ":1,'is_gain':1},'5':{'status':1,'is_gain':1}},"
         "'0002':{'1':{'status':1,'is_gain':1},'2':{'status':1,'is_gain':1},'3':{'status':1,'is_gain':1}},"
         "'0003':{'1':{'status':1,'is_gain':1},'2':{'status':0,'is_gain':0}}}",
         {"0003", "0004", "0005", "0006"}},
        // A grade marked otherwise than 0 or 1 counts as claimed: 0002 waits on its second grade.
        {"a grade marked otherwise is passed over to the one that waits",
         "{'0001':{'1':{'status':0,'is_gain':0}},'0002':{'1':{'status':2,'is_gain':0},'2':{'status':1,'is_gain':0}}}",
         {"0002", "0001", "0003", "0004", "0005", "0006"}},
    };
    for (const Case& c : cases) {
        Keys order;
        for (const auto& row : achievements::rowOrderOf(rulesJson(c.record).getObject(), table)) {
            order.push_back(row.key);
        }
        EXPECT_EQ(c.order, order) << c.name;
    }
    // The first case again, now for the grades. Row 2 is 0001, whose grade 1 is claimed, so it
    // shows grade 2. Row 3 is 0004, which the record does not hold.
    const auto rows = achievements::rowOrderOf(rulesJson(cases[0].record).getObject(), table);
    EXPECT_EQ(2, rows[2].grade) << "0001 shows its first unclaimed grade";
    EXPECT_EQ(1, rows[3].grade) << "an absent achievement shows grade 1";
    EXPECT_EQ(2, achievements::rowOrderOf(rulesJson(cases[3].record).getObject(), table)[0].grade)
        << "the claim sends the grade the row shows";
}

TEST(AchievementRules, RowStatesAndTheRowAfterAClaim)
{
    using achievements::RowControl;
    // The expected look of a row: the grade shown, its control, how many marks are lit, whether
    // progress is shown and the amount done.
    struct Shown {
        int grade;
        RowControl control;
        int lit;
        bool progress;
        int done;
    };
    auto expectState = [](const achievements::RowState& s, const Shown& e, const std::string& name) {
        EXPECT_EQ(e.grade, s.grade) << name;
        EXPECT_EQ(e.control, s.control) << name;
        EXPECT_EQ(e.lit, s.litMarks) << name;
        EXPECT_EQ(e.progress, s.progress) << name;
        EXPECT_EQ(e.done, s.done) << name;
    };
    // Lit marks count the claimed grades before the one shown: grade 2 on show lights one. A
    // completed row lights all five marks even when the achievement ends at grade 3, and it shows
    // no progress. A null entry reads as grade 1 with nothing done.
    const std::vector<std::pair<const char*, Shown>> built = {
        {"null", {1, RowControl::GoTo, 0, true, 0}},
        {"{'1':{'status':1,'is_gain':1,'num':9},'2':{'status':0,'is_gain':0,'num':9}}",
         {2, RowControl::GoTo, 1, true, 9}},
        {"{'1':{'status':1,'is_gain':0,'num':4}}", {1, RowControl::Claim, 0, true, 4}},
        {"{'1':{'status':1,'is_gain':1},'2':{'status':1,'is_gain':1},'3':{'status':1,'is_gain':1}}",
         {3, RowControl::Completed, 5, false, 0}},
        {"{'1':{'status':1,'is_gain':1},'2':{'status':1,'is_gain':1},'3':{'status':1,'is_gain':1},'4':{'status':1,'is_"
         "gain':1},'5':{'status':1,'is_gain':1}}",
         {5, RowControl::Completed, 5, false, 0}},
    };
    for (const auto& [entry, shown] : built) {
        expectState(achievements::rowStateOf(rulesJson(entry)), shown, entry);
    }

    struct Claim {
        const char* entry;
        int claimed;
        Shown after;
    };
    // Each entry is the record after the claim, with the grade just claimed beside it. The row
    // moves on to the next grade: claiming 2 shows grade 3 with two marks lit and its num of 7.
    // With no next grade in the entry, as after 3 or 5, the row stays on the claimed grade as
    // completed.
    const std::vector<Claim> claims = {
        {"{'2':{'status':1,'is_gain':1},'3':{'status':0,'is_gain':0,'num':7}}", 2, {3, RowControl::GoTo, 2, true, 7}},
        {"{'1':{'status':1,'is_gain':1},'2':{'status':1,'is_gain':0,'num':5}}", 1, {2, RowControl::Claim, 1, true, 5}},
        {"{'3':{'status':1,'is_gain':1}}", 3, {3, RowControl::Completed, 5, false, 0}},
        {"{'5':{'status':1,'is_gain':1}}", 5, {5, RowControl::Completed, 5, false, 0}},
    };
    for (const Claim& c : claims) {
        achievements::RowState state;
        // This has to be an ASSERT: a false return gives no new state, and comparing the fields
        // would then say nothing about the claim.
        ASSERT_TRUE(achievements::stateAfterClaim(rulesJson(c.entry), c.claimed, state)) << c.entry;
        expectState(state, c.after, c.entry);
    }
    achievements::RowState untouched;
    EXPECT_FALSE(achievements::stateAfterClaim(JsonCore::Value(), 1, untouched)) << "an entry the record lost";
    EXPECT_FALSE(achievements::stateAfterClaim(rulesJson("{'2':{'status':2,'is_gain':0}}"), 1, untouched))
        << "a state no rule names leaves the row";

    // A grade counts when its status is 1 and is_gain is 0. Grades 1 and 2 are already claimed,
    // which leaves grade 3 and a count of one.
    EXPECT_EQ(1, achievements::claimableGradeCount(rulesJson("{'0001':{'1':{'status':1,'is_gain':1},'2':{'status':1,"
                                                             "'is_gain':1},'3':{'status':1,'is_gain':0}}}")
                                                       .getObject()));
}

}  // namespace
