// The goods tabs of the shop: the rows the player's level lists, the prices from the server,
// the checks before a purchase and what a purchase changes.
#include "screens/inventory/GoodsTabLayer.h"

#include <gtest/gtest.h>

#include "data/ShopTables.h"
#include "engine/layouts/HGVList.h"
#include "screens/inventory/EquipmentGoodsLayer.h"
#include "screens/inventory/PropertyGoodsLayer.h"
#include "shell/kit/NodePaths.h"
#include "shell/views/LongPressPopLayer.h"
#include "tests/screens/inventory/InventoryTestSupport.h"
#include "tests/support/ContentTexts.h"

namespace {

using inventory_test::childrenOf;
using inventory_test::InventoryTest;
using inventory_test::shownAt;
using Names = std::vector<std::string>;

constexpr char kPrices[] = R"({"code": 0, "data": {"error": 0, "new_price_list": {}}})";

class GoodsTabLayerTest : public InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        startServer();
        reply("shop.get_new_price", kPrices);
        reply("shop.sbuy", R"({"code": 0, "data": {"error": 0}})");
        addItem("sail", 2, 3);
    }

    template <typename Tab>
    Tab* openTab()
    {
        Tab* tab = openScreen<Tab>(scene);
        EXPECT_TRUE(settle());
        return tab;
    }

    // The listed cell of the index.
    template <typename Tab>
    static tide::TDNode* goodsCell(Tab* tab, int index)
    {
        return tab->goodsList()->getContainer()->getChildByTag(index);
    }
    // The price the cell shows, from its visible face.
    static std::string priceOf(tide::TDNode* goods)
    {
        const int face = shownAt(goods, {0, 1}) ? 1 : 2;
        return textAt(goods, {0, face, 0, 1});
    }
    // Presses a goods cell's buy button.
    static void buy(int index) { press("BuyBtn#" + std::to_string(index)); }
};

TEST_F(GoodsTabLayerTest, RowsTheLevelUnlocksAreListedWithContiguousIndicesAtTheServersPrices)
{
    addPropGoods({"1", 20});
    addPropGoods({"2", 5, "gold", 10, "sail", true});
    addPropGoods({"3", 12, "copper", 300});
    addPropGoods({"4", 13});
    addPropGoods({"5", 1, "rum", 40});
    texts["@goods_1_desc"] = "Locked but first";
    reply("shop.get_new_price",
          R"({"code": 0, "data": {"error": 0, "new_price_list": {"3": 330, "5": "45", "9": 1}}})");
    installPlayer({}, 20, R"({"copper": 5000, "rum": 6, "gold": 70, "cash": 8})");
    auto* tab = openTab<PropertyGoodsLayer>();
    ASSERT_NE(nullptr, tab);

    JsonCore::Value listed{JsonCore::Object()};
    listed["0"] = "2";
    listed["1"] = "3";
    listed["2"] = "5";
    EXPECT_EQ(listed.getObject(), tab->goodsKeyByIndex());
    ASSERT_EQ(3u, childrenOf(tab->goodsList()->getContainer()).size());
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        tide::TDNode* goods = goodsCell(tab, index);
        ASSERT_NE(nullptr, goods);
        EXPECT_EQ(index, goods->getTag());
        // The buy button and the two description buttons carry the index as their tag.
        for (int holder : {3, 4, 7}) {
            EXPECT_NE(nullptr, nodeAtPath(goods, {0, holder, index})) << holder;
        }
    }
    // The row with a second line shows it on its own face.
    EXPECT_TRUE(shownAt(goodsCell(tab, 0), {0, 1}));
    EXPECT_FALSE(shownAt(goodsCell(tab, 0), {0, 2}));
    EXPECT_EQ("@goods_2", textAt(goodsCell(tab, 0), {0, 1, 0, 0}));
    EXPECT_EQ("@goods_2_more", textAt(goodsCell(tab, 0), {0, 1, 0, 2}));
    EXPECT_TRUE(shownAt(goodsCell(tab, 0), {0, 0, 3}));  // the quality of the item it gives
    EXPECT_TRUE(shownAt(goodsCell(tab, 1), {0, 2}));
    // The table's price, the server's, and the server's that is no integer.
    EXPECT_EQ("10", priceOf(goodsCell(tab, 0)));
    EXPECT_EQ("330", priceOf(goodsCell(tab, 1)));
    EXPECT_EQ("0", priceOf(goodsCell(tab, 2)));
    EXPECT_EQ("Locked but first", shownText("DesLabel"));
    EXPECT_EQ((Names{"5000", "6", "70", "8"}),
              (Names{shownText("CopperLabel"), shownText("RumLabel"), shownText("GoldLabel"), shownText("CashLabel")}));

    // The price that reads 0 is checked as 0: an empty purse buys it.
    buy(2);
    ASSERT_TRUE(settle());
    EXPECT_EQ(Names{R"(["5"])"}, calls("shop.sbuy"));
    tab->removeFromParentAndCleanup(true);

    // An empty goods table lists nothing and describes nothing.
    Shop1Table.clear();
    tab = openTab<PropertyGoodsLayer>();
    ASSERT_NE(nullptr, tab);
    EXPECT_TRUE(childrenOf(tab->goodsList()->getContainer()).empty());
    EXPECT_EQ("", shownText("DesLabel"));
}

TEST_F(GoodsTabLayerTest, APurchaseWaitsForTheBalanceAndRoomAndAShortBalanceSaysWhichCurrency)
{
    struct Case {
        const char* currency;
        int balance;
        const char* dialog;  // its key; null: none
        bool sent;
    } cases[] = {
        {"copper", 100, nullptr, true}, {"copper", 99, "@no_resource_15", false},
        {"gold", 100, nullptr, true},   {"gold", 99, "@no_resource_16", false},
        {"rum", 100, nullptr, true},    {"rum", 99, "@no_resource_18", false},
        {"cash", 99, nullptr, false},   {"honor", 0, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.currency) + " " + std::to_string(c.balance));
        Shop1Table.clear();
        addPropGoods({"1", 1, c.currency, 100});
        installPlayer({}, 20, std::string(R"({")") + c.currency + R"(": )" + std::to_string(c.balance) + "}");
        auto* tab = openTab<PropertyGoodsLayer>();
        ASSERT_NE(nullptr, tab);
        const std::size_t before = calls("shop.sbuy").size();
        buy(0);
        ASSERT_TRUE(settle());
        EXPECT_EQ(c.sent ? 1u : 0u, calls("shop.sbuy").size() - before);
        EXPECT_EQ(c.dialog != nullptr ? Names{tide::test::shippedText(c.dialog)} : Names{}, dialogs());
        while (pressOk()) {
            frame();
        }
        tab->removeFromParentAndCleanup(true);
    }
    // A full storehouse stops any purchase first.
    installPlayer({heldItem(1, "sail"), heldItem(2, "sail")}, 2, R"({"honor": 500})");
    auto* tab = openTab<PropertyGoodsLayer>();
    ASSERT_NE(nullptr, tab);
    const std::size_t before = calls("shop.sbuy").size();
    buy(0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(before, calls("shop.sbuy").size());
    EXPECT_EQ(tide::test::shippedText("@pop_wareroom_shop_12"), tip());
}

TEST_F(GoodsTabLayerTest, APropsPurchaseTakesTheNextPriceAndNamesTheGoods)
{
    addPropGoods({"1", 1, "gold", 20});
    addPropGoods({"2", 1, "gold", 10});
    texts["@goods_1"] = "Grog";
    installPlayer({}, 20, R"({"gold": 50})");
    reply("shop.sbuy", R"([{"$when": ["1"], "code": 0, "data": {"error": 0, "next_price": 22},
                             "notice": {"base": {"gold": 30}}},
                            {"code": 0, "data": {"error": 0}}])");
    auto* tab = openTab<PropertyGoodsLayer>();
    ASSERT_NE(nullptr, tab);
    buy(0);
    ASSERT_TRUE(settle());
    EXPECT_EQ("22", priceOf(goodsCell(tab, 0)));
    EXPECT_EQ("30", shownText("GoldLabel"));
    EXPECT_EQ("Bought Grog.", tip());
    // Without a next price the price stays.
    buy(1);
    ASSERT_TRUE(settle());
    EXPECT_EQ("10", priceOf(goodsCell(tab, 1)));
    EXPECT_EQ((Names{"onPurchase:Grog,1,20", "purchase:Grog,item,1,20,gold", "onPurchase:@goods_2,1,10",
                     "purchase:@goods_2,item,1,10,gold"}),
              analyticsCalls());
}

TEST_F(GoodsTabLayerTest, RisingEquipmentShowsTheRisenPriceWhileTheTablesPriceIsChecked)
{
    addEquipmentGoods({"1", 1, "gold", 100, "sword", false, 3});
    addItem("sword", 1, 4);
    texts["@sword"] = "Cutlass";
    texts["@goods_1_desc"] = "Sharp{n}and heavy";
    installPlayer({}, 20, R"({"gold": 100})");
    reply("shop.sbuy", R"({"code": 0, "data": {"error": 0},
                          "notice": {"items": {"77": {"id": 77, "key": "sword", "num": 1}}}})");
    auto* tab = openTab<EquipmentGoodsLayer>();
    ASSERT_NE(nullptr, tab);
    EXPECT_EQ("Sharp\nand heavy", shownText("DesLabel"));
    buy(0);
    ASSERT_TRUE(settle());
    EXPECT_EQ("200", priceOf(goodsCell(tab, 0)));
    EXPECT_EQ("Bought Cutlass.", tip());
    // 100 gold still buys it: the check reads the table.
    buy(0);
    ASSERT_TRUE(settle());
    EXPECT_EQ("300", priceOf(goodsCell(tab, 0)));
    EXPECT_EQ(2u, calls("shop.sbuy").size());
    EXPECT_EQ(Names{}, dialogs());
}

TEST_F(GoodsTabLayerTest, ADragNeitherBuysNorDescribesAndTheIconOpensTheDetailBox)
{
    addPropGoods({"1"});
    addPropGoods({"2"});
    texts["@goods_1_desc"] = "First";
    texts["@goods_2_desc"] = "Second";
    installPlayer({}, 20, R"({"gold": 500})");
    auto* tab = openTab<PropertyGoodsLayer>();
    ASSERT_NE(nullptr, tab);
    for (const char* button : {"BuyBtn#1", "ViewGoodsDes#1"}) {
        SCOPED_TRACE(button);
        // Down on the second row's button, 30 points to the side and up there.
        const tide::TDPoint at = viewCentreOf(named(button));
        touchBegin(at.x - 15, at.y);
        touchMove(at.x + 15, at.y);
        touchEnd(at.x + 15, at.y);
        ASSERT_TRUE(settle());
        EXPECT_EQ(Names{}, calls("shop.sbuy"));
        EXPECT_EQ("First", shownText("DesLabel"));
    }

    // A tap on the row describes it; a tap on its icon also opens the goods' detail box.
    tide::TDNode* goods = goodsCell(tab, 1);
    press(nodeAtPath(goods, {0, 4, 1}));
    frame();
    EXPECT_EQ("Second", shownText("DesLabel"));
    EXPECT_EQ(nullptr, tab->getChildByTag(1001));
    press(nodeAtPath(goods, {0, 7, 1}));
    frame();
    EXPECT_NE(nullptr, dynamic_cast<LongPressPopLayer*>(tab->getChildByTag(1001)));
}

}  // namespace
