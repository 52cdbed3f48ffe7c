/*
 * Writes small shop files into the test's data folder, loads them through loadShopTables() and
 * checks the rows found in the three global tables. One test follows a row field by field, the
 * other checks which file fills which table, in what order the keys are walked and which row wins
 * when a key repeats. The tables outlive a test, so the reset hook empties them.
 */
#include "data/ShopTables.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/data/TableTestSupport.h"
#include "tests/support/SingletonResets.h"

namespace {

TIDE_TEST_RESET(shopTables)
{
    clearShopTables();
}

using ShopTablesTest = tide::test::TableTest;

// The texts are derived from the key, so key 1 gives the name "@n1" and the icon "i1.png" and a
// mixed-up row shows at once. The element name can be changed to test rows not called "shop".
std::string goods(const std::string& key, const std::string& unlockLevel, const std::string& desc2,
                  const char* element = "shop")
{
    return std::string("<") + element + "><unlocklevel>" + unlockLevel + "</unlocklevel><key>" + key +
           "</key><name>@n" + key + "</name><desc1>@d" + key + "</desc1><desc2>" + desc2 + "</desc2><icon>i" + key +
           ".png</icon><sale><award><type>item</type><key>scroll_exp_1</key>"
           "<num>007</num></award></sale><hot>1</hot><new>1</new><cost_type>2</cost_type>"
           "<price><cost><type>gold</type><key>gold</key><num>20</num></cost></price></" +
           element + ">";
}

template <typename Row>
std::vector<std::string> keysOf(const TableRowMap<Row>& table)
{
    std::vector<std::string> keys;
    for (const auto& entry : table) {
        keys.push_back(entry.first);
    }
    return keys;
}

TEST_F(ShopTablesTest, GoodsRowsReadEveryField)
{
    // Level "12abc" reads as its leading number 12, and "lv", which has none, as 0. An empty desc2
    // element counts as having no second description.
    writeShipped("shop_1.xml", "<shop1>" + goods("1", "12abc", "") + goods("2", "lv", "@limit") + "</shop1>");
    loadShopTables();

    Shop1Row* first = Shop1Table.find("1");
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(12, first->unlocklevel);
    EXPECT_EQ("1", first->key);
    EXPECT_EQ("@n1", first->name);
    EXPECT_EQ("@d1", first->desc1);
    EXPECT_FALSE(first->hasDesc2);
    EXPECT_EQ("", first->desc2);
    EXPECT_EQ("i1.png", first->icon);
    // The award's number stays text: as an integer, "007" would lose its zeros.
    EXPECT_EQ("007", first->sale["num"].getString());
    EXPECT_EQ("scroll_exp_1", first->sale["key"].getString());
    EXPECT_EQ(1, first->hot);
    EXPECT_EQ(1, first->newMark);
    EXPECT_EQ(2, first->cost_type);
    EXPECT_EQ("gold", first->price["type"].getString());
    EXPECT_EQ("20", first->price["num"].getString());

    Shop1Row* second = Shop1Table.find("2");
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(0, second->unlocklevel);
    EXPECT_TRUE(second->hasDesc2);
    EXPECT_EQ("@limit", second->desc2);
}

TEST_F(ShopTablesTest, EachFileFillsItsTableWalkedInKeyOrderWithTheLaterRowOfAKey)
{
    // Key 2 comes twice, and its later row, with level 7, replaces the first. The "goods" element
    // still becomes a row.
    writeShipped("shop_2.xml", "<shop2>" + goods("2", "1", "") + goods("10", "1", "") + goods("9", "1", "", "goods") +
                                   goods("2", "7", "") + "</shop2>");
    writeShipped("shop_3.xml", "<shop3>" + goods("5", "1", "") + "</shop3>");
    loadShopTables();

    EXPECT_TRUE(Shop1Table.empty());
    // Keys are compared as text, so "10" comes before "2".
    EXPECT_EQ((std::vector<std::string>{"10", "2", "9"}), keysOf(Shop2Table));
    EXPECT_EQ(7, Shop2Table.find("2")->unlocklevel);
    EXPECT_EQ((std::vector<std::string>{"5"}), keysOf(Shop3Table));
    EXPECT_EQ(nullptr, Shop3Table.find("missing"));
}

}  // namespace
