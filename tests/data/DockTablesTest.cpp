/*
 * Checks that loadDockTables turns the plunder, raid and raid target files into three global
 * tables, and that clearDockTables empties them. Plunder and raid entries are JSON values found by
 * a text key, while raid targets are typed rows that hold JSON for their costs and awards. Tests
 * use the fixture data or write a single file, and always load before reading.
 */
#include "data/DockTables.h"

#include <gtest/gtest.h>

#include "tests/data/TableTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SingletonResets.h"

namespace {

// The dock tables are globals, so they are emptied here to keep one test's rows out of another's
// counts.
TIDE_TEST_RESET(dockTables)
{
    clearDockTables();
}

using DockTablesTest = tide::test::TableTest;

TEST_F(DockTablesTest, PlunderAndRaidEntriesKeepTextKeysAndIntegerValues)
{
    useFixtureData();
    tide::test::LogCapture log;
    loadDockTables();
    EXPECT_EQ("", log.text());  // no missing file, root or element is reported

    EXPECT_EQ(3u, DockPlunderTable.getSize());
    JsonCore::Value plunder = DockPlunderTable["10"];
    EXPECT_EQ("10", plunder["level"].getString());
    EXPECT_EQ(800, plunder["bonus"].getInt());

    // Three level caps beside the two free-search limits.
    EXPECT_EQ(5u, DockRaidTable.getSize());
    EXPECT_EQ(3, DockRaidTable["initial_times"].getInt());
    EXPECT_EQ(10, DockRaidTable["max_times"].getInt());
    JsonCore::Value raid = DockRaidTable["20"];
    EXPECT_EQ("20", raid["levelcap"].getString());
    // The type is checked as well as the number, because the levelcap beside it stays text and the
    // two are easily mixed up.
    EXPECT_TRUE(raid["cooldown"].isInteger());
    EXPECT_EQ(3600, raid["cooldown"].getInt());
}

TEST_F(DockTablesTest, RaidTargetsReadTheirCostsAsTextAndAwardsAsIntegers)
{
    useFixtureData();
    loadDockTables();
    ASSERT_EQ(2u, DockRaidTargetTable.size());

    DockRaidTargetRow* first = DockRaidTargetTable.find("1");
    ASSERT_NE(nullptr, first);
    EXPECT_EQ("@raid_target_1", first->name);
    EXPECT_EQ("@raid_target_1_desc", first->desc);
    EXPECT_EQ("raid_ship_1.png", first->icon);
    EXPECT_EQ("raid_ship_1_sink.png", first->sink_icon);
    EXPECT_EQ(600, first->time);
    EXPECT_EQ(20, first->flee_ratio);
    EXPECT_EQ(10, first->lost_ratio);
    // Both elements are read by position below, so the size has to be right first.
    ASSERT_EQ(2u, first->retreat_cost.getSize());
    JsonCore::Value gold = first->retreat_cost[0];
    JsonCore::Value copper = first->retreat_cost[1];
    EXPECT_EQ("gold", gold["type"].getString());
    EXPECT_EQ("copper", copper["key"].getString());
    EXPECT_EQ("5000", copper["num"].getString());
    // A retreat cost is text, so getInt gives 0 for "5000"; the awards below hold integers and can
    // be read directly.
    EXPECT_EQ(0, copper["num"].getInt());
    EXPECT_EQ(1500, first->base_award["num"].getInt());
    EXPECT_EQ("copper", first->base_award["type"].getString());
    EXPECT_EQ("item_material_1", first->item_award["key"].getString());
    EXPECT_EQ(2, first->item_award["num"].getInt());

    DockRaidTargetRow* second = DockRaidTargetTable.find("2");
    ASSERT_NE(nullptr, second);
    // The second target has no retreat cost, which reads as an empty array.
    EXPECT_TRUE(second->retreat_cost.isEmpty());
}

TEST_F(DockTablesTest, OnlyTheFirstAwardIsReadAndALaterTargetReplacesAnEarlierOne)
{
    // Both targets have key 7, and the later one lists two awards under base_award. No other dock
    // file is written, so the load also has to get past the absent ones.
    writeShipped("dock_raid_target_new.xml",
                 "<raid><target><key>7</key><name>old</name></target>"
                 "<target><key>7</key><name>new</name><base_award>"
                 "<award><type>copper</type><key>copper</key><num>10</num></award>"
                 "<award><type>gold</type><key>gold</key><num>99</num></award></base_award></target></raid>");
    tide::test::LogCapture log;
    loadDockTables();
    ASSERT_EQ(1u, DockRaidTargetTable.size());
    DockRaidTargetRow* row = DockRaidTargetTable.find("7");
    // The name shows that the later row won, and the num of 10 below, not 99, shows that the
    // second award was ignored.
    EXPECT_EQ("new", row->name);
    EXPECT_EQ("copper", row->base_award["type"].getString());
    EXPECT_EQ(10, row->base_award["num"].getInt());
    // A target without an item award reads empty texts and 0, never crashes.
    EXPECT_EQ("", row->item_award["key"].getString());
    // The absent plunder file is reported, yet the target file was still read.
    EXPECT_TRUE(log.contains("table file data/dock_plunder.xml is missing")) << log.text();
}

TEST_F(DockTablesTest, ThePurgeEmptiesAllDockTables)
{
    useFixtureData();
    loadDockTables();
    clearDockTables();
    EXPECT_EQ(0u, DockPlunderTable.getSize());
    EXPECT_EQ(0u, DockRaidTable.getSize());
    EXPECT_TRUE(DockRaidTargetTable.empty());
}

}  // namespace
