// The line-up's board rules without a screen: the line-up a formation starts with, drops on a
// box, between boxes and back to the list, and what a save sends.
#include "screens/heroes/FormationRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/JobTables.h"
#include "tests/support/FixtureData.h"

namespace tide::test {
namespace {

using Ids = std::vector<int>;
using Placing = FormationRules::Placing;
using TakingOff = FormationRules::TakingOff;

JsonCore::Value intArray(std::initializer_list<int> values)
{
    JsonCore::Array array;
    for (int value : values) {
        array.pushBack(JsonCore::Value(value));
    }
    return JsonCore::Value(array);
}

// Zeros are kept, because in a line-up they mark an open box with nobody on it.
Ids idsOf(const JsonCore::Array& array)
{
    Ids ids;
    for (auto it = array.getBegin(); it != array.getEnd(); ++it) {
        ids.push_back(it->getInt());
    }
    return ids;
}

// Sets up three formations and six heroes. The saved line-up is heroes 1, 2 and 3 with hero 2 as
// leader, and hero 6 stands in an affection slot.
class FormationRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order of the boxes matters: they open from the front, and the line-up is listed in
        // the same order. With four open, places 2, 4, 6 and 8 are usable and place 5 is locked.
        addFormation("f1", {2, 4, 6, 8, 5});
        addFormation("f2", {5, 1, 3});
        addFormation("f3", {1, 12, 3});  // a place off the board
        // anna, dora: role 1; bert: 2; cato: 3; emil: 4; fynn: 5 (in an affection slot).
        for (const auto& [key, role] : std::vector<std::pair<const char*, int>>{
                 {"anna", 1}, {"bert", 2}, {"cato", 3}, {"dora", 1}, {"emil", 4}, {"fynn", 5}}) {
            addCardRow(key, key, 2).role = role;
        }
        JsonCore::Value cards{JsonCore::Object()};
        int id = 1;
        // Ids follow this order, so anna is 1, bert 2, cato 3, dora 4, emil 5 and fynn 6.
        for (const char* key : {"anna", "bert", "cato", "dora", "emil", "fynn"}) {
            cards[std::to_string(id)]["id"] = id;
            cards[std::to_string(id)]["key"] = key;
            ++id;
        }
        JsonCore::Value module;
        module["friendship"]["1"]["card_id"] = 6;
        PlayerRecordBuilder()
            .base("main_card_id", JsonCore::Value(2))
            .base("base_lineup_info", intArray({1, 2, 3}))
            .section("cards", cards)
            .section("module", module)
            .install();
        opened["f1"]["unlock_count"] = 4;
        opened["f2"]["unlock_count"] = 2;
        // Three boxes are unlocked, but one of f3's three places is off the board, so only two can
        // be used.
        opened["f3"]["unlock_count"] = 3;
    }
    // The table is global, so its rows would otherwise remain for later tests.
    void TearDown() override { FormationTable = JsonCore::Object(); }

    static void addFormation(const std::string& key, std::initializer_list<int> boxes)
    {
        JsonCore::Value row;
        row["formbox"] = intArray(boxes);
        row["unlocklevel"] = intArray({5, 10, 15, 20, 25});
        FormationTable[key] = row;
    }
    // Builds new rules from the saved line-up on each call, so the moves of one case do not reach
    // the next. A key missing from the opened formations, such as f9, leaves the rules locked.
    FormationRules rulesOn(const std::string& key)
    {
        FormationRules rules(opened.getObject());
        rules.choose(key);
        return rules;
    }

    JsonCore::Value opened;
};

TEST_F(FormationRulesTest, AFormationStartsWithTheSavedHeroesOnItsOpenBoxesTheLeaderFirstWhenNotAllFit)
{
    struct Case {
        const char* key;
        bool locked;
        // One entry for each open box in the formation's box order, 0 where it is empty.
        Ids param;
    };
    const Case cases[] = {
        {"f1", false, {1, 2, 3, 0}},  // every saved hero fits, in order
        {"f2", false, {2, 1}},        // two boxes: the leader, then the first other
        {"f3", false, {2, 1}},        // the place off the board is left out: two boxes
        {"f9", true, {}},             // not opened: nothing is sent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const FormationRules rules = rulesOn(c.key);
        EXPECT_EQ(c.locked, rules.isLocked());
        EXPECT_EQ(c.param, idsOf(rules.lineupParam()));
    }
    // Place 12 is dropped from 1, 12, 3, which leaves two boxes; the unlock count of 3 is then cut
    // to 2.
    EXPECT_EQ(2u, FormationRules::boxesOf("f3").size());
    EXPECT_EQ(2, rulesOn("f3").openBoxCount()) << "at most the formation's boxes";
    // Place 4 is f1's second box, so the second saved hero stands on it.
    EXPECT_EQ(2, rulesOn("f1").cardAt(4));
    EXPECT_TRUE(rulesOn("f1").stands(3));
    EXPECT_FALSE(rulesOn("f1").stands(4));
}

TEST_F(FormationRulesTest, AHeroDroppedOnABoxNeedsAnOpenBoxNotTheLeadersAndAFreeRole)
{
    struct Case {
        const char* what;
        int place;
        int cardId;
        Placing result;
        int replaced;
        Ids param;
    };
    // Heroes 1 and 4 share a role. Hero 4 may land on place 2, because hero 1 leaves it and frees
    // the role; on place 8 hero 1 would still be on the board, so the drop is refused.
    const Case cases[] = {
        {"on an empty open box", 8, 5, Placing::Placed, 0, {1, 2, 3, 5}},
        {"over another hero, who goes back", 6, 5, Placing::Placed, 3, {1, 2, 5, 0}},
        {"over the hero of its own role", 2, 4, Placing::Placed, 1, {4, 2, 3, 0}},
        {"a role already on the board", 8, 4, Placing::RoleTaken, 0, {1, 2, 3, 0}},
        {"a role in an affection slot", 8, 6, Placing::RoleTaken, 0, {1, 2, 3, 0}},
        {"over the leader", 4, 5, Placing::LeaderStays, 0, {1, 2, 3, 0}},
        {"on a locked box", 5, 5, Placing::NoOpenBox, 0, {1, 2, 3, 0}},
        {"off the board", 0, 5, Placing::NoOpenBox, 0, {1, 2, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FormationRules rules = rulesOn("f1");
        // Starts at -1, so a refused drop must also set it to 0 to pass.
        int replaced = -1;
        EXPECT_EQ(c.result, rules.placeCard(c.place, c.cardId, replaced));
        EXPECT_EQ(c.replaced, replaced);
        EXPECT_EQ(c.param, idsOf(rules.lineupParam()));
    }
}

TEST_F(FormationRulesTest, HeroesSwapBetweenOpenBoxesAndLeaveForTheListButTheLeaderStays)
{
    FormationRules rules = rulesOn("f1");
    // Place 8 is empty, so the swap is a plain move: hero 1 goes to the last box and leaves a 0 in
    // the first.
    EXPECT_TRUE(rules.swap(2, 8));
    EXPECT_EQ((Ids{0, 2, 3, 1}), idsOf(rules.lineupParam()));
    EXPECT_FALSE(rules.swap(2, 5)) << "a locked box";

    int taken = -1;
    EXPECT_EQ(TakingOff::LeaderStays, rules.takeOff(4, taken));
    EXPECT_EQ(TakingOff::Empty, rules.takeOff(2, taken));
    // A place off the board is answered like an empty box.
    EXPECT_EQ(TakingOff::Empty, rules.takeOff(0, taken));
    // Hero 1 has stood on place 8 since the swap above.
    EXPECT_EQ(TakingOff::TakenOff, rules.takeOff(8, taken));
    EXPECT_EQ(1, taken);
    EXPECT_EQ((Ids{0, 2, 3, 0}), idsOf(rules.lineupParam()));
}

}  // namespace
}  // namespace tide::test
