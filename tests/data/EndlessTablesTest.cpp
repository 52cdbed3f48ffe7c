/*
 * Checks that the endless mission, config and award files load into two global tables. The
 * config's at_cd value and the missions share EndlessMissionTable, while awards have a table of
 * their own. Both tests write the config and award files through one helper and differ in whether
 * the mission file exists. clearEndlessTables() is registered as a reset step because the tables
 * outlive a test.
 */
#include "data/EndlessTables.h"

#include <gtest/gtest.h>

#include "tests/data/JsonText.h"
#include "tests/data/TableTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SingletonResets.h"

namespace {

using tide::test::jsonText;

TIDE_TEST_RESET(endlessTables)
{
    clearEndlessTables();
}

class EndlessTablesTest : public tide::test::TableTest {
protected:
    // Leaves the mission file out on purpose, so that a test can choose to load without it.
    void writeConfigAndAwards()
    {
        writeShipped("endless_config.xml", "<config><at_cd>300</at_cd></config>");
        writeShipped("endless_award.xml", R"(<endless_award>
            <group><key>e1</key><mission_key>endless_1</mission_key>
              <award_list><award><type>resource</type><key>gold</key><num>10</num></award></award_list></group>
        </endless_award>)");
    }
};

TEST_F(EndlessTablesTest, MissionsSettingsAndAwardsHaveTheirShapes)
{
    writeConfigAndAwards();
    // Missions are keyed by index, not by key: both rows have index 1, so only endless_1 remains.
    writeShipped("endless_mission.xml", R"(<missions>
        <mission><index>1</index><key>first</key></mission>
        <mission><index>1</index><key>endless_1</key><map_name>@m</map_name><map_bg>bg.png</map_bg><name>@n</name>
          <level>20</level><head>h.png</head><battlefield>b1</battlefield><drop>item_4</drop>
          <show_reward><award><type>resource</type><key>copper</key><num>2000</num></award></show_reward></mission>
    </missions>)");
    loadEndlessTables();

    EXPECT_EQ(R"({"endless_config":300,"endless_missions":{"1":{"battlefield":"b1","drop":"item_4","head":"h.png",)"
              R"("index":"1","key":"endless_1","level":20,"map_bg":"bg.png","map_name":"@m","name":"@n",)"
              R"("show_reward":[{"key":"copper","num":2000,"type":"resource"}]}}})",
              jsonText(EndlessMissionTable));
    // Counts in an award list stay text ("10"), unlike the numeric 2000 in show_reward above.
    EXPECT_EQ(R"({"e1":{"awardlist":[{"key":"gold","num":"10","type":"resource"}],"mission_key":"endless_1"}})",
              jsonText(EndlessAwardTable));
}

TEST_F(EndlessTablesTest, WithoutTheMissionFileTheStageStillReadsSettingsAndAwardsSilently)
{
    writeConfigAndAwards();
    // Capturing starts before the load, otherwise an empty log would prove nothing.
    tide::test::LogCapture log;
    loadEndlessTables();
    EXPECT_EQ("", log.text());
    // The endless_missions member is absent altogether, not present and empty.
    EXPECT_EQ(R"({"endless_config":300})", jsonText(EndlessMissionTable));
    EXPECT_EQ(1u, EndlessAwardTable.getSize());
}

}  // namespace
