/*
 * Checks how unit layouts, battle effects and fight speeds are read from XML into global tables.
 * Each test writes one of the three XML documents, calls loadBattleDisplayTables and reads the
 * tables. UnitTable is the intricate one, because layouts keyed by unit id share it with the
 * entries default, phone and pad, and the tests settle which side wins when a unit uses one of
 * those names.
 */
#include "data/BattleDisplayTables.h"

#include <gtest/gtest.h>

#include "tests/data/TableTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SingletonResets.h"

namespace {

// The display tables are globals, so units and effects of one test would otherwise still be there
// for the next.
TIDE_TEST_RESET(battleDisplayTables)
{
    clearBattleDisplayTables();
}

using BattleDisplayTablesTest = tide::test::TableTest;

// The two lists are comma-separated and paired by position, so "1,2" with "3,4" describes the
// points (1,3) and (2,4). The num and scale values are fixed, since the tests vary only the id and
// the coordinates.
std::string unitRow(const std::string& id, const std::string& xs, const std::string& ys)
{
    return "<unit><id>" + id + "</id><num>3</num><scale>0.5</scale><data><x>" + xs + "</x><y>" + ys +
           "</y></data></unit>";
}

// Some measures are whole numbers and some have fractions, such as 12.5 and 115.5, so a reader
// that chose the type from the text would be noticed.
const char* const kConfig =
    "<config><default>u3</default>"
    "<phone><uw>60</uw><uh>48</uh><ex>12.5</ex><ey>8</ey><ax>140</ax><ay>96</ay><ox>20</ox></phone>"
    "<pad><uw>72</uw><uh>58</uh><ex>15</ex><ey>10</ey><ax>168</ax><ay>115.5</ay><ox>24</ox></pad></config>";

// Every entry of data must hold both x and y, because the result of each find is dereferenced
// directly. An empty data array gives an empty vector.
std::vector<std::pair<int, int>> positionsOf(JsonCore::Value& unit)
{
    std::vector<std::pair<int, int>> positions;
    for (auto it = unit["data"].getArray().getBegin(); it != unit["data"].getArray().getEnd(); ++it) {
        positions.emplace_back(it->getObject().find("x")->second.getInt(), it->getObject().find("y")->second.getInt());
    }
    return positions;
}

TEST_F(BattleDisplayTablesTest, UnitLayoutsPairTheirCoordinateLists)
{
    // The number of x values decides the number of points: the fourth y value, 99, has no x and is
    // dropped. The comma that ends "1,2," does not add a third point.
    writeShipped("unit.xml", std::string("<units>") + kConfig + unitRow("u3", "0,-30,30", "0,20,20,99") +
                                 unitRow("trailing", "1,2,", "3,4") + unitRow("empty", "", "") + "</units>");
    loadBattleDisplayTables();

    EXPECT_EQ("u3", UnitTable["default"].getString());
    JsonCore::Value& unit = UnitTable["u3"];
    EXPECT_EQ("u3", unit["id"].getString());
    EXPECT_TRUE(unit["num"].isInteger());
    EXPECT_EQ(3, unit["num"].getInt());
    EXPECT_DOUBLE_EQ(0.5, unit["scale"].getDouble());
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 0}, {-30, 20}, {30, 20}}), positionsOf(unit));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 3}, {2, 4}}), positionsOf(UnitTable["trailing"]));
    // Empty lists still leave an array behind, so code that iterates over data needs no test for
    // null.
    EXPECT_EQ(JsonCore::kArray, UnitTable["empty"]["data"].getType());
    EXPECT_TRUE(positionsOf(UnitTable["empty"]).empty());
}

TEST_F(BattleDisplayTablesTest, AShortYListReadsTheMissingPiecesAsZero)
{
    // Three x values against one y value give (5,8), (6,0) and (7,0); the points are kept and the
    // mismatch is logged.
    writeShipped("unit.xml", std::string("<units>") + kConfig + unitRow("u3", "5,6,7", "8") + "</units>");
    tide::test::LogCapture log;
    loadBattleDisplayTables();
    EXPECT_EQ((std::vector<std::pair<int, int>>{{5, 8}, {6, 0}, {7, 0}}), positionsOf(UnitTable["u3"]));
    EXPECT_TRUE(log.contains("unit u3 has 3 x values but 1 y values")) << log.text();
}

TEST_F(BattleDisplayTablesTest, PhoneAndPadMeasuresAreDoublesAndWinOverUnitsOfThatId)
{
    // A unit with the id phone competes for the same key as the phone measures of the
    // configuration.
    writeShipped("unit.xml", std::string("<units>") + kConfig + unitRow("phone", "1", "1") + "</units>");
    loadBattleDisplayTables();
    // The three arrays run in parallel: position i of phone and pad holds the measure called
    // names[i], so an added name needs a value in both.
    const char* names[] = {"uw", "uh", "ex", "ey", "ax", "ay", "ox"};
    const double phone[] = {60, 48, 12.5, 8, 140, 96, 20};
    const double pad[] = {72, 58, 15, 10, 168, 115.5, 24};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(names[i]);
        // The type is checked on its own because 60 has to be stored as a double even though the
        // text has no fraction.
        EXPECT_EQ(JsonCore::kDouble, UnitTable["phone"][names[i]].getType());
        EXPECT_DOUBLE_EQ(phone[i], UnitTable["phone"][names[i]].getDouble());
        EXPECT_DOUBLE_EQ(pad[i], UnitTable["pad"][names[i]].getDouble());
    }
    // The missing id shows that the measures replaced the unit entry completely instead of being
    // added to it.
    EXPECT_TRUE(UnitTable["phone"]["id"].isNull());
}

TEST_F(BattleDisplayTablesTest, AUnitWithTheIdDefaultReplacesTheDefaultLayoutName)
{
    // Here the unit wins, the reverse of phone and pad. The entry then holds an object where other
    // data gives the text name of the default layout.
    writeShipped("unit.xml", std::string("<units>") + kConfig + unitRow("default", "4", "5") + "</units>");
    loadBattleDisplayTables();
    EXPECT_EQ(JsonCore::kObject, UnitTable["default"].getType());
    EXPECT_EQ((std::vector<std::pair<int, int>>{{4, 5}}), positionsOf(UnitTable["default"]));
}

TEST_F(BattleDisplayTablesTest, EffectsAndFightEffectsKeepFileOrder)
{
    writeShipped(
        "effect.xml",
        "<effects><fights><fight>fx_slash</fight><fight>fx_arrow</fight></fights>"
        "<effect><id>fx_slash</id><spr>s.png</spr><ani>s.anim</ani><type>1</type><sound>hit</sound></effect>"
        "<effect><id>fx_transition</id><spr>t.png</spr><ani>t.anim</ani><type>4</type><sound>0</sound></effect>"
        "</effects>");
    loadBattleDisplayTables();
    // Both effect tables are arrays, so an effect is reached by its position in the file and its
    // id is only a member. Type and sound stay text, including the sound "0".
    ASSERT_EQ(2u, EffectFightTable.getSize());
    EXPECT_EQ("fx_slash", EffectFightTable[0].getString());
    EXPECT_EQ("fx_arrow", EffectFightTable[1].getString());
    ASSERT_EQ(2u, EffectTable.getSize());
    JsonCore::Value transition = EffectTable[1];
    EXPECT_EQ("fx_transition", transition["id"].getString());
    EXPECT_EQ("t.anim", transition["ani"].getString());
    EXPECT_EQ("4", transition["type"].getString());
    EXPECT_EQ("0", transition["sound"].getString());
}

TEST_F(BattleDisplayTablesTest, SpeedsAreKeyedByIndexAndTheLaterOfTwoWins)
{
    // The second and third rows share index 2, so three rows leave two entries and the values 3
    // and 25 come from the last row.
    writeShipped("fight_speed.xml",
                 "<fight_speed><speed><index>1</index><rate>1</rate><unlock_lv>1</unlock_lv></speed>"
                 "<speed><index>2</index><rate>2</rate><unlock_lv>10</unlock_lv></speed>"
                 "<speed><index>2</index><rate>3</rate><unlock_lv>25</unlock_lv></speed></fight_speed>");
    loadBattleDisplayTables();
    ASSERT_EQ(2u, FightSpeedTable.getSize());
    EXPECT_EQ("3", FightSpeedTable["2"]["rate"].getString());
    EXPECT_EQ("25", FightSpeedTable["2"]["unlock_lv"].getString());
}

}  // namespace
