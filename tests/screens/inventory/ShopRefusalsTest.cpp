// The goods tabs' requests refused by the server: the player reads the request-error tip, the
// prices stay those of the table and the balances as they were, and the tab goes on selling.
#include <gtest/gtest.h>

#include "data/ShopTables.h"
#include "engine/layouts/HGVList.h"
#include "screens/inventory/EquipmentGoodsLayer.h"
#include "screens/inventory/PropertyGoodsLayer.h"
#include "tests/screens/inventory/InventoryTestSupport.h"

namespace {

using inventory_test::InventoryTest;
using inventory_test::shownAt;
using Names = std::vector<std::string>;

class ShopRefusalsTest : public InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        startServer();
        addItem("sail", 2, 3);
        addPropGoods({"1", 1, "gold", 20});
        addEquipmentGoods({"1", 1, "gold", 20, "sail", false, 3});
        installPlayer({}, 20, R"({"gold": 50})");
    }
    // The tab on the scene with its prices answered.
    template <typename Tab>
    Tab* openAnswered()
    {
        auto* tab = openScreen<Tab>(scene);
        return settle() ? tab : nullptr;
    }
    // The price the first goods shows (on its face with a second line or without).
    static std::string firstPrice(HGVList* list)
    {
        tide::TDNode* first = list->getContainer()->getChildByTag(0);
        const int face = shownAt(first, {0, 1}) ? 1 : 2;
        return textAt(first, {0, face, 0, 1});
    }
};

TEST_F(ShopRefusalsTest, RefusedPricesLeaveTheTablesPricesAndTellThePlayer)
{
    reply("shop.get_new_price", R"({"code": 0, "data": {"error": 2, "new_price_list": {"1": 99}}})");
    reply("shop.sbuy", R"({"code": 0, "data": {"error": 0}, "notice": {"base": {"gold": 30}}})");
    auto* tab = openAnswered<PropertyGoodsLayer>();
    ASSERT_NE(nullptr, tab);
    EXPECT_EQ(Names{"[]"}, calls("shop.get_new_price"));
    EXPECT_EQ("The server refused the request (shop.get_new_price:2)", tip());
    EXPECT_EQ("20", firstPrice(tab->goodsList())) << "the refused list's price is not taken";

    // The tab still sells, at the table's price.
    press("BuyBtn#0");
    ASSERT_TRUE(settle());
    EXPECT_EQ(Names{R"(["1"])"}, calls("shop.sbuy"));
    EXPECT_EQ("30", shownText("GoldLabel"));
}

TEST_F(ShopRefusalsTest, ARefusedPurchaseTellsThePlayerAndChangesNothing)
{
    reply("shop.get_new_price", R"({"code": 0, "data": {"error": 0, "new_price_list": {}}})");
    // A refusal carrying a next price the tab must not take.
    reply("shop.sbuy", R"({"code": 0, "data": {"error": 4, "next_price": 77}})");
    for (const bool props : {true, false}) {
        SCOPED_TRACE(props ? "props" : "equipment, whose price rises with each purchase");
        PropertyGoodsLayer* propsTab = props ? openAnswered<PropertyGoodsLayer>() : nullptr;
        EquipmentGoodsLayer* equipmentTab = props ? nullptr : openAnswered<EquipmentGoodsLayer>();
        ASSERT_TRUE(propsTab != nullptr || equipmentTab != nullptr);
        const std::size_t before = calls("shop.sbuy").size();
        press("BuyBtn#0");
        ASSERT_TRUE(settle());
        EXPECT_EQ(before + 1, calls("shop.sbuy").size());
        EXPECT_EQ("The server refused the request (shop.sbuy:4)", tip());
        EXPECT_EQ("20", firstPrice(props ? propsTab->goodsList() : equipmentTab->goodsList()));
        EXPECT_EQ("50", shownText("GoldLabel"));
        (props ? static_cast<tide::TDNode*>(propsTab) : equipmentTab)->removeFromParentAndCleanup(true);
        seconds(4.0f);  // the tip fades
    }
}

}  // namespace
