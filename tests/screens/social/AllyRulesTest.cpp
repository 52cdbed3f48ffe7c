// The alliance's rules without a layout: the ally tab's slots over the slot rows, the VIP level
// and the allies, the gift counts, the request pop-up's lists and row states, and the award
// rows' bars and states.
#include "screens/social/AllyRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ally_rules::AllySlotState;

// Feeds small JSON literals and case tables to the functions in ally_rules and compares the values
// they return, so no scene, screen or server takes part. allyJson parses a literal and reports one
// that came out null. slotRows builds the rows planAllySlots reads, and slotStates flattens the
// returned plan into short codes so that one EXPECT_EQ covers every slot. Each test builds its own
// input and nothing mutable is shared, so the tests can run in any order.
JsonCore::Value allyJson(const std::string& text)
{
    JsonCore::Value value;
    value.loadFromString(text);
    EXPECT_FALSE(value.isNull()) << text;
    return value;
}

JsonCore::Array slotRows(const std::vector<int>& vipLevels)
{
    JsonCore::Array rows;
    for (std::size_t i = 0; i < vipLevels.size(); ++i) {
        JsonCore::Value row;
        // Indexes start at 1 and both fields are written as text, so {0, 3} becomes index "1" with
        // vip_lv "0" and index "2" with vip_lv "3".
        row["index"] = std::to_string(i + 1);
        row["vip_lv"] = std::to_string(vipLevels[i]);
        rows.pushBack(row);
    }
    return rows;
}

// "L3" a locked slot showing 3, "E" an empty one, "O2" one holding the friend at index 2.
std::vector<std::string> slotStates(const ally_rules::AllySlotPlan& plan)
{
    std::vector<std::string> states;
    for (const ally_rules::AllySlot& slot : plan.slots) {
        switch (slot.state) {
            case AllySlotState::Locked:
                // vipNeeded has to be a string here: an int added to a literal would move the
                // pointer instead of appending digits, which is why allyIndex goes through
                // std::to_string below.
                states.push_back("L" + slot.vipNeeded);
                break;
            case AllySlotState::Empty:
                states.push_back("E");
                break;
            case AllySlotState::Occupied:
                states.push_back("O" + std::to_string(slot.allyIndex));
                break;
        }
    }
    return states;
}

// An ally has both status 1 and ustatus 1, which holds for "a" at index 0 and "d" at index 3. "b"
// fails on ustatus and "c" on status. The expected codes O0 and O3 therefore show that allyIndex
// points into this whole list and not into a filtered copy.
const char* const kTwoAllies = R"([{"uid": "a", "status": 1, "ustatus": 1}, {"uid": "b", "status": 1, "ustatus": 2},
                                   {"uid": "c", "status": 2, "ustatus": 1}, {"uid": "d", "status": 1, "ustatus": 1}])";

TEST(AllyRulesTest, SlotsAreLockedByVipAndFilledByAlliesInListOrder)
{
    const JsonCore::Array allies = allyJson(kTwoAllies).getArray();
    // In the first case VIP 0 opens the three slots of level 0. The two allies take the first two,
    // the third stays empty, and the slots needing 3, 5 and 7 stay locked.
    struct Case {
        const char* name;
        std::vector<int> rows;
        int vip;
        std::vector<std::string> states;
    } cases[] = {
        {"VIP 0 below three levels", {0, 0, 0, 3, 5, 7}, 0, {"O0", "O3", "E", "L3", "L5", "L7"}},
        {"every slot open", {0, 0, 0, 0, 0, 0}, 9, {"O0", "O3", "E", "E", "E", "E"}},
        // The k-th ally takes slot k: a locked slot passes its ally by.
        {"a locked first slot", {5, 0, 0, 0, 0, 0}, 0, {"L5", "O3", "E", "E", "E", "E"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ally_rules::AllySlotPlan plan = ally_rules::planAllySlots(slotRows(c.rows), allies, c.vip);
        // The cases vary levels and VIP but always pass six rows, so the 2 by 3 shape must not
        // change with them.
        EXPECT_EQ(2, plan.rows);
        EXPECT_EQ(3, plan.columns);
        EXPECT_EQ(c.states, slotStates(plan));
    }
}

TEST(AllyRulesTest, TheShapeComesFromTheRowCountAndNoPlaceReadsPastTheLastRow)
{
    // Two rows give no shape and no slots at all. Three rows give a single slot, fewer than the
    // rows passed in, so the slot count is bounded by the shape as well as by the number of rows.
    struct Case {
        int rowCount;
        int rows;
        int columns;
        std::vector<std::pair<int, int>> places;  // row, column of each slot
    } cases[] = {
        {2, 0, 0, {}},
        {3, 1, 1, {{0, 0}}},
        {6, 2, 3, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}},
        // Three rows of four hold twelve places for nine slots: the last row stops at the ninth.
        {9, 3, 4, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rowCount);
        const ally_rules::AllySlotPlan plan =
            ally_rules::planAllySlots(slotRows(std::vector<int>(c.rowCount, 0)), JsonCore::Array(), 0);
        EXPECT_EQ(c.rows, plan.rows);
        EXPECT_EQ(c.columns, plan.columns);
        std::vector<std::pair<int, int>> places;
        for (std::size_t k = 0; k < plan.slots.size(); ++k) {
            // The plan's index counts from 0, unlike the "index" text in the rows, which counts
            // from 1.
            EXPECT_EQ(static_cast<int>(k), plan.slots[k].index);
            places.emplace_back(plan.slots[k].row, plan.slots[k].column);
        }
        // Comparing the whole list also catches a missing or surplus slot and any order other than
        // left to right, then down.
        EXPECT_EQ(c.places, places);
    }
}

TEST(AllyRulesTest, GiftsAreTheReachedAwardsLessTheTakenOnes)
{
    const JsonCore::Object table =
        allyJson(R"({"lv_awards": [{"index": "1", "unlocklv": "10"}, {"index": "2", "unlocklv": "20"},
                               {"index": "3", "unlocklv": "40"}],
                 "vip_awards": [{"index": "1", "unlocklv": "1"}, {"index": "2", "unlocklv": "3"}]})")
            .getObject();
    // Taken awards are kept by ally uid, then by kind, as lists of award indexes. "z" has no entry
    // here, which must count as nothing taken.
    const JsonCore::Object taken =
        allyJson(R"({"a": {"level": [1]}, "b": {"level": [1, 2], "vip": [1, 2, 3]}})").getObject();
    // Level 30 reaches the awards at 10 and 20, and VIP 2 reaches the one at 1, which makes three.
    // "a" has taken one, leaving 2, while "z" keeps all 3. At level 40 and VIP 3 all five are
    // reached, since an equal level is enough, and 5 - 1 = 4. "b" reaches one and has taken five,
    // hence -4.
    struct Case {
        const char* ally;
        int gifts;
    } cases[] = {
        {R"({"uid": "a", "level": 30, "vip": 2})", 2},
        {R"({"uid": "z", "level": 30, "vip": 2})", 3},
        {R"({"uid": "a", "level": 40, "vip": 3})", 4},
        {R"({"uid": "z", "level": 9, "vip": 0})", 0},
        // More taken than reached reads below 1: the box shows nothing.
        {R"({"uid": "b", "level": 10, "vip": 0})", -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ally);
        EXPECT_EQ(c.gifts, ally_rules::countAllyGifts(allyJson(c.ally), taken, table));
    }
    // A table without award rows: nothing reached, the taken ones still counted.
    EXPECT_EQ(
        -1, ally_rules::countAllyGifts(allyJson(R"({"uid": "a", "level": 50, "vip": 9})"), taken, JsonCore::Object()));
}

TEST(AllyRulesTest, CandidatesAreEveryFriendButThoseWhoInvitedThePlayer)
{
    const JsonCore::Array list =
        allyJson(R"([{"uid": "a", "status": 1, "ustatus": 0}, {"uid": "b", "status": 1, "ustatus": 1},
                                          {"uid": "c", "status": 1, "ustatus": 2}, {"uid": "d", "status": 1, "ustatus": 3},
                                          {"uid": "e", "status": 2, "ustatus": 2}, {"uid": "f", "status": 3}])")
            .getArray();
    // The uids are single letters, so the joined string checks which rows were picked and their
    // order at once.
    auto uids = [](const JsonCore::Array& rows) {
        std::string found;
        for (unsigned i = 0; i < rows.getSize(); ++i) {
            found += rows[i].getObject().find("uid")->second.getString();
        }
        return found;
    };
    // Only rows of status 1 are considered, so "e" and "f" appear in neither list. "c" drops out
    // for its ustatus 2, while "b" and "d" stay although their ustatus is not 0.
    EXPECT_EQ("abd", uids(ally_rules::requestRows(list, ally_rules::kAllyRequestCandidates)));
    EXPECT_EQ("c", uids(ally_rules::requestRows(list, ally_rules::kAllyRequestInvitations)));
    // A list kind other than the two constants yields no rows.
    EXPECT_EQ("", uids(ally_rules::requestRows(list, 5)));
}

TEST(AllyRulesTest, ARequestRowShowsWhatItsAllianceStatusAllows)
{
    // The last case, 7, is a status without a meaning of its own: the group stays visible, but its
    // button and all the marks are off.
    struct Case {
        int status;
        bool invitedMark, answers, group, button, invite, ally, withdraw;
    } cases[] = {
        {0, false, false, true, true, true, false, false},   {1, false, false, true, false, false, true, false},
        {2, false, true, false, true, false, false, false},  {3, true, false, true, true, false, false, true},
        {7, false, false, false, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        const ally_rules::RequestRowLook look = ally_rules::requestRowLook(c.status);
        EXPECT_EQ(c.invitedMark, look.invitedMark);
        EXPECT_EQ(c.answers, look.answerButtons);
        EXPECT_EQ(c.group, look.inviteGroup);
        // The button flag matters only while its group is shown, so for status 2 the table's value
        // is not compared.
        if (c.group) {
            EXPECT_EQ(c.button, look.inviteButton);
        }
        EXPECT_EQ(c.invite, look.inviteNode1);
        EXPECT_EQ(c.ally, look.allyMark);
        EXPECT_EQ(c.withdraw, look.withdrawNode3);
    }
}

TEST(AllyRulesTest, AnAllianceStatusChangesTheFirstEntryOfTheUid)
{
    // "b" is listed twice on purpose: only its first entry may change, and the list is edited in
    // place.
    JsonCore::Array list =
        allyJson(R"([{"uid": "a", "ustatus": 0}, {"uid": "b", "ustatus": 2}, {"uid": "b", "ustatus": 2}])").getArray();
    EXPECT_TRUE(ally_rules::setAllyStatus(list, "b", 1));
    EXPECT_EQ(
        allyJson(R"([{"uid": "a", "ustatus": 0}, {"uid": "b", "ustatus": 1}, {"uid": "b", "ustatus": 2}])").getArray(),
        list);
    // A uid not in the list changes nothing.
    EXPECT_FALSE(ally_rules::setAllyStatus(list, "zz", 3));
}

TEST(AllyRulesTest, AnAwardsBarIsCappedAndAnUnlockLevelOfZeroIsReached)
{
    const JsonCore::Value member = allyJson(R"({"uid": "a", "level": 20, "vip": 2})");
    // These are award indexes, matched against each row's "index" and not its unlock level.
    const JsonCore::Array claimed = allyJson("[2, 5]").getArray();
    // The share is current over needed, held at 1: 20 / 25 = 0.8, while 20 / 10 stops at 1.0.
    // Claimed and locked are independent, as index 5 shows by being claimed while 2 is below 9.
    // The needed level 0 must give a full bar without a division by zero.
    struct Case {
        const char* row;
        const char* tab;
        int needed;
        float share;
        bool claimed;
        bool locked;
    } cases[] = {
        {R"({"index": "1", "unlocklv": "25"})", "level", 25, 0.8f, false, true},
        {R"({"index": "2", "unlocklv": "20"})", "level", 20, 1.0f, true, false},
        {R"({"index": "3", "unlocklv": "10"})", "level", 10, 1.0f, false, false},
        {R"({"index": "4", "unlocklv": "4"})", "vip", 4, 0.5f, false, true},
        {R"({"index": "5", "unlocklv": "9"})", "vip", 9, 2.0f / 9.0f, true, true},
        {R"({"index": "6", "unlocklv": "0"})", "level", 0, 1.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const ally_rules::AwardProgress progress = ally_rules::awardProgress(member, allyJson(c.row), c.tab, claimed);
        // The tab decides which of the member's numbers is used. Wrapping it in std::string
        // compares the text and not the pointers.
        EXPECT_EQ(std::string(c.tab) == "vip" ? 2 : 20, progress.current);
        EXPECT_EQ(c.needed, progress.needed);
        EXPECT_FLOAT_EQ(c.share, progress.barShare);
        EXPECT_EQ(c.claimed, progress.claimed);
        EXPECT_EQ(c.locked, progress.locked);
    }
}

}  // namespace
