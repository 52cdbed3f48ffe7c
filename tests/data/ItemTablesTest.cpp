/*
 * Checks the tables built from the item, unlock and combination XML files. Rows from several item
 * files, such as equipment, packs and scrolls, meet in the one ItemTable, so the tests look at
 * which columns a row has as well as at their values. One loadItemTables() call fills these tables
 * and the unlock and combination tables too. Input is either written by the test or taken from the
 * fixture data, and clearItemTables() is registered as a reset step.
 */
#include "data/ItemTables.h"

#include <gtest/gtest.h>

#include "data/ItemUnlockTables.h"
#include "tests/data/TableTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SingletonResets.h"

namespace {

TIDE_TEST_RESET(itemTables)
{
    clearItemTables();
}

using ItemTablesTest = tide::test::TableTest;

// Looks the name up with find(), so that an absent member and one holding an empty text are told
// apart. The row must hold an object.
bool hasMember(JsonCore::Value& row, const char* name)
{
    return row.getObject().find(name) != row.getObject().getEnd();
}

// Builds one complete equipment row in which only the key and the skill list vary. Both go into
// the XML unescaped, so they must not contain markup characters. The item_type is written 01 to
// show its conversion to 1, and skilldesc is left empty to test that empty lists are dropped.
std::string equipment(const std::string& key, const std::string& skill)
{
    return "<equipment><key>" + key +
           "</key><name>@n</name><desc>@d</desc><icon>e.png</icon>"
           "<item_type>01</item_type><type>2</type><quality>4</quality><stack>1</stack><value>1500</value>"
           "<require_level>20</require_level><max_lv>40</max_lv><property>defense</property>"
           "<provalue>90</provalue><upgrade>15</upgrade><extra>hp</extra><extra_num>300</extra_num>"
           "<skill>" +
           skill +
           "</skill><skilldesc></skilldesc><basic_cost>800</basic_cost>"
           "<update_cost>200</update_cost></equipment>";
}

TEST_F(ItemTablesTest, ResourcesHaveAnIntegerQualityAndTextIcons)
{
    // The quality is written 03 and must become the integer 3.
    writeShipped("item_resources.xml",
                 "<resources><resource><key>gold</key><name>@g</name><desc>@gd</desc><quality>03</quality>"
                 "<icon>g.png</icon><iconx30>g30.png</iconx30><iconx50>g50.png</iconx50>"
                 "<iconx100>g100.png</iconx100></resource></resources>");
    loadItemTables();
    JsonCore::Value& gold = ItemResourcesTable["gold"];
    EXPECT_TRUE(gold["quality"].isInteger());
    EXPECT_EQ(3, gold["quality"].getInt());
    EXPECT_EQ("g30.png", gold["iconx30"].getString());
    EXPECT_EQ("g100.png", gold["iconx100"].getString());
    EXPECT_EQ("@gd", gold["desc"].getString());
}

TEST_F(ItemTablesTest, EquipmentListsArePresentOnlyWhenTheyHaveText)
{
    // e1 has an empty skill list; e2 has two skills followed by a trailing comma.
    writeShipped("item_equip.xml", "<equipments>" + equipment("e1", "") + equipment("e2", "s1,s2,") + "</equipments>");
    loadItemTables();

    JsonCore::Value& plain = ItemTable["e1"];
    EXPECT_FALSE(hasMember(plain, "skill"));
    EXPECT_FALSE(hasMember(plain, "skilldesc"));
    // Stops the test here if the list is missing, before its first element is read.
    ASSERT_TRUE(hasMember(plain, "extra"));
    // A single text without commas still becomes a list, here with hp as its one element.
    EXPECT_EQ("hp", plain["extra"].getArray()[0].getString());
    EXPECT_EQ(1, plain["item_type"].getInt());
    EXPECT_EQ(2, plain["type"].getInt());
    EXPECT_EQ("defense", plain["property"].getString());
    for (const char* field :
         {"quality", "stack", "value", "require_level", "max_lv", "provalue", "upgrade", "basic_cost", "update_cost"}) {
        // Names the column in a failure message, since the loop repeats the same check for nine of
        // them.
        SCOPED_TRACE(field);
        EXPECT_TRUE(plain[field].isInteger());
    }
    EXPECT_EQ(200, plain["update_cost"].getInt());

    const JsonCore::Array& skills = ItemTable["e2"]["skill"].getArray();
    // The comma after s2 must not add an empty third skill.
    ASSERT_EQ(2u, skills.getSize());
    EXPECT_EQ("s2", skills[1].getString());
}

TEST_F(ItemTablesTest, ALaterFileReplacesTheWholeRowOfASharedKey)
{
    // The same key goes into two files. Both exist before the load, and the row from the pack file
    // is the one expected to remain.
    writeShipped("item_equip.xml", "<equipments>" + equipment("shared", "s1") + "</equipments>");
    writeShipped("item_pack.xml",
                 "<packs><pack><key>shared</key><name>@p</name><desc>@pd</desc><icon>p.png</icon><quality>3</quality>"
                 "<item_type>5</item_type><value>0</value><require_level>1</require_level><stack>10</stack>"
                 "<wareroom_num>5</wareroom_num><bag_num>0</bag_num><pack_key></pack_key></pack></packs>");
    loadItemTables();
    JsonCore::Value& row = ItemTable["shared"];
    EXPECT_EQ(5, row["item_type"].getInt());
    EXPECT_EQ(5, row["wareroom_num"].getInt());
    // These columns are in the equipment row but not in the pack row. Finding one here would mean
    // that the two rows had been merged and not replaced.
    for (const char* equipmentOnly : {"type", "max_lv", "property", "skill", "extra", "basic_cost"}) {
        SCOPED_TRACE(equipmentOnly);
        EXPECT_FALSE(hasMember(row, equipmentOnly));
    }
    // A pack keeps an empty pack_key as a member, unlike the empty skill list of equipment, which
    // is left out.
    ASSERT_TRUE(hasMember(row, "pack_key"));
    EXPECT_EQ("", row["pack_key"].getString());
}

TEST_F(ItemTablesTest, PackKeysOfMaterialsAndPacks)
{
    useFixtureData();
    loadItemTables();
    // For a material the member is absent when it has nothing to name, while a pack such as
    // pack_starter has it with an empty text.
    EXPECT_FALSE(hasMember(ItemTable["material_iron"], "pack_key"));
    EXPECT_EQ("pack_pearl", ItemTable["material_pearl_key"]["pack_key"].getString());
    EXPECT_EQ("", ItemTable["pack_starter"]["pack_key"].getString());
    EXPECT_EQ("material_pearl_key", ItemTable["pack_pearl"]["pack_key"].getString());
    // Parts and scrolls carry the common columns only.
    EXPECT_EQ(3, ItemTable["part_anchor_1"]["item_type"].getInt());
    EXPECT_FALSE(hasMember(ItemTable["scroll_exp_1"], "require_level"));
}

TEST_F(ItemTablesTest, AnItemRowWithoutAKeyIsSkipped)
{
    // The first scroll has a name but no key, so nothing can index it; the second shows that
    // loading goes on after the skipped row.
    writeShipped("item_scroll.xml",
                 "<scrolls><scroll><name>@lost</name></scroll><scroll><key>s1</key></scroll></scrolls>");
    tide::test::LogCapture log;
    loadItemTables();
    EXPECT_EQ(1u, ItemTable.getSize());
    EXPECT_TRUE(log.contains("item_scroll.xml: a <scroll> row has no <key> text; skipped")) << log.text();
}

TEST_F(ItemTablesTest, UnlockCostsSitInTheRowAsTexts)
{
    // Cell 1 is listed twice, so its gold price must replace the copper one. The counts 05000 and
    // 030 have leading zeros that only text can keep.
    writeShipped("item_unlock.xml",
                 "<unlocks><unlock><itemcellnum>1</itemcellnum><cost><type>copper</type><key>copper</key>"
                 "<num>05000</num></cost></unlock><unlock><itemcellnum>1</itemcellnum><cost><type>gold</type>"
                 "<key>gold</key><num>20</num></cost></unlock></unlocks>");
    writeShipped("item_unlock_card.xml",
                 "<unlocks><cardcellnum_unlock><cardcellnum>2</cardcellnum><cost><type>cash</type><key>cash</key>"
                 "<num>030</num></cost></cardcellnum_unlock></unlocks>");
    loadItemTables();

    ASSERT_EQ(1u, ItemUnlockTable.getSize());
    JsonCore::Value& cell = ItemUnlockTable["1"];
    EXPECT_EQ("1", cell["itemcellnum"].getString());
    // The members of <cost> are lifted into the row itself, which is why no cost member may
    // remain.
    EXPECT_EQ("gold", cell["type"].getString());
    EXPECT_EQ("20", cell["num"].getString());
    EXPECT_FALSE(hasMember(cell, "cost"));

    // The card cells come from a second file and have a table of their own, but the cost is
    // flattened in the same way.
    JsonCore::Value& cardCell = ItemUnlockCardTable["2"];
    EXPECT_EQ("2", cardCell["cardcellnum"].getString());
    EXPECT_EQ("cash", cardCell["key"].getString());
    EXPECT_EQ("030", cardCell["num"].getString());
}

TEST_F(ItemTablesTest, CombinationsHaveIntegerCountsAndPartsByCostKey)
{
    // The first combination lists three parts, two of which cost p1. The second has a cost with
    // only a number and no parts at all.
    writeShipped("equip_combine.xml",
                 "<equip_combine><combine><equip_key>anchor</equip_key><equip_icon>a.png</equip_icon>"
                 "<part_num>3</part_num><cost><type>copper</type><key>copper</key><num>3000</num></cost><parts>"
                 "<part><icon>p1.png</icon><cost><type>item</type><key>p1</key><num>5</num></cost></part>"
                 "<part><icon>p2.png</icon><cost><type>item</type><key>p2</key><num>2</num></cost></part>"
                 "<part><icon>p1b.png</icon><cost><type>item</type><key>p1</key><num>7</num></cost></part>"
                 "</parts></combine>"
                 "<combine><equip_key>bare</equip_key><equip_icon>b.png</equip_icon><part_num>4</part_num>"
                 "<cost><num>10</num></cost><parts></parts></combine></equip_combine>");
    loadItemTables();

    JsonCore::Value& anchor = EquipCombineTable["anchor"];
    EXPECT_EQ(3, anchor["part_num"].getInt());
    // The combination's cost is flattened into its row, with the count as an integer here, not
    // text as in the unlock tables.
    EXPECT_EQ(3000, anchor["num"].getInt());
    EXPECT_EQ("a.png", anchor["equip_icon"].getString());
    // Parts are keyed by the key of their cost, so the second p1 replaces the first and two
    // entries remain, with 7 as the count for p1. The part_num of 3 is a column of its own and
    // does not follow this size.
    ASSERT_EQ(2u, anchor["parts"].getObject().getSize());
    JsonCore::Value& part = anchor["parts"]["p1"];
    EXPECT_EQ("p1b.png", part["icon"].getString());
    EXPECT_EQ("p1", part["key"].getString());
    EXPECT_EQ(7, part["num"].getInt());

    JsonCore::Value& bare = EquipCombineTable["bare"];
    // An empty <parts> must still give an object, not a null value.
    EXPECT_EQ(JsonCore::kObject, bare["parts"].getType());
    EXPECT_EQ(0u, bare["parts"].getObject().getSize());
    EXPECT_EQ(4, bare["part_num"].getInt());
}

}  // namespace
