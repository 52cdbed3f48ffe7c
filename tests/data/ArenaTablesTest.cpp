/*
 * Checks how the arena configuration, the arenas themselves and the award ladders are read from
 * XML into ArenaConfigTable and ArenaAwardTable. A test writes its input, calls loadArenaTables
 * and compares whole subtrees as JSON text, which pins the members present as well as the
 * difference between numbers and text. Both tables are globals, so a test that loads twice clears
 * them in between.
 */
#include "data/ArenaTables.h"

#include <gtest/gtest.h>

#include "tests/data/JsonText.h"
#include "tests/data/TableTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SingletonResets.h"

namespace {

using tide::test::jsonText;

// ArenaConfigTable and ArenaAwardTable keep their contents after a load, so they have to be
// emptied before other rows can be judged on their own.
TIDE_TEST_RESET(arenaTables)
{
    clearArenaTables();
}

class ArenaTablesTest : public tide::test::TableTest {
protected:
    // Adds the root element, so the tests pass only arena_award rows; several rows may be joined
    // in one string.
    void writeAwards(const std::string& rows)
    {
        writeShipped("arena_award.xml", "<arena_awards>" + rows + "</arena_awards>");
    }
};

TEST_F(ArenaTablesTest, ConfigKeepsCostsAsIntegersAndEnergyAsText)
{
    useFixtureData();
    loadArenaTables();
    // Members appear sorted by name, not in file order, so the expected text must be sorted too.
    // Unquoted numbers are integers, while the quoted energy values stay text.
    EXPECT_EQ(R"({"clear_cd_cost":5,"energy":{"energy_num":"5","max_energy":"10","unit_price":"20"},)"
              R"("op_arenas":{"arena_1":1,"arena_2":2},"rivallist_cost":10})",
              jsonText(ArenaConfigTable["config"]));
}

TEST_F(ArenaTablesTest, OpArenasWithoutRowsIsAnEmptyObjectAndARepeatedKeyKeepsTheLaterOrder)
{
    writeShipped("arena_config.xml", "<config><rivallist_cost>1</rivallist_cost><op_arenas/></config>");
    loadArenaTables();
    EXPECT_EQ("{}", jsonText(ArenaConfigTable["config"]["op_arenas"]));

    // Without this the second load would run on top of the first result, and the check below could
    // not show that both values came from one file.
    clearArenaTables();
    writeShipped("arena_config.xml",
                 "<config><op_arenas><op_arena><arena_key>a</arena_key><order>1</order></op_arena>"
                 "<op_arena><arena_key>a</arena_key><order>4</order></op_arena></op_arenas></config>");
    loadArenaTables();
    EXPECT_EQ(R"({"a":4})", jsonText(ArenaConfigTable["config"]["op_arenas"]));
}

TEST_F(ArenaTablesTest, ArenasHoldBanListsAsKeySetsOnlyWhenGiven)
{
    // Each arena covers a different form of the ban lists: a1 has an empty bankey and a filled
    // banquality, a2 the reverse with a self-closed element, and a3 a list with an empty piece in
    // the middle.
    writeShipped("arena.xml", R"(<arenas>
        <arena><key>a1</key><icon>i.png</icon><name>@n</name><desc1>@d1</desc1><desc2>@d2</desc2>
          <unlocklv>10</unlocklv><group_key>g1</group_key><win>20</win><loss>5</loss><win_cd>300</win_cd>
          <loss_cd>600</loss_cd><bankey></bankey><banquality>4,5</banquality></arena>
        <arena><key>a2</key><bankey>card_1,card_2,card_3</bankey><banquality/></arena>
        <arena><key>a3</key><bankey>x,,y</bankey><banquality></banquality></arena>
    </arenas>)");
    loadArenaTables();

    EXPECT_EQ(R"({"banquality":{"4":0,"5":0},"desc1":"@d1","desc2":"@d2","group_key":"g1","icon":"i.png",)"
              R"("key":"a1","loss":5,"loss_cd":600,"name":"@n","unlocklv":10,"win":20,"win_cd":300})",
              jsonText(ArenaConfigTable["arenas"]["a1"]));
    // A list turns into an object whose keys are the pieces and whose values are all 0, so a ban
    // is tested by looking up a key.
    EXPECT_EQ(R"({"card_1":0,"card_2":0,"card_3":0})", jsonText(ArenaConfigTable["arenas"]["a2"]["bankey"]));
    EXPECT_TRUE(ArenaConfigTable["arenas"]["a2"].getObject().find("banquality") ==
                ArenaConfigTable["arenas"]["a2"].getObject().getEnd());
    // The pieces of "x,,y" are x, the empty text and y, so the empty text becomes a key as well
    // and sorts first.
    EXPECT_EQ(R"({"":0,"x":0,"y":0})", jsonText(ArenaConfigTable["arenas"]["a3"]["bankey"]));
}

TEST_F(ArenaTablesTest, AwardLaddersSplitTheirLimitsAndKeepAwardNumbersAsText)
{
    // The first piece is the upper limit and the second the lower: "10,1" gives upper 10 and lower
    // 1. A third piece such as 99 is ignored, and the empty first piece of ",5" reads as 0.
    writeAwards(R"(<arena_award><key>g1</key>
        <daily_award>
          <group><daily_limits>10,1</daily_limits><awards_key>d1</awards_key><index>1</index>
            <awards><award><type>resource</type><key>gold</key><num>50</num></award></awards></group>
          <group><daily_limits>20,11,99</daily_limits><awards_key>d2</awards_key><index>2</index><awards/></group>
        </daily_award>
        <top_award>
          <group><desc>@top</desc><top_limits>,5</top_limits><awards_key>t1</awards_key><index>1</index><awards/></group>
        </top_award>
    </arena_award>)");
    loadArenaTables();

    EXPECT_EQ(R"({"daily_award":[)"
              R"({"awards":[{"key":"gold","num":"50","type":"resource"}],"awards_key":"d1","index":"1",)"
              R"("lower_daily_limit":1,"upper_daily_limit":10},)"
              R"({"awards":[],"awards_key":"d2","index":"2","lower_daily_limit":11,"upper_daily_limit":20}],)"
              R"("top_award":[{"awards":[],"awards_key":"t1","desc":"@top","index":"1","lower_top_limit":5,)"
              R"("upper_top_limit":0}]})",
              jsonText(ArenaAwardTable["g1"]));
}

TEST_F(ArenaTablesTest, ALimitsTextWithOnePieceIsLoggedAndTheMissingLimitReadsZero)
{
    writeAwards(R"(<arena_award><key>g1</key>
        <daily_award><group><daily_limits>7</daily_limits><awards_key>d1</awards_key><index>1</index>
          <awards/></group></daily_award><top_award/></arena_award>)");
    tide::test::LogCapture log;
    loadArenaTables();
    EXPECT_TRUE(log.contains("arena_award.xml award g1: limits \"7\" need two comma-separated numbers")) << log.text();
    // The single piece 7 fills the upper limit and the lower one reads 0, so the group is kept
    // despite the log line. The index is written 0u because a plain 0 is also a null pointer
    // constant, and values are indexed by text too.
    EXPECT_EQ(7, ArenaAwardTable["g1"]["daily_award"][0u]["upper_daily_limit"].getInt());
    EXPECT_EQ(0, ArenaAwardTable["g1"]["daily_award"][0u]["lower_daily_limit"].getInt());
    EXPECT_EQ("[]", jsonText(ArenaAwardTable["g1"]["top_award"]));
}

TEST_F(ArenaTablesTest, ASecondAwardRowWithTheSameKeyReplacesBothLadders)
{
    // The second g1 row has two empty ladders. Had the rows been merged, the old groups would
    // still show, so two empty arrays prove that the entry is replaced as a whole.
    writeAwards(R"(<arena_award><key>g1</key>
        <daily_award><group><daily_limits>1,1</daily_limits><awards_key>old</awards_key><index>1</index><awards/></group></daily_award>
        <top_award><group><desc>old</desc><top_limits>1,1</top_limits><awards_key>old</awards_key><index>1</index><awards/></group></top_award>
      </arena_award>
      <arena_award><key>g1</key><daily_award/><top_award/></arena_award>)");
    loadArenaTables();
    EXPECT_EQ(R"({"daily_award":[],"top_award":[]})", jsonText(ArenaAwardTable["g1"]));
}

}  // namespace
