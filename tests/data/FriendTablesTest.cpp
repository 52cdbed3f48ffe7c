/*
 * Checks the tables loaded from friend.xml, friend_boss.xml and ally.xml. A test either writes its
 * own small XML or switches to the fixture data, then calls loadFriendTables() once and reads the
 * global tables member by member. Much of the checking is about type: friend and ally counts stay
 * text, while the boss config and its show_award count become integers. clearFriendTables() is
 * registered as a reset step, since the tables are shared between tests.
 */
#include "data/FriendTables.h"

#include <gtest/gtest.h>

#include "tests/data/TableTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SingletonResets.h"

namespace {

TIDE_TEST_RESET(friendTables)
{
    clearFriendTables();
}

using FriendTablesTest = tide::test::TableTest;

// The leading zero shows whether the count was kept as text ("020") or converted, which would lose
// the zero.
const char* const kAward = "<award><type>honor</type><key>honor</key><num>020</num></award>";

TEST_F(FriendTablesTest, FriendRulesKeepTextsAndAwardsAndTheLastTopLevelRecordWins)
{
    std::string rules = std::string("<friend><max_friend>50</max_friend><match><max_match>5</max_match>") +
                        "<win_award>" + kAward + "</win_award><loss_award><award><type>honor</type>" +
                        "<key>honor</key><num>5</num></award></loss_award></match><aid><max_aid>10</max_aid>" +
                        "<award><type>copper</type><key>copper</key><num>500</num></award>" +
                        "<cost><type>energy</type><key>energy</key><num>02</num></cost></aid></friend>";
    // Two <friend> elements stand side by side at the top level. The second must win, so
    // max_friend reads 50 and not 1.
    writeShipped("friend.xml", "<friend><max_friend>1</max_friend></friend>" + rules);
    loadFriendTables();

    // The whole file gives one entry, stored under the name friend.
    ASSERT_EQ(1u, FriendTable.getSize());
    JsonCore::Value& friendRules = FriendTable["friend"];
    EXPECT_EQ("50", friendRules["max_friend"].getString());
    // max_match is nested in <match> in the file but sits directly in the friend record; max_aid
    // is lifted out of <aid> in the same way.
    EXPECT_EQ("5", friendRules["max_match"].getString());
    EXPECT_EQ("10", friendRules["max_aid"].getString());
    EXPECT_EQ("020", friendRules["win_award"]["num"].getString());
    EXPECT_EQ("5", friendRules["loss_award"]["num"].getString());
    // The award and cost members come from inside <aid>, while the two match awards keep their own
    // names.
    EXPECT_EQ("copper", friendRules["award"]["type"].getString());
    EXPECT_EQ("02", friendRules["cost"]["num"].getString());
    EXPECT_EQ("energy", friendRules["cost"]["key"].getString());
}

TEST_F(FriendTablesTest, AFriendFileWithoutAFriendElementLeavesTheTableEmpty)
{
    // Well-formed XML with the wrong root: the load must leave the table empty and name the
    // expected element in the log.
    writeShipped("friend.xml", "<rules><max_friend>50</max_friend></rules>");
    tide::test::LogCapture log;
    loadFriendTables();
    EXPECT_EQ(0u, FriendTable.getSize());
    EXPECT_TRUE(log.contains("table file data/friend.xml has no root element <friend>")) << log.text();
}

TEST_F(FriendTablesTest, SeaMonstersAreKeyedByTheirKeyWithIntegerConfigAndShowAwardNum)
{
    // The config holds awkward numbers: 10x must read as 10 from its leading digits, and none,
    // which has no digits, as 0. The list has two rows keyed kraken, one of them a <monster>, and
    // one row with no key.
    writeShipped(
        "friend_boss.xml",
        "<friend_boss><config><triple_cost>20</triple_cost><rate_add>10x</rate_add>"
        "<award_cycle>86400</award_cycle><award_area>none</award_area></config><boss_list>"
        "<boss><key>kraken</key><card_key>card_kraken</card_key><show_award><type>item</type>"
        "<key>part_1</key><num>02</num></show_award><show_bg>bg1.png</show_bg><fight_bg>f1.png</fight_bg></boss>"
        "<boss><card_key>card_lost</card_key></boss>"
        "<monster><key>kraken</key><card_key>card_kraken_2</card_key><fight_bg>f2.png</fight_bg></monster>"
        "</boss_list></friend_boss>");
    tide::test::LogCapture log;
    loadFriendTables();

    JsonCore::Value& config = FriendBossTable["config"];
    EXPECT_EQ(20, config["triple_cost"].getInt());
    EXPECT_EQ(10, config["rate_add"].getInt());
    EXPECT_EQ(86400, config["award_cycle"].getInt());
    // The type is checked as well as the value, because getInt() also gives 0 for a text value; 0
    // alone would not show that the text was converted.
    EXPECT_TRUE(config["award_area"].isInteger());
    EXPECT_EQ(0, config["award_area"].getInt());

    // The later row with the same key (whatever its element name) replaces the first.
    const JsonCore::Object& bosses = FriendBossTable["boss_list"].getObject();
    // Three rows shrink to one entry: one has no key and two share kraken.
    ASSERT_EQ(1u, bosses.getSize());
    JsonCore::Value kraken = bosses.find("kraken")->second;
    EXPECT_EQ("card_kraken_2", kraken["card_key"].getString());
    EXPECT_EQ("f2.png", kraken["fight_bg"].getString());
    // The winning row has no <show_award> at all, yet its count must still be an integer.
    EXPECT_TRUE(kraken["show_award"]["num"].isInteger());
    // The key is only the name of the entry and is not repeated inside the row.
    EXPECT_TRUE(kraken.getObject().find("key") == kraken.getObject().getEnd());
    EXPECT_TRUE(log.contains("friend_boss.xml: a <boss> row has no <key> text; skipped")) << log.text();
}

TEST_F(FriendTablesTest, SeaMonsterShowAwardNumIsAnIntegerFromTheFixture)
{
    // Reads the fixture data files here, so the expected values below depend on their content.
    useFixtureData();
    loadFriendTables();
    JsonCore::Value& award = FriendBossTable["boss_list"]["boss_kraken"]["show_award"];
    EXPECT_EQ("part_anchor_1", award["key"].getString());
    EXPECT_EQ(2, award["num"].getInt());
    EXPECT_EQ(3, FriendBossTable["config"]["award_area"].getInt());
}

TEST_F(FriendTablesTest, AllyListsKeepFileOrderAndAnEmptyListGivesAnEmptyArray)
{
    // Two ally_num rows test the order, one lv_award tests the nested award, and vip_awards has no
    // children.
    writeShipped("ally.xml",
                 "<ally><num_config><ally_num><index>1</index><vip_lv>0</vip_lv></ally_num>"
                 "<ally_num><index>2</index><vip_lv>3</vip_lv></ally_num></num_config>"
                 "<lv_awards><lv_award><index>1</index><unlocklv>10</unlocklv><award><type>copper</type>"
                 "<key>copper</key><num>2000</num></award></lv_award></lv_awards>"
                 "<vip_awards></vip_awards></ally>");
    loadFriendTables();

    const JsonCore::Array& counts = AllyTable["num_config"].getArray();
    ASSERT_EQ(2u, counts.getSize());
    // Position 1 is the second row of the file, whose vip_lv is 3; these numbers stay text.
    EXPECT_EQ("3", counts[1].getObject().find("vip_lv")->second.getString());
    JsonCore::Value levelAward = AllyTable["lv_awards"].getArray()[0];
    EXPECT_EQ("10", levelAward["unlocklv"].getString());
    EXPECT_EQ("2000", levelAward["award"]["num"].getString());
    // An element without children must still give an array, so the type is checked before the
    // emptiness.
    EXPECT_EQ(JsonCore::kArray, AllyTable["vip_awards"].getType());
    EXPECT_TRUE(AllyTable["vip_awards"].getArray().isEmpty());
}

}  // namespace
