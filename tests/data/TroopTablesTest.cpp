/*
 * Loads the troop tables from the fixture data or from small XML texts and checks what ends up in
 * TroopTable, TroopInitialTable, TroopLvupTable and TroopListTable. Each test puts its data in
 * place first, calls loadTroopTables once and then reads the global tables. The tables outlive a
 * single test, so a reset is registered to empty them. TroopTable needs particular care, since one
 * row can sit under two entries and loading can displace rows entered earlier.
 */
#include "data/TroopTables.h"

#include <gtest/gtest.h>

#include "data/TableStore.h"
#include "tests/data/TableTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SingletonResets.h"

namespace {

TIDE_TEST_RESET(troopTables)
{
    clearTroopTables();
    // clearTroopTables leaves the rows of TroopTable in place, as the purge test below shows, so
    // the reset has to clear that table itself. Without this line, rows of one test could still be
    // found in the next.
    TroopTable.clear();
}

using TroopTablesTest = tide::test::TableTest;
using tide::test::texts;

// The texts go into the XML unescaped, so callers must pass valid XML. Further elements go whole
// into more, for example "<scale>0.3</scale>", and land after the name.
std::string troopXml(const std::string& index, const std::string& key, const std::string& name,
                     const std::string& more = "")
{
    return "<troop><index>" + index + "</index><key>" + key + "</key><name>" + name + "</name>" + more + "</troop>";
}

TEST_F(TroopTablesTest, TheFixtureTroopsReadEveryField)
{
    useFixtureData();
    // The capture has to exist before the load, or the messages of the load would be missed.
    tide::test::LogCapture log;
    loadTroopTables();
    EXPECT_EQ("", log.text());  // no missing file, root or element is reported

    EXPECT_EQ((std::vector<std::string>{"10101", "20101"}), texts(TroopInitialTable));
    // The row is looked up by its key, 10102, while its index is 2. Both are kept as texts; rank,
    // type1, formation and the attack, defence and speed values are numbers.
    TroopRow* troop = TroopTable.find("10102");
    ASSERT_NE(nullptr, troop);
    EXPECT_EQ("2", troop->index);
    EXPECT_EQ("@troop_name_102", troop->name);
    EXPECT_EQ("@troop_desc_102", troop->desc);
    EXPECT_EQ(2, troop->rank);
    EXPECT_EQ(1, troop->type1);
    EXPECT_EQ(32, troop->troop_atk);
    EXPECT_EQ(18, troop->troop_def);
    EXPECT_EQ(9, troop->troop_spd);
    EXPECT_EQ("troop_skill_charge", troop->troop_skill);
    EXPECT_EQ(1, troop->formation);
    EXPECT_EQ("troop_102.png", troop->pic);
    EXPECT_EQ("troop_102_big.png", troop->troop_png);
    EXPECT_EQ("troop_102.plist", troop->sprites);
    EXPECT_EQ("troop_102.hanims", troop->hanims);
    EXPECT_EQ("10101", troop->beforeid_client);
    EXPECT_EQ("10103", troop->nextid1_client);
    EXPECT_EQ("10104", troop->nextid2_client);
    // Without a third successor the member is an empty text, so readers test for empty.
    EXPECT_EQ("", troop->nextid3_client);
    EXPECT_EQ("item_troop_2", troop->titem);
    EXPECT_EQ("sword_hit.mp3", troop->attack_sound);
    EXPECT_EQ("sword_miss.mp3", troop->unattack_sound);
    EXPECT_EQ("soldier_die.mp3", troop->die_sound);
    EXPECT_FLOAT_EQ(1.1f, troop->scale);
}

TEST_F(TroopTablesTest, EachRowIsFoundUnderItsKeyAndItsIndex)
{
    writeShipped("troop.xml", "<troops><initial_troop><id>1,,2,</id></initial_troop>" + troopXml("1", "101", "a") +
                                  troopXml("5", "5", "same", "<scale>0.3</scale>") + "</troops>");
    loadTroopTables();
    // The list "1,,2," gives three texts: the gap between the two commas is kept as an empty one,
    // but the comma at the end adds nothing.
    EXPECT_EQ((std::vector<std::string>{"1", "", "2"}), texts(TroopInitialTable));
    // Key "101" and index "1" share one row; index equal to key gives one entry.
    EXPECT_EQ(3u, TroopTable.size());
    ASSERT_NE(nullptr, TroopTable.find("101"));
    // Pointers are compared here, not contents: both lookups must lead to the same row object, so
    // a change made through one is seen through the other.
    EXPECT_EQ(TroopTable.find("101"), TroopTable.find("1"));
    EXPECT_EQ("same", TroopTable.find("5")->name);
    EXPECT_EQ(0.3f, TroopTable.find("5")->scale);
    EXPECT_EQ(nullptr, TroopTable.find("missing"));
    // Asked after the failed find above, this also shows that looking for a missing key adds no
    // entry.
    EXPECT_FALSE(TroopTable.contains("missing"));
}

TEST_F(TroopTablesTest, ARowEnteredLaterWinsASharedEntryAndEveryRowIsFreedOnce)
{
    // Row b's key is row a's index: b wins "2"; a stays under "a". Row c displaces a entirely.
    writeShipped("troop.xml", "<troops>" + troopXml("2", "a", "first") + troopXml("b", "2", "second") +
                                  troopXml("2", "a", "third") + "</troops>");
    // Row one enters "a" and "2". Row two takes "2" over and adds "b". Row three takes both "a"
    // and "2", so row one has no entry left, while row two lives on under "b" alone. That leaves
    // the three entries a, 2 and b for two rows.
    loadTroopTables();
    ASSERT_EQ(3u, TroopTable.size());
    EXPECT_EQ("third", TroopTable.find("a")->name);
    EXPECT_EQ("third", TroopTable.find("2")->name);
    EXPECT_EQ("second", TroopTable.find("b")->name);
    // The sanitizer build proves no row is freed twice and none leaks.
    TroopTable.clear();
    EXPECT_TRUE(TroopTable.empty());
}

TEST_F(TroopTablesTest, ThePurgeKeepsTheTroopRowsAndEmptiesTheRest)
{
    useFixtureData();
    loadTroopTables();
    clearTroopTables();
    EXPECT_TRUE(TroopInitialTable.isEmpty());
    EXPECT_EQ(0u, TroopLvupTable.getSize());
    EXPECT_EQ(0u, TroopListTable.getSize());
    // The size counts entries, not rows: a troop whose key and index differ, such as 10101 with
    // index 1, takes two.
    EXPECT_EQ(6u, TroopTable.size());
    ASSERT_NE(nullptr, TroopTable.find("1"));
    EXPECT_EQ("10101", TroopTable.find("1")->key);
}

TEST_F(TroopTablesTest, TrainingEntriesShareTheConfigListsAndCarryOptionalMembersForward)
{
    useFixtureData();
    loadTroopTables();
    ASSERT_EQ(3u, TroopLvupTable.getSize());

    JsonCore::Value first = TroopLvupTable["10101"];
    EXPECT_EQ("10101", first["key"].getString());
    EXPECT_EQ(10, first["maxlv"].getInt());
    EXPECT_EQ(3, first["attackplus"].getInt());
    // The type is checked as well as the value, so that the entry must hold an integer and not a
    // text.
    EXPECT_TRUE(first["speedplus"].isInteger());
    EXPECT_EQ(0, first["speedplus"].getInt());
    EXPECT_EQ(2, first["upgradenum"].getInt());
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), texts(first["upgradecardnum"].getArray()));
    EXPECT_EQ((std::vector<std::string>{"1", "1", "2"}), texts(first["upgradescrollnum"].getArray()));
    EXPECT_EQ("copper", first["upgradecardnumtype"].getString());
    const JsonCore::Object& firstMembers = TroopLvupTable["10101"].getObject();
    // Nothing comes before the first row that could be carried forward, so its empty optional
    // members are left out altogether. Looking with find tells a missing member from one that is
    // there but empty.
    EXPECT_EQ(firstMembers.getEnd(), firstMembers.find("upgradecard"));
    EXPECT_EQ(firstMembers.getEnd(), firstMembers.find("upgradescroll"));
    EXPECT_EQ(firstMembers.getEnd(), firstMembers.find("op_next_lv"));

    JsonCore::Value second = TroopLvupTable["10102"];
    EXPECT_EQ("card_1001", second["upgradecard"].getString());
    EXPECT_EQ(10, second["op_next_lv"].getInt());

    // Empty optional members carry the last row's; empty gains read 0.
    JsonCore::Value third = TroopLvupTable["20101"];
    // These are the values checked for 10102 just above, so the order of rows in the file matters:
    // standing first, this row would have no such members, just as 10101 has none.
    EXPECT_EQ("card_1001", third["upgradecard"].getString());
    EXPECT_EQ("item_scroll_1", third["upgradescroll"].getString());
    EXPECT_EQ(10, third["op_next_lv"].getInt());
    EXPECT_TRUE(third["attackplus"].isInteger());
    EXPECT_EQ(0, third["attackplus"].getInt());
    EXPECT_EQ(0, third["upgradenum"].getInt());
}

TEST_F(TroopTablesTest, PromotionPathsListTheirTroopsInOrderAndSkipUntypedCosts)
{
    useFixtureData();
    loadTroopTables();
    ASSERT_EQ(2u, TroopListTable.getSize());
    JsonCore::Value path = TroopListTable["path_1"];
    EXPECT_EQ("path_1", path["key"].getString());
    // troop_list is an object looked up by troop, so the order of the path is kept separately in
    // troop_sort_list.
    EXPECT_EQ((std::vector<std::string>{"10101", "10102"}), texts(path["troop_sort_list"].getArray()));

    JsonCore::Value node = path["troop_list"]["10101"];
    EXPECT_EQ("10101", node["troop"].getString());
    EXPECT_EQ("10102", node["next_troop"].getString());
    const JsonCore::Array& costs = node["cost_list"].getArray();
    ASSERT_EQ(2u, costs.getSize());
    JsonCore::Value item = costs[1];
    EXPECT_EQ("item", item["type"].getString());
    EXPECT_EQ("item_troop_1", item["key"].getString());
    EXPECT_EQ(5, item["num"].getInt());

    JsonCore::Value last = path["troop_list"]["10102"];
    const JsonCore::Object& lastMembers = path["troop_list"]["10102"].getObject();
    // The end of a path has no next_troop member at all, whereas its cost_list is still present as
    // an empty array. A reader must test for the first but can walk the second directly.
    EXPECT_EQ(lastMembers.getEnd(), lastMembers.find("next_troop"));
    EXPECT_TRUE(last["cost_list"].getArray().isEmpty());
}

TEST_F(TroopTablesTest, ARepeatedNodeReplacesTheFirstButIsListedTwice)
{
    writeShipped("troop_list.xml",
                 "<troop_lists><troop_list><key>p</key><up_list>"
                 "<node><troop>1</troop><next_troop>2</next_troop></node>"
                 "<node><troop>1</troop><next_troop>3</next_troop></node>"
                 "</up_list></troop_list></troop_lists>");
    loadTroopTables();
    JsonCore::Value path = TroopListTable["p"];
    // Both nodes name troop 1. The sorted list gets an entry for each, while the object keeps one
    // node, the later, so walking the list meets the node leading to 3 twice.
    EXPECT_EQ((std::vector<std::string>{"1", "1"}), texts(path["troop_sort_list"].getArray()));
    EXPECT_EQ(1u, path["troop_list"].getObject().getSize());
    EXPECT_EQ("3", path["troop_list"]["1"]["next_troop"].getString());
}

}  // namespace
