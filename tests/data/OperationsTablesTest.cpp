/*
 * Checks the activity, fight offer and day reward tables that one loadOperationsTables() call
 * fills from several XML files. Most tests write a file and compare whole tables as JSON text,
 * which shows both the shape and whether a count is a number or text. The purge is uneven:
 * clearOperationsTables() empties most tables but leaves action 5 and action 4. The reset step
 * therefore nulls those two itself, and the last test fixes that behaviour.
 */
#include "data/OperationsTables.h"

#include <gtest/gtest.h>

#include "tests/data/JsonText.h"
#include "tests/data/TableTestSupport.h"
#include "tests/support/SingletonResets.h"

namespace {

using tide::test::jsonText;

TIDE_TEST_RESET(operationsTables)
{
    clearOperationsTables();
    // The purge keeps these two; tests start each run from empty ones.
    OperationsAction5Table.setNull();
    OperationsAction4Table.setNull();
}

class OperationsTablesTest : public tide::test::TableTest {};

TEST_F(OperationsTablesTest, TheFourActivitiesHaveTheirShapes)
{
    // The four activities differ in shape: action5 has items with a rate, action4 a list of time
    // windows, action6 goals keyed by level, and action1 a plain award list. Level 10 is given
    // twice among the goals.
    writeShipped("operations.xml", R"(<actions>
        <action5><visittimes>3</visittimes><visittype>1</visittype><action_desc>@a5</action_desc>
          <items><item><award><type>resource</type><key>copper</key><num>1000</num></award><rate>60</rate></item></items>
        </action5>
        <action4><action_desc>@a4</action_desc>
          <actiontime><action_desc>@noon</action_desc><actionbegintime>12:00</actionbegintime>
            <actionendtime>14:00</actionendtime><award><type>resource</type><key>energy</key><num>50</num></award></actiontime>
          <actiontime><action_desc>@eve</action_desc><actionbegintime>18:00</actionbegintime>
            <actionendtime>20:00</actionendtime><award><type>resource</type><key>energy</key><num>60</num></award></actiontime>
        </action4>
        <action6>
          <goal><rolelv>10</rolelv><action_desc>first</action_desc><awards/></goal>
          <goal><rolelv>20</rolelv><action_desc>@g20</action_desc>
            <awards><award><type>card</type><key>card_1</key><num>1</num></award></awards></goal>
          <goal><rolelv>10</rolelv><action_desc>second</action_desc><awards/></goal>
        </action6>
        <action1><action_name>@a1n</action_name><action_desc>@a1d</action_desc>
          <awards><award><type>resource</type><key>gold</key><num>100</num></award></awards></action1>
    </actions>)");
    loadOperationsTables();

    // Award and rate merge into one flat object per item; the count becomes a number while the
    // rate stays text.
    EXPECT_EQ(R"({"action_desc":"@a5","items":[{"key":"copper","num":1000,"rate":"60","type":"resource"}],)"
              R"("visittimes":3,"visittype":1})",
              jsonText(OperationsAction5Table));
    // The windows keep file order and hold their award flattened into the window, but here the
    // count stays text.
    EXPECT_EQ(R"({"action_desc":"@a4","actiontime":[)"
              R"({"action_desc":"@noon","actionbegintime":"12:00","actionendtime":"14:00","key":"energy","num":"50",)"
              R"("type":"resource"},)"
              R"({"action_desc":"@eve","actionbegintime":"18:00","actionendtime":"20:00","key":"energy","num":"60",)"
              R"("type":"resource"}]})",
              jsonText(OperationsAction4Table));
    // The second goal for level 10 replaces the first. The level is the key and is also kept as
    // text inside the entry.
    EXPECT_EQ(R"({"10":{"action_desc":"second","awards":[],"rolelv":"10"},)"
              R"("20":{"action_desc":"@g20","awards":[{"key":"card_1","num":"1","type":"card"}],"rolelv":"20"}})",
              jsonText(OperationsAction6Table));
    // The awards sit under action1, whereas the two texts have an underscore before the number in
    // their names.
    EXPECT_EQ(R"({"action1":[{"key":"gold","num":"100","type":"resource"}],"action_1_desc":"@a1d",)"
              R"("action_1_name":"@a1n"})",
              jsonText(OperationsAction1Table));
}

TEST_F(OperationsTablesTest, FightOffersAreKeyedByRoomAndTheSettingsWinOverARoomOfTheSameName)
{
    // The second room is named max_time like the setting, so the two compete for one key. The date
    // list ends in a comma, which must not add an empty date.
    writeShipped("fightexp.xml", R"(<fightexps><config><opendate>1,3,5,</opendate><max_time>3</max_time></config>
        <fightexp><lv>10</lv><type>1</type><exp>500</exp><otherexp>100</otherexp><room>1</room></fightexp>
        <fightexp><lv>20</lv><type>1</type><exp>900</exp><otherexp>200</otherexp><room>max_time</room></fightexp>
    </fightexps>)");
    writeShipped("fightcoppers.xml", R"(<fightcoppers><config><opendate>2</opendate><max_time>4</max_time></config>
        <fightcopper><lv>10</lv><type>2</type><copper>5000</copper><othercopper>1000</othercopper><room>1</room></fightcopper>
    </fightcoppers>)");
    loadOperationsTables();

    // The setting 3 wins and the level 20 row is lost. For room 1, the room is only the key and is
    // not repeated in the entry.
    EXPECT_EQ(R"({"1":{"exp":500,"lv":10,"otherexp":100,"type":1},"max_time":3,"opendate":["1","3","5"]})",
              jsonText(FightExpTable));
    // A single date still becomes a list, and max_time is read from this file's own config, so it
    // is 4 here.
    EXPECT_EQ(R"({"1":{"copper":5000,"lv":10,"othercopper":1000,"type":2},"max_time":4,"opendate":["2"]})",
              jsonText(FightCoppersTable));
}

TEST_F(OperationsTablesTest, DayRewardsKeepFileOrder)
{
    // Day 2 is written before day 1 to show that the rows are not sorted.
    writeShipped("days_reward.xml", R"(<days_reward>
        <day_reward><day>2</day><awardlist><award><type>resource</type><key>gold</key><num>20</num></award></awardlist></day_reward>
        <day_reward><day>1</day><awardlist/></day_reward>
    </days_reward>)");
    loadOperationsTables();
    // The second row's empty award list is kept as an empty array.
    EXPECT_EQ(R"([{"awardlist":[{"key":"gold","num":"20","type":"resource"}],"day":"2"},{"awardlist":[],"day":"1"}])",
              jsonText(DaysRewardTable));
}

TEST_F(OperationsTablesTest, ClearingKeepsTheTwoActivityValueTables)
{
    useFixtureData();
    loadOperationsTables();
    clearOperationsTables();
    // Five tables must be empty after the purge; the two checks at the end show that action 5 and
    // action 4 still hold their loaded values.
    EXPECT_EQ(0u, OperationsAction6Table.getSize());
    EXPECT_EQ(0u, OperationsAction1Table.getSize());
    EXPECT_EQ(0u, FightExpTable.getSize());
    EXPECT_EQ(0u, FightCoppersTable.getSize());
    EXPECT_TRUE(DaysRewardTable.isEmpty());
    EXPECT_EQ(3, OperationsAction5Table["visittimes"].getInt());
    EXPECT_EQ(2u, OperationsAction4Table["actiontime"].getArray().getSize());
}

}  // namespace
