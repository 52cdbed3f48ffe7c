// The laboratory's rules over a small record and tables of the test's own, without a screen:
// what a troop's next level asks, the locks, the research refusals and the speed-up's price.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/BuildingTables.h"
#include "data/JobTables.h"
#include "data/TroopTables.h"
#include "screens/buildings/LabRules.h"
#include "state/scene/PlayerLoadData.h"

namespace {

// Builds a table list whose numbers are held as text, so list({1, 2}) holds "1" and "2" and the
// rules have to read numbers out of strings.
JsonCore::Value list(std::initializer_list<int> values)
{
    JsonCore::Array array;
    for (int value : values) {
        array.pushBack(JsonCore::Value(std::to_string(value)));
    }
    return JsonCore::Value(array);
}

class LabRulesTest : public ::testing::Test {
protected:
    // Builds a chain of three troops and one research. The marines, 10101, are at level 3 and open
    // the next troop at 3. The boarders, 10102, are at level 1 and open theirs at 10. So the
    // second troop is open and the third is locked.
    void SetUp() override
    {
        PlayerLoadData::sharedPlayerLoadData()->reset();
        addTroop("10101", "");
        addTroop("10102", "10101");
        addTroop("10103", "10102");
        // The rows must be in the table before this line, as the result of find() is used without
        // a check.
        TroopTable.find("10101")->nextid1_client = "10102";
        JsonCore::Value marines;
        marines["maxlv"] = JsonCore::Value(10);
        marines["op_next_lv"] = JsonCore::Value(3);
        marines["upgradenum"] = JsonCore::Value(3);
        marines["upgradecardnumtype"] = JsonCore::Value(std::string("rum"));
        TroopLvupTable["10101"] = marines;
        // A copy of the marines' row, so the two troops differ only in the level that opens the
        // next one.
        JsonCore::Value boarders = marines;
        boarders["op_next_lv"] = JsonCore::Value(10);
        TroopLvupTable["10102"] = boarders;
        record().troops["10101"] = JsonCore::Value(3);
        record().troops["10102"] = JsonCore::Value(1);

        JsonCore::Object levels;
        // Rows 0, 1 and 2 cost 100, 200 and 300 copper and need the lab at 2, 3 and 4. Going from
        // level 0 to 1 is judged by row 1.
        for (int lv = 0; lv <= 2; ++lv) {
            JsonCore::Value row;
            row["CostCopper"] = JsonCore::Value(std::to_string(100 * (lv + 1)));
            row["ResearchNeedSmithyLevel"] = JsonCore::Value(std::to_string(lv + 2));
            levels[std::to_string(lv)] = row;
        }
        ResearchSkillsTable["1"] = JsonCore::Value(levels);
        record().labResearchLevels.pushBack(JsonCore::Value(0));
        record().lab["lv"] = JsonCore::Value(2);
    }
    // The tables and the record are shared by the whole program, so they are emptied here and
    // nothing from one test is seen by the next.
    void TearDown() override
    {
        TroopTable.clear();
        TroopLvupTable.clear();
        ResearchSkillsTable.clear();
        BuildingLabConfigTable.clear();
        PlayerLoadData::sharedPlayerLoadData()->reset();
    }
    static PlayerRecord& record() { return PlayerLoadData::sharedPlayerLoadData()->record; }
    static void addTroop(const char* key, const char* before)
    {
        auto row = std::make_unique<TroopRow>();
        row->key = key;
        row->index = std::string("i") + key;
        row->beforeid_client = before;
        TroopTable.insert(std::move(row));
    }
    // All cards share one key, so only the level and the status decide whether a card counts as
    // spare.
    static void addCard(const char* id, int level, int status)
    {
        JsonCore::Value card;
        card["key"] = JsonCore::Value(std::string("card_1001"));
        card["level"] = JsonCore::Value(level);
        card["status"] = JsonCore::Value(status);
        record().cards[id] = card;
    }
};

// The troop's level is the index into both lists. In the first case level 1 picks 2 from the
// cards, and of the three cards only 7001 is spare, so 1 of 2 is there. In the second no card is
// asked, so the scrolls' 3 is set against the 2 held. The amount is 3 for each level reached, so 6
// at level 1 and 9 at level 2.
TEST_F(LabRulesTest, ATroopsNextLevelAsksItsResourceAndOneExtraNeedCardsFirst)
{
    struct Case {
        const char* name;
        JsonCore::Value cards;
        JsonCore::Value scrolls;
        int level;
        LabRules::ExtraNeed extra;
        int have;
        int need;
    };
    addCard("7001", 1, 0);
    addCard("7002", 2, 0);  // levelled: not spare
    addCard("7003", 1, 1);  // in use: not spare
    JsonCore::Value scroll;
    scroll["key"] = JsonCore::Value(std::string("item_scroll_1"));
    scroll["num"] = JsonCore::Value(2);
    record().items["9001"] = scroll;
    const Case cases[] = {
        {"cards before scrolls", list({1, 2, 3}), list({1, 1, 1}), 1, LabRules::ExtraNeed::Cards, 1, 2},
        {"scrolls when no card is asked", list({0, 0, 0}), list({1, 3, 3}), 1, LabRules::ExtraNeed::Scrolls, 2, 3},
        {"a level past the lists asks nothing more", list({1}), list({1}), 2, LabRules::ExtraNeed::None, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JsonCore::Value& row = TroopLvupTable["10101"];
        row["upgradecard"] = JsonCore::Value(std::string("card_1001"));
        row["upgradecardnum"] = c.cards;
        row["upgradescroll"] = JsonCore::Value(std::string("item_scroll_1"));
        row["upgradescrollnum"] = c.scrolls;
        record().troops["10101"] = JsonCore::Value(c.level);
        const LabRules::TroopCost cost = LabRules::troopCost("10101");
        EXPECT_FALSE(cost.maxed);
        EXPECT_EQ("rum", cost.kind);
        EXPECT_EQ("resource_rumx30.png", cost.icon);
        EXPECT_EQ(3 * (c.level + 1), cost.amount);
        EXPECT_EQ(c.extra, cost.extra);
        EXPECT_EQ(c.have, cost.have);
        EXPECT_EQ(c.need, cost.need);
        // When nothing more is asked, both counts are 0 and the extra need counts as met.
        EXPECT_EQ(c.have >= c.need, cost.extraSufficient());
    }

    record().troops["10101"] = JsonCore::Value(10);
    EXPECT_TRUE(LabRules::troopCost("10101").maxed) << "the last level asks nothing";
    TroopLvupTable["10101"]["upgradecardnumtype"] = JsonCore::Value(std::string("pearls"));
    // The level goes back below the highest, so that the missing icon comes from the unknown kind
    // and not from a troop with nothing left to ask.
    record().troops["10101"] = JsonCore::Value(1);
    EXPECT_EQ("", LabRules::troopCost("10101").icon) << "a kind without an icon shows none";
}

TEST_F(LabRulesTest, ATroopOpensOnceTheOneBeforeReachesItsLevel)
{
    EXPECT_FALSE(LabRules::troopLocked(LabRules::troopRowOf("10101"))) << "nothing before it";
    EXPECT_FALSE(LabRules::troopLocked(LabRules::troopRowOf("10102"))) << "the marines reached 3";
    EXPECT_TRUE(LabRules::troopLocked(LabRules::troopRowOf("10103"))) << "the boarders are below 10";
    EXPECT_TRUE(LabRules::opensNext(LabRules::troopRowOf("10101"), "10102"));
    EXPECT_FALSE(LabRules::opensNext(LabRules::troopRowOf("10101"), "10103"));
    EXPECT_FALSE(LabRules::opensNext(LabRules::troopRowOf("10101"), ""));
    EXPECT_EQ("", LabRules::troopRowOf("99999").key) << "a troop without a row reads empty";
}

TEST_F(LabRulesTest, ResearchIsRefusedForTheLabsLevelThenTheCopper)
{
    // Level 0 of research 1: its next level costs 200 copper and needs the lab at 3.
    record().copper = 1000;
    EXPECT_EQ("@pop_lab_2", LabRules::researchRefusal(0));
    EXPECT_TRUE(LabRules::researchLocked(0)) << "never studied, the lab too low";
    // Raising the lab to the 3 that row 1 needs lifts both the refusal and the lock. It stays
    // there, so the next refusal can only come from copper one short of 200.
    record().lab["lv"] = JsonCore::Value(3);
    EXPECT_EQ("", LabRules::researchRefusal(0));
    EXPECT_FALSE(LabRules::researchLocked(0));
    record().copper = 199;
    EXPECT_EQ("@no_resource_6", LabRules::researchRefusal(0));

    // The next level is one up, held at the number of rows.
    EXPECT_EQ(2, LabRules::nextLevelOf(LabRules::researchRows(0), 1));
    EXPECT_EQ(3, LabRules::nextLevelOf(LabRules::researchRows(0), 5));
    EXPECT_EQ(0, LabRules::researchLevelAt(5)) << "outside the player's list";
}

// At a rate of 60, 600 seconds cost 10. Thirty seconds are less than one unit and still cost 1. A
// rate of 0 is read as 1, which avoids a division by zero and makes 600 seconds cost 600.
TEST_F(LabRulesTest, TheSpeedUpCostsAUnitPerRateOfSecondsAtLeastOne)
{
    BuildingLabConfigTable["jumpcdcost"] = JsonCore::Value(60);
    EXPECT_EQ(10, LabRules::clearCooldownPrice(600));
    EXPECT_EQ(1, LabRules::clearCooldownPrice(30));
    BuildingLabConfigTable["jumpcdcost"] = JsonCore::Value(0);
    EXPECT_EQ(600, LabRules::clearCooldownPrice(600)) << "a rate of 0 counts as 1";
}

}  // namespace
