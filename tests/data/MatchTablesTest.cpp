/*
 * Checks how match.xml, match_award.xml and match_shop.xml load into a settings object, an ordered
 * list of award groups and a shop keyed by goods. The tests write the XML, call loadMatchTables()
 * and compare either the JSON text of whole tables or single members. They also fix how the
 * comma-separated top_limits text splits into two numbers, and what remains when it is too short.
 * clearMatchTables() is registered as a reset step.
 */
#include "data/MatchTables.h"

#include <gtest/gtest.h>

#include "tests/data/JsonText.h"
#include "tests/data/TableTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SingletonResets.h"

namespace {

using tide::test::jsonText;

TIDE_TEST_RESET(matchTables)
{
    clearMatchTables();
}

class MatchTablesTest : public tide::test::TableTest {};

TEST_F(MatchTablesTest, SkipCostAwardGroupsAndShopHaveTheirShapes)
{
    writeShipped(
        "match.xml",
        "<config><skip_cd_cost><cost><type>resource</type><key>gold</key><num>10</num></cost></skip_cd_cost></config>");
    // Only the groups of the first <match_award> are taken, so the one with index 9 must not
    // appear. The second group has three limits, of which the third, 30, is ignored.
    writeShipped("match_award.xml", R"(<match_awards>
        <match_award>
          <group><desc>@r1</desc><top_limits>1,10</top_limits><awards_key>m1</awards_key><index>1</index>
            <awards><award><type>resource</type><key>honor</key><num>500</num></award></awards></group>
          <group><desc>@r2</desc><top_limits>11,20,30</top_limits><awards_key>m2</awards_key><index>2</index><awards/></group>
        </match_award>
        <match_award>
          <group><desc>ignored</desc><top_limits>1,1</top_limits><awards_key>x</awards_key><index>9</index><awards/></group>
        </match_award>
    </match_awards>)");
    // Both goods are keyed h1; the later, complete row replaces the first.
    writeShipped("match_shop.xml", R"(<match_shop>
        <shop><key>h1</key><name>old</name></shop>
        <shop><key>h1</key><name>@h1</name><desc>@d</desc><icon>i.png</icon><quality>3</quality><type>1</type>
          <times>5</times><award><type>item</type><key>scroll</key><num>1</num></award>
          <cost><type>resource</type><key>honor</key><num>200</num></cost></shop>
    </match_shop>)");
    loadMatchTables();

    EXPECT_EQ(R"({"skip_cd_cost":{"key":"gold","num":10,"type":"resource"}})", jsonText(MatchTable));
    // The first limit becomes upper_top_limit and the second lower_top_limit, so 1,10 gives upper
    // 1 and lower 10. Counts in the awards list stay text, unlike the skip cost above.
    EXPECT_EQ(R"([{"awards":[{"key":"honor","num":"500","type":"resource"}],"awards_key":"m1","desc":"@r1",)"
              R"("index":"1","lower_top_limit":10,"upper_top_limit":1},)"
              R"({"awards":[],"awards_key":"m2","desc":"@r2","index":"2","lower_top_limit":20,"upper_top_limit":11}])",
              jsonText(MatchAwardTable));
    EXPECT_EQ(
        R"({"h1":{"award":{"key":"scroll","num":1,"type":"item"},"cost":{"key":"honor","num":200,)"
        R"("type":"resource"},"desc":"@d","icon":"i.png","key":"h1","name":"@h1","quality":3,"times":5,"type":1}})",
        jsonText(MatchShopTable));
}

TEST_F(MatchTablesTest, AShortLimitsTextIsLoggedAndTheGroupKeptWithZero)
{
    // A single limit leaves the second number missing: the 3 is still used as the upper limit and
    // the lower one becomes 0.
    writeShipped("match_award.xml", R"(<match_awards><match_award>
        <group><desc>@r</desc><top_limits>3</top_limits><awards_key>m</awards_key><index>4</index><awards/></group>
    </match_award></match_awards>)");
    tide::test::LogCapture log;
    loadMatchTables();
    // The message names the group by its index text, 4, not by its position in the file.
    EXPECT_TRUE(log.contains("match_award.xml group 4: limits \"3\" need two comma-separated numbers")) << log.text();
    // Guards the two reads of element 0 below.
    ASSERT_EQ(1u, MatchAwardTable.getSize());
    EXPECT_EQ(3, MatchAwardTable[0]["upper_top_limit"].getInt());
    EXPECT_EQ(0, MatchAwardTable[0]["lower_top_limit"].getInt());
}

}  // namespace
