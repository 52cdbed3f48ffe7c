// The shop frame: it opens on the props, switches tabs after the last tab's "out", loads each
// tab once and closes.
#include "screens/inventory/ShoppeBGLayer.h"

#include <gtest/gtest.h>

#include "engine/render/TDSprite.h"
#include "screens/inventory/EquipmentGoodsLayer.h"
#include "screens/inventory/PropertyGoodsLayer.h"
#include "tests/screens/inventory/InventoryTestSupport.h"

namespace {

using inventory_test::InventoryTest;

class ShoppeBGLayerTest : public InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        startServer();
        reply("shop.get_new_price", R"({"code": 0, "data": {"error": 0, "new_price_list": {}}})");
        addPropGoods({"1"});
        addEquipmentGoods({"1"});
        installPlayer({});
    }

    ShoppeBGLayer* openShop()
    {
        // Other areas open it by its layouts' name.
        auto* shop = dynamic_cast<ShoppeBGLayer*>(openNamed("ShoppeLayer", scene));
        frame();
        return shop;
    }
};

TEST_F(ShoppeBGLayerTest, OpensOnThePropsAndShowsAChosenTabOnlyWhenTheLastOnesOutHasEnded)
{
    ShoppeBGLayer* shop = openShop();
    ASSERT_NE(nullptr, shop);
    EXPECT_EQ(ShoppeBGLayer::kShopTabProperty, shop->currentTab());
    EXPECT_TRUE(named("ShoppeBGLayer.SelectPropertySprite")->isVisible());
    EXPECT_FALSE(named("ShoppeBGLayer.SelectEquipSprite")->isVisible());
    auto* props = dynamic_cast<PropertyGoodsLayer*>(shop->tabPage(ShoppeBGLayer::kShopTabProperty));
    ASSERT_NE(nullptr, props);
    EXPECT_EQ(nullptr, shop->tabPage(ShoppeBGLayer::kShopTabEquipment));
    seconds(0.5f);
    EXPECT_EQ(std::vector<std::string>{}, deadControls(shop));

    press("ShoppeBGLayer.EquipmentTagBtn");
    // The marks move at once; the equipment waits for the props' "out" (0.2 s).
    EXPECT_TRUE(named("ShoppeBGLayer.SelectEquipSprite")->isVisible());
    EXPECT_FALSE(named("ShoppeBGLayer.SelectPropertySprite")->isVisible());
    seconds(0.1f);
    EXPECT_EQ(nullptr, shop->tabPage(ShoppeBGLayer::kShopTabEquipment));
    seconds(0.2f);
    auto* equipment = dynamic_cast<EquipmentGoodsLayer*>(shop->tabPage(ShoppeBGLayer::kShopTabEquipment));
    ASSERT_NE(nullptr, equipment);
    EXPECT_TRUE(equipment->isVisible());
    EXPECT_FALSE(props->isVisible());

    // The tab shown already: only the marks are set again, nothing slides.
    seconds(0.3f);
    press("ShoppeBGLayer.EquipmentTagBtn");
    frames(5);
    EXPECT_TRUE(equipment->isVisible());
    EXPECT_EQ(0.0f, equipment->getPositionX());
}

TEST_F(ShoppeBGLayerTest, TwoQuickSwitchesEndOnTheLastTabShownOnceAndNoTabLoadsTwice)
{
    ShoppeBGLayer* shop = openShop();
    ASSERT_NE(nullptr, shop);
    seconds(0.5f);
    press("ShoppeBGLayer.EquipmentTagBtn");
    seconds(0.5f);
    tide::TDNode* props = shop->tabPage(ShoppeBGLayer::kShopTabProperty);
    tide::TDNode* equipment = shop->tabPage(ShoppeBGLayer::kShopTabEquipment);
    ASSERT_NE(nullptr, equipment);

    // Props, then equipment again, while the equipment's "out" runs: the props never show.
    press("ShoppeBGLayer.PropertyTagBtn");
    frame();
    press("ShoppeBGLayer.EquipmentTagBtn");
    bool propsShown = false;
    for (int i = 0; i < 20; ++i) {
        frame();
        propsShown = propsShown || props->isVisible();
    }
    EXPECT_FALSE(propsShown);
    EXPECT_EQ(ShoppeBGLayer::kShopTabEquipment, shop->currentTab());
    EXPECT_TRUE(equipment->isVisible());
    EXPECT_EQ(props, shop->tabPage(ShoppeBGLayer::kShopTabProperty));
    EXPECT_EQ(equipment, shop->tabPage(ShoppeBGLayer::kShopTabEquipment));
    ASSERT_TRUE(settle());
    // Each tab asked for its prices once, when it loaded.
    EXPECT_EQ(2u, calls("shop.get_new_price").size());

    press("ShoppeBGLayer.CloseBtn");
    frame();
    EXPECT_EQ(nullptr, findOpenScreen("ShoppeLayer"));
}

}  // namespace
