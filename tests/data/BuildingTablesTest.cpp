/*
 * Checks how the building XML becomes level tables, configuration sections, level-up unlocks and
 * positions. The level tables map a level, as text, to a typed row, while the others hold JSON
 * values. These two kinds are emptied by separate functions, clearBuildingRowMaps and
 * clearBuildingObjectTables, so a full reset calls both. Tests place their input, call
 * loadBuildingTables and read the global tables, clearing a table first when they load it again.
 */
#include "data/BuildingTables.h"

#include <gtest/gtest.h>

#include "tests/data/JsonText.h"
#include "tests/data/TableTestSupport.h"
#include "tests/support/SingletonResets.h"

// Both calls are needed, since one covers the JSON tables and the other the maps of level rows.
TIDE_TEST_RESET(buildingTables)
{
    clearBuildingObjectTables();
    clearBuildingRowMaps();
}

namespace {

using BuildingTablesTest = tide::test::TableTest;
using JsonCore::Value;
using tide::test::textList;

// Tells a member that was left out from one holding an empty value; the value passed in must be an
// object.
bool has(const Value& value, const char* member)
{
    return value.getObject().find(member) != value.getObject().getEnd();
}

TEST_F(BuildingTablesTest, LevelRowsAreKeyedByLevelTextInByteOrder)
{
    useFixtureData();
    loadBuildingTables();
    std::vector<std::string> levels;
    for (const auto& entry : BuildingCastleTable) {
        levels.push_back(entry.first);
    }
    // The keys are text, so "10" comes before "2". Code that needs the levels in numeric order
    // cannot rely on iterating over the map.
    EXPECT_EQ((std::vector<std::string>{"1", "10", "2", "3"}), levels);

    CastleLevelRow* castle = BuildingCastleTable.find("2");
    // Looking up an absent level gives a null pointer, as level 11 shows below. The test stops
    // here if level 2 is absent, because the following lines read through the pointer.
    ASSERT_NE(nullptr, castle);
    EXPECT_EQ("2", castle->level);
    EXPECT_EQ(600, castle->cooldown);
    EXPECT_EQ("c_1", castle->chapter);
    EXPECT_EQ(1000, castle->cost["copper"].getInt());
    EXPECT_EQ(200, castle->cost["wood"].getInt());
    // A level without a cost keeps a null value, not an empty object, so "free" is tested with
    // isNull.
    EXPECT_TRUE(BuildingCastleTable.find("1")->cost.isNull());
    EXPECT_EQ("", BuildingCastleTable.find("10")->chapter);
    EXPECT_EQ(nullptr, BuildingCastleTable.find("11"));

    EXPECT_EQ(3u, BuildingDockTable.size());
    EXPECT_EQ(6000, BuildingDockTable.find("3")->cost["copper"].getInt());
    EXPECT_EQ(3u, BuildingLabTable.size());
    EXPECT_EQ(2u, BuildingSmithyTable.size());
    EXPECT_EQ(20, BuildingSmithyTable.find("2")->cost["iron"].getInt());

    MarketLevelRow* market = BuildingMarketTable.find("2");
    EXPECT_EQ(1500, market->cost_copper);
    EXPECT_EQ(80, market->get_rum);

    TavernLevelRow* tavern = BuildingTavernTable.find("3");
    EXPECT_EQ(2200, tavern->max_island_hp);
    EXPECT_EQ(130, tavern->collect);
    EXPECT_EQ(3000, tavern->collect_cd);
    EXPECT_EQ(1200, tavern->cost["wood"].getInt());
    EXPECT_EQ(220, BuildingTowerTable.find("3")->max_mana);
}

TEST_F(BuildingTablesTest, CostsPairItemsWithAmountsByPosition)
{
    struct Case {
        const char* item;
        const char* num;
        const char* expected;  // "" for a null cost
    };
    // The item list decides which costs exist. With "copper,copper" and "5,7" the second amount
    // overwrites the first and leaves 7, and with one item and "5,7" the 7 is unused. Without
    // items there is no cost, even if an amount is given.
    const Case cases[] = {
        {"copper,wood", "100,20", "copper=100 wood=20"},
        {"copper,copper", "5,7", "copper=7"},
        {"copper", "5,7", "copper=5"},
        {"copper,wood", "100", "copper=100 wood=0"},  // a missing amount reads 0
        {"", "100", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " / " + c.num);
        writeShipped("building_dock.xml", std::string("<building_dock><dock><level>1</level><cooldown>5</cooldown>") +
                                              "<cost><item>" + c.item + "</item><num>" + c.num +
                                              "</num></cost></dock></building_dock>");
        // Removes the row of the previous case, which uses the same level, so that the lookup can
        // only find what this load has read.
        BuildingDockTable.clear();
        loadBuildingTables();
        DockLevelRow* row = BuildingDockTable.find("1");
        ASSERT_NE(nullptr, row);
        std::string shown;
        // Flattens the cost to "name=amount" pairs in the order of the object, so one comparison
        // covers names, amounts and count. For the null cost the loop has to run zero times and
        // leave the text empty.
        for (auto it = row->cost.getObject().getBegin(); it != row->cost.getObject().getEnd(); ++it) {
            shown += (shown.empty() ? "" : " ") + it->first + "=" + std::to_string(it->second.getInt());
        }
        EXPECT_EQ(c.expected, shown);
        // The empty text alone could also come from an empty object, so being null is checked
        // separately.
        EXPECT_EQ(*c.expected == '\0', row->cost.isNull());
    }
}

TEST_F(BuildingTablesTest, OptionalRowFieldsStayUnsetAndLaterElementsAreRows)
{
    // Rows are taken from the child elements whatever their tag, so the extra element becomes
    // level 5. Level 4 occurs twice, and the later row replaces the earlier one completely,
    // cooldown 9 included, with no buy values carried over.
    writeShipped(
        "building_market.xml",
        "<building_market>"
        "<market><level>4</level><cooldown>1</cooldown><cost><item/><num/></cost>"
        "<buy><cost_copper></cost_copper><get_rum>90</get_rum></buy></market>"
        "<extra><level>5</level><cooldown>2</cooldown><buy><cost_copper>7</cost_copper><get_rum>3</get_rum></buy>"
        "</extra>"
        "<market><level>4</level><cooldown>9</cooldown></market>"
        "</building_market>");
    loadBuildingTables();
    ASSERT_EQ(2u, BuildingMarketTable.size());
    MarketLevelRow* replaced = BuildingMarketTable.find("4");
    EXPECT_EQ(9, replaced->cooldown);
    EXPECT_EQ(0, replaced->cost_copper);
    EXPECT_EQ(0, replaced->get_rum);
    EXPECT_EQ(7, BuildingMarketTable.find("5")->cost_copper);
    EXPECT_EQ(3, BuildingMarketTable.find("5")->get_rum);

    // The replaced row above could not show what an empty cost_copper does, so it now stands
    // alone. The get_rum value of 90 is not read in that case and stays 0.
    writeShipped("building_market.xml",
                 "<building_market><market><level>4</level><cooldown>1</cooldown>"
                 "<buy><cost_copper></cost_copper><get_rum>90</get_rum></buy></market></building_market>");
    BuildingMarketTable.clear();
    loadBuildingTables();
    EXPECT_EQ(0, BuildingMarketTable.find("4")->get_rum);
    EXPECT_TRUE(BuildingMarketTable.find("4")->cost.isNull());
}

TEST_F(BuildingTablesTest, ConfigSectionsKeepTheirKinds)
{
    useFixtureData();
    loadBuildingTables();
    // Costs, cooldowns and counts are expected as integers, names, descriptions and icons as text.
    // The smithy_rate entries are keyed by text and remain text themselves.
    EXPECT_EQ(Value(1), BuildingCastleConfigTable["jumpcdcost"]);
    EXPECT_EQ(Value("@building_castle"), BuildingCastleConfigTable["name"]);
    EXPECT_EQ(Value(2), BuildingLabConfigTable["jumpcdcost"]);
    EXPECT_EQ(Value("@building_lab_desc"), BuildingLabConfigTable["desc"]);
    EXPECT_EQ(Value(20), BuildingMarketConfigTable["inquire_rum"]);
    EXPECT_EQ(Value(300), BuildingSmithyConfigTable["cooldown"]);
    EXPECT_EQ(Value("50"), BuildingSmithyConfigTable["smithy_rate"]["1"]);
    EXPECT_EQ(Value("30"), BuildingSmithyConfigTable["smithy_rate"]["2"]);
    EXPECT_EQ(4u, BuildingSmithyConfigTable["smithy_rate"].getObject().getSize());
    EXPECT_EQ(Value("building_tavern.png"), BuildingTavernConfigTable["icon"]);
    EXPECT_EQ(Value(10), BuildingTowerConfigTable["summon_n"]);
    EXPECT_EQ(Value(100), BuildingTowerConfigTable["summon_s"]);
}

TEST_F(BuildingTablesTest, LevelUpUnlocksHoldOnlyTheMembersWithText)
{
    useFixtureData();
    loadBuildingTables();
    Value& two = BuildingLevelupShopTable["2"];
    EXPECT_EQ("tower", two["unlock_build"].getString());
    EXPECT_EQ(textList({"101", "102"}), two["shop_list"]);

    // Comparing with a complete object also proves what is absent: level 5 may have nothing beyond
    // lv and unlock_fun, so no empty shop_list or unlock_build.
    Value expectedFive;
    expectedFive["lv"] = "5";
    expectedFive["unlock_fun"] = "arena";
    EXPECT_EQ(expectedFive, BuildingLevelupShopTable["5"]);

    EXPECT_EQ(textList({"card_101", "card_102"}), BuildingLevelupCardTable["2"]["card_list"]);
    // A level without cards has no card_list at all, so code must look for the member before
    // reading it as a list.
    EXPECT_FALSE(has(BuildingLevelupCardTable["3"], "card_list"));
    EXPECT_EQ(textList({"1", "2"}), BuildingLevelupResearchTable["2"]["research_id"]);
    // The repeated "1" is kept, which leaves this list as long as research_id.
    EXPECT_EQ(textList({"1", "1"}), BuildingLevelupResearchTable["2"]["research_level"]);
    EXPECT_EQ(1u, BuildingLevelupResearchTable["3"].getObject().getSize());
}

TEST_F(BuildingTablesTest, PositionsAreIntegers)
{
    useFixtureData();
    loadBuildingTables();
    Value expected;
    expected["key"] = "dock";
    expected["x"] = 312;
    expected["y"] = -40;
    // The whole entry is compared, so the coordinates have to be integers, with the negative sign
    // kept, while the key is text.
    EXPECT_EQ(expected, BuildingPositionTable["dock"]);
}

TEST_F(BuildingTablesTest, ThePurgeDeletesTheRowsAndEmptiesTheObjects)
{
    useFixtureData();
    loadBuildingTables();
    clearBuildingObjectTables();
    clearBuildingRowMaps();
    EXPECT_TRUE(BuildingCastleTable.empty());
    EXPECT_TRUE(BuildingTowerTable.empty());
    EXPECT_EQ(0u, BuildingSmithyConfigTable.getSize());
    EXPECT_EQ(0u, BuildingPositionTable.getSize());
    EXPECT_EQ(0u, BuildingLevelupResearchTable.getSize());
}

}  // namespace
