/*
 * Checks how the encounter box, shop and superior XML files turn into global JSON tables. Each
 * test writes a small file through the fixture, calls loadEncounterTables() and compares the
 * result as compact JSON text, where a number and its quoted form differ. The files must be
 * written before the load, and a LogCapture must exist before it too. Because the tables are
 * globals shared by the tests, clearEncounterTables() is registered as a reset step.
 */
#include "data/EncounterTables.h"

#include <gtest/gtest.h>

#include "tests/data/JsonText.h"
#include "tests/data/TableTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SingletonResets.h"

namespace {

using tide::test::jsonText;

TIDE_TEST_RESET(encounterTables)
{
    clearEncounterTables();
}

class EncounterTablesTest : public tide::test::TableTest {};

TEST_F(EncounterTablesTest, BoxesAndTheirParallelCostListsKeepNumbersAsText)
{
    // Key 1 occurs twice, so the later pack_1 must replace old. In the type list the empty third
    // place is kept, while the trailing comma adds no fifth entry; that leaves four types against
    // the four numbers.
    writeShipped("encounter_boxs.xml", R"(<encounter_boxs_config>
        <encounter_boxs>
          <encounter_box><key>1</key><item_key>old</item_key></encounter_box>
          <encounter_box><key>2</key><item_key>pack_2</item_key></encounter_box>
          <encounter_box><key>1</key><item_key>pack_1</item_key></encounter_box>
        </encounter_boxs>
        <encounter_box_cost><type>resource,resource,,resource,</type><num>0,010,20,30</num></encounter_box_cost>
    </encounter_boxs_config>)");
    loadEncounterTables();

    // The numbers stay text, so 010 keeps its leading zero.
    EXPECT_EQ(R"({"cost_num":["0","010","20","30"],"cost_type":["resource","resource","","resource"],)"
              R"("encounter_boxs":{"1":{"item_key":"pack_1"},"2":{"item_key":"pack_2"}}})",
              jsonText(EncounterBoxsTable));
}

TEST_F(EncounterTablesTest, CostListsOfDifferentLengthsAreLogged)
{
    // Two types against one number trigger the mismatch message.
    writeShipped("encounter_boxs.xml", R"(<encounter_boxs_config><encounter_boxs/>
        <encounter_box_cost><type>resource,resource</type><num>10</num></encounter_box_cost>
    </encounter_boxs_config>)");
    tide::test::LogCapture log;
    loadEncounterTables();
    EXPECT_TRUE(log.contains("encounter_boxs.xml: 2 cost types but 1 cost numbers")) << log.text();
    // The empty box list still loads, as an empty object, despite the logged mismatch.
    EXPECT_EQ("{}", jsonText(EncounterBoxsTable["encounter_boxs"]));
}

TEST_F(EncounterTablesTest, ShopGoodsAndTheBreakCostWhichWinsOverGoodsOfItsName)
{
    // The second shop is keyed break_cost, the same name the table uses for the setting. The
    // setting must win although the shop comes later in the file.
    writeShipped("encounter_shops.xml", R"(<encounter_shops><break_cost>10</break_cost>
        <encounter_shop><key>s1</key><desc>@s1</desc><award><type>item</type><key>part_2</key><num>5</num></award>
          <cost><type>resource</type><key>copper</key><num>8000</num></cost></encounter_shop>
        <encounter_shop><key>break_cost</key><desc>@shadowed</desc></encounter_shop>
    </encounter_shops>)");
    loadEncounterTables();

    // The break cost is text inside an object of its own, while award and cost counts are numbers.
    EXPECT_EQ(R"({"break_cost":{"break_cost":"10"},"s1":{"award":{"key":"part_2","num":5,"type":"item"},)"
              R"("cost":{"key":"copper","num":8000,"type":"resource"},"desc":"@s1","key":"s1"}})",
              jsonText(EncounterShopsTable));
}

TEST_F(EncounterTablesTest, MasterLevelsAreKeyedByLevelTextAndALaterRowWins)
{
    // Both rows have level 1; the second replaces the first whole, so exp_1 is 200 and not 1.
    writeShipped("encounter_superior.xml", R"(<encounter_superiors>
        <encounter_superior><level>1</level><minute>10</minute><exp_1>1</exp_1><exp_2>2</exp_2></encounter_superior>
        <encounter_superior><level>1</level><minute>30</minute><exp_1>200</exp_1><exp_2>400</exp_2>
          <cost><type>resource</type><key>copper</key><num>2000</num></cost></encounter_superior>
    </encounter_superiors>)");
    loadEncounterTables();

    EXPECT_EQ(R"({"1":{"cost":{"key":"copper","num":2000,"type":"resource"},"exp_1":200,"exp_2":400,"level":"1",)"
              R"("minute":30}})",
              jsonText(EncounterSuperiorTable));
}

}  // namespace
