/*
 * Checks how VIP levels and VIP functions are read from XML and how a function is traced to the
 * level that opens it. VipTable is an array in file order, VipFunTable is looked up by function
 * key, and getVipLevelForFunction searches the levels. Data has to be in place before
 * loadVipTables, and the lookup needs a filled VipTable; one test fills that by hand. Both tables
 * are global, hence the registered reset.
 */
#include "data/VipTables.h"

#include <gtest/gtest.h>

#include "data/VipFunctionLevel.h"
#include "tests/data/TableTestSupport.h"
#include "tests/support/SingletonResets.h"

namespace {

TIDE_TEST_RESET(vipTables)
{
    clearVipTables();
}

using VipTablesTest = tide::test::TableTest;

// The exp text is built around the number, so level 1 gets "0100". That leading zero and the one
// in "060" would be lost if the loader turned these values into numbers. functionKeys and awards
// are put in as raw XML.
std::string vipLevel(const std::string& number, const std::string& functionKeys, const std::string& awards)
{
    return "<vip><lvnumber>" + number + "</lvnumber><exp>0" + number + "00</exp><fun_key>" + functionKeys +
           "</fun_key><show_cost>120</show_cost><cost><type>gold</type><key>gold</key><num>060</num></cost>"
           "<awards>" +
           awards + "</awards></vip>";
}

TEST_F(VipTablesTest, LevelsAreKeptInFileOrderAsTexts)
{
    writeShipped("vip.xml", "<vip_list>" + vipLevel("0", "", "") +
                                vipLevel("1", "<key>vip_skip</key><other>vip_at_aid</other>",
                                         "<award><type>copper</type><key>copper</key><num>10000</num></award>") +
                                vipLevel("1", "<key>vip_skip</key>", "") + "</vip_list>");
    loadVipTables();

    ASSERT_EQ(3u, VipTable.getSize());
    JsonCore::Value first = VipTable[0];
    EXPECT_EQ("0", first["lvnumber"].getString());
    // With no function keys the member is still an array, merely empty, so callers can walk it
    // without testing for null.
    EXPECT_EQ(JsonCore::kArray, first["fun_key"].getType());
    EXPECT_TRUE(first["fun_key"].getArray().isEmpty());
    EXPECT_TRUE(first["awards"].getArray().isEmpty());

    JsonCore::Value second = VipTable[1];
    EXPECT_EQ("0100", second["exp"].getString());
    EXPECT_EQ("120", second["show_cost"].getString());
    EXPECT_EQ("060", second["cost"]["num"].getString());
    const JsonCore::Array& functions = second["fun_key"].getArray();
    ASSERT_EQ(2u, functions.getSize());
    // The second function stands in an element called other, not key: the children of fun_key are
    // taken whatever their name.
    EXPECT_EQ("vip_at_aid", functions[1].getString());
    EXPECT_EQ("10000", second["awards"].getArray()[0].getObject().find("num")->second.getString());
    // Equal levels are not merged.
    EXPECT_EQ("1", VipTable[2]["lvnumber"].getString());
}

TEST_F(VipTablesTest, FunctionsAreKeyedAndARepeatedKeyReplacesTheEarlierOne)
{
    writeShipped("vip_fun.xml",
                 "<vip_fun><fun><key>vip_skip</key><desc>@a</desc><type>1</type><var>1</var></fun>"
                 "<fun><key>vip_at_aid</key><desc>@b</desc><type>1</type><var>1</var></fun>"
                 "<fun><key>vip_skip</key><desc>@c</desc><type>2</type><var>3</var></fun></vip_fun>");
    loadVipTables();
    // Three elements with two different keys leave two entries. For vip_skip both desc and var
    // come from the last element.
    ASSERT_EQ(2u, VipFunTable.getSize());
    EXPECT_EQ("@c", VipFunTable["vip_skip"]["desc"].getString());
    EXPECT_EQ("3", VipFunTable["vip_skip"]["var"].getString());
    EXPECT_EQ("vip_at_aid", VipFunTable["vip_at_aid"]["key"].getString());
}

TEST_F(VipTablesTest, TheVipLevelOfAFunctionIsTheFirstLevelThatListsIt)
{
    useFixtureData();
    // Before loading, the answer is 0, the same as for an unknown or empty key in the cases below.
    EXPECT_EQ(0, getVipLevelForFunction("vip_skip")) << "nothing loaded yet";
    loadVipTables();
    struct Case {
        const char* key;
        int level;
    };
    for (const Case& c : {Case{"vip_skip", 1}, Case{"vip_at_aid", 2}, Case{"vip_evo_4", 2}, Case{"vip_at_smithy", 3},
                          Case{"vip_skip_all_10", 3}, Case{"vip_unknown", 0}, Case{"", 0}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.level, getVipLevelForFunction(c.key));
    }
}

TEST_F(VipTablesTest, LookingUpAFunctionDoesNotChangeTheTable)
{
    // A level without a function list (built by hand; the loader always gives one).
    JsonCore::Object bare;
    bare["lvnumber"] = JsonCore::Value("0");
    JsonCore::Object opening;
    JsonCore::Array functions;
    functions.pushBack(JsonCore::Value("vip_skip"));
    opening["fun_key"] = JsonCore::Value(functions);
    VipTable.pushBack(JsonCore::Value(bare));
    VipTable.pushBack(JsonCore::Value(opening));

    // The second entry has no lvnumber, yet the answer is 1: the level is the position of the
    // entry in VipTable, not the number written in it. Reordering the levels would therefore
    // change the answers.
    EXPECT_EQ(1, getVipLevelForFunction("vip_skip"));
    EXPECT_EQ(0, getVipLevelForFunction("vip_missing"));
    // The bare entry still has lvnumber as its one member, so searching it for fun_key has not
    // added an empty one.
    EXPECT_EQ(1u, VipTable[0].getObject().getSize());
    EXPECT_EQ(2u, VipTable.getSize());
}

}  // namespace
