// The VIP screen: its header between levels and at the top, the pages built a frame at a time,
// gift packs bought against the stand-in server, and the screen over a pop-up.
#include <gtest/gtest.h>

#include <string>

#include "data/ConfigTable.h"
#include "data/ItemTables.h"
#include "data/VipTables.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDLayer.h"
#include "engine/layouts/HGHList.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDSprite.h"
#include "foundation/ScreenGlobals.h"
#include "screens/inventory/VipLayer.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "tests/screens/inventory/InventoryTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FixtureData.h"

namespace {

using inventory_test::InventoryTest;
using inventory_test::shownAt;
using Names = std::vector<std::string>;

// A recharge screen the VIP screen stands over: a modal page that hears when it is uncovered.
class RechargeStandIn : public SecondZOrderBaseLayer {
public:
    // autorelease gives up the creating reference, so the caller must put the layer into the tree
    // at once to keep it.
    static RechargeStandIn* create()
    {
        auto* layer = new RechargeStandIn();
        layer->init();
        layer->autorelease();
        return layer;
    }
    // A count and not a flag, so that a second call for the same closing would show.
    int uncovered = 0;

protected:
    void onUncovered() override { ++uncovered; }
};

// The level tables are global, so they are filled before each test and cleared after it. A test
// then installs its player with installVip and only afterwards opens the screen, which reads both.
class VipLayerTest : public InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        // Levels are appended, so rows left in the table would push level 0 away from the front.
        clearVipTables();
        addItem("scroll", 4, 2);
        ConfigTable["vip_switch"] = "1";
        // Level 0 has no pack; level 1 sells one for 60 cash; level 2 has five awards.
        addLevel(R"({"lvnumber": "0", "exp": "0", "show_cost": "0", "cost": {"type": "cash", "num": "0"},
                     "fun_key": [], "awards": []})");
        addLevel(R"({"lvnumber": "1", "exp": "600", "show_cost": "90", "cost": {"type": "cash", "num": "60"},
                     "fun_key": ["skip"], "awards": [{"type": "item", "key": "scroll", "num": "2"}]})");
        // Five awards are one more than a page shows, which lets the page test check the limit of
        // four.
        addLevel(R"({"lvnumber": "2", "exp": "2000", "show_cost": "300", "cost": {"type": "cash", "num": "150"},
                     "fun_key": ["skip", "sweep"], "awards": [
                       {"type": "item", "key": "scroll", "num": "1"}, {"type": "item", "key": "scroll", "num": "2"},
                       {"type": "item", "key": "scroll", "num": "3"}, {"type": "item", "key": "scroll", "num": "4"},
                       {"type": "item", "key": "scroll", "num": "5"}]})");
        // The names in a level's fun_key are the keys of these rows.
        VipFunTable["skip"] = json(R"({"key": "skip", "desc": "@skip"})");
        VipFunTable["sweep"] = json(R"({"key": "sweep", "desc": "@sweep"})");
    }
    void TearDown() override
    {
        clearVipTables();
        InventoryTest::TearDown();
    }
    static void addLevel(const std::string& row) { VipTable.pushBack(json(row)); }
    // total is the cash recharged so far and cash what the player can spend. bags is pasted in as
    // JSON text and maps a level to its pack's state: 0 can be bought, 4 is bought.
    static void installVip(int vip, int total, int cash, const std::string& bags = R"({"1": 0, "2": 0})")
    {
        installPlayer({}, 20,
                      R"({"vip": )" + std::to_string(vip) + R"(, "recharge_cash": )" + std::to_string(total) +
                          R"(, "cash": )" + std::to_string(cash) + "}",
                      R"({"act": {"vip_bag": )" + bags + "}}");
    }
    // The four frames are one before the build starts and one for each of the three levels, so
    // pageOf works for all of them on return. A further level in SetUp needs a further frame here.
    VipLayer* openVip(tide::TDNode* parent = nullptr)
    {
        VipLayer* vip = openScreen<VipLayer>(parent != nullptr ? parent : scene);
        frames(4);  // a page a frame
        return vip;
    }
    // The page must have been built already. The button is looked up afresh on each call.
    static tide::extension::TDControlButton* buyButton(VipLayer* vip, int level)
    {
        return nodeAtPath<tide::extension::TDControlButton>(vip->pageOf(level), {0, 4, 0});
    }
    // Brings the level's page into view.
    void showPage(VipLayer* vip, int level)
    {
        // Pages lie side by side, 960 wide: level 2 puts the container at -1920. The position is
        // set directly, with no drag that could count as a touch.
        vip->pageList()->getContainer()->setPositionX(-960.0f * level);
        frame();
    }
};

TEST_F(VipLayerTest, TheHeaderShowsTheWayToTheNextLevelAndAFullBarAtTheTop)
{
    // At level 0 with 150 recharged, level 1 asks for 600: 600 - 150 = 450 are missing and the bar
    // stands at 150 / 600 = 0.25. Level 2 is the last row, so nothing is missing or required, the
    // next level repeats the present one and the bar is full.
    struct Case {
        int vip;
        int total;
        const char* needed;
        const char* required;
        const char* next;
        float barShare;
    } cases[] = {{0, 150, "450", "600", "1", 0.25f}, {2, 2500, "0", "0", "2", 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vip);
        installVip(c.vip, c.total, 0);
        VipLayer* vip = openVip();
        ASSERT_NE(nullptr, vip);
        EXPECT_EQ(c.needed, shownText("ToNextLevelLabel"));
        EXPECT_EQ(std::to_string(c.total), shownText("RechargedLabel"));
        EXPECT_EQ(c.required, shownText("NextLevelTotalLabel"));
        EXPECT_EQ(std::to_string(c.vip), shownText("VipLevelLabel"));
        EXPECT_EQ(c.next, shownText("NextVipLevelLabel"));
        auto* bar = dynamic_cast<tide::TDSprite*>(named("ProgressBar"));
        ASSERT_NE(nullptr, bar);
        // The bar is filled by cropping its texture, so its share is read from the texture
        // rectangle and measured against the width of the back.
        EXPECT_FLOAT_EQ(named("ProgressBack")->getContentSize().width * c.barShare, bar->getTextureRect().size.width);
        vip->removeFromParentAndCleanup(true);
    }
}

TEST_F(VipLayerTest, PagesComeAFrameEachWithTheirPrivilegesFourAwardsAndTheBoughtPackDisabled)
{
    // The price's emblem comes from the cash row, so that row needs its small icon before the
    // screen is opened.
    tide::test::addItemRow("cash", "@res_cash", 3, "res_cash.png", ItemResourcesTable)["iconx30"] =
        JsonCore::Value("cash_x30.png");
    installVip(1, 700, 500, R"({"1": 4, "2": 0})");
    // Opened without openVip, whose four frames would run past the page counts checked below.
    VipLayer* vip = openScreen<VipLayer>(scene);
    ASSERT_NE(nullptr, vip);
    frame();  // the build starts with the frame after the opening
    for (int built = 1; built <= 3; ++built) {
        frame();
        EXPECT_EQ(built, vip->pagesBuilt());
    }
    EXPECT_EQ("2", textAt(vip->pageOf(2), {0, 2, 0}));
    EXPECT_EQ("150", textAt(vip->pageOf(2), {0, 1, 2}));
    // The pack's price with its currency's emblem beside it.
    EXPECT_EQ(currencyIconPath("cash", CurrencyIcon::Small), amountMarkOf(nodeAtPath(vip->pageOf(2), {0, 1, 2})));
    // Tags 1 to 4 are the award places. Level 2 fills all four although it has five awards; level
    // 1 has a single award, so its second place is not shown.
    for (int k = 1; k <= 4; ++k) {
        EXPECT_TRUE(shownAt(vip->pageOf(2), {k})) << k;
    }
    EXPECT_TRUE(shownAt(vip->pageOf(1), {1}));
    EXPECT_FALSE(shownAt(vip->pageOf(1), {2}));

    // State 4 in vip_bag disables the first pack, while the second, at 0, can still be bought.
    EXPECT_FALSE(buyButton(vip, 1)->isEnabled());
    EXPECT_FALSE(shownAt(vip->pageOf(1), {0, 4, 2}));
    EXPECT_TRUE(buyButton(vip, 2)->isEnabled());

    // The header goes with the switch; the pages stay.
    vip->removeFromParentAndCleanup(true);
    // The first screen is removed before the switch changes, so the nodes checked next belong to a
    // screen opened with the header off.
    ConfigTable["vip_switch"] = "0";
    vip = openVip();
    for (const char* node : {"VipCaption", "HeaderBack", "ToNextLevelGroup", "RechargedCaption", "ToNextLevelNote",
                             "VipLevelGroup", "NextVipLevelGroup", "ProgressGroup", "RechargedGroup"}) {
        EXPECT_FALSE(vip->pathNode(node)->isVisible()) << node;
    }
    EXPECT_TRUE(vip->pathNode("CashGroup")->isVisible());
    EXPECT_TRUE(buyButton(vip, 2)->isEnabled());
}

TEST_F(VipLayerTest, APackIsBoughtOnlyAtItsLevelWithTheCashAndTheServersYes)
{
    startServer();
    // The first two cases each fail on one condition alone: 500 cash is plenty but the level is 1,
    // and at level 2 the 149 is one short of the price. The others hold exactly 150, so the
    // request goes out and the reply decides.
    struct Case {
        const char* name;
        int vip;
        int cash;
        const char* reply;  // nullptr: nothing is sent
        std::string tip;
        bool bought;
    } cases[] = {
        {"below the level", 1, 500, nullptr, "", false},
        {"short of cash", 2, 149, nullptr, "", false},
        {"bought", 2, 150,
         R"({"code": 0, "data": {"error": 0}, "notice": {"base": {"cash": 0}, "act": {"vip_bag": {"2": 4}}}})",
         tide::test::shippedText("@action_5_pop_award_desc"), true},
        {"level too low", 2, 150, R"({"code": 0, "data": {"error": 1}})", tide::test::shippedText("@arena_no_lv"),
         false},
        {"cash too low", 2, 150, R"({"code": 0, "data": {"error": 4}})", tide::test::shippedText("@no_resource_17"),
         false},
        {"other", 2, 150, R"({"code": 0, "data": {"error": 9}})",
         tide::test::shippedText("@connect_error_7") + "(ract.buy_vip_bag:9)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.reply != nullptr) {
            reply("ract.buy_vip_bag", c.reply);
        }
        installVip(c.vip, 2000, c.cash);
        // The recorded calls pile up over the cases, so each case compares with the number before
        // its own press.
        const std::size_t sent = calls("ract.buy_vip_bag").size();
        VipLayer* vip = openVip();
        ASSERT_NE(nullptr, vip);
        showPage(vip, 2);
        // The button takes the press even when the purchase will be refused on the spot; the
        // refusal shows in the missing request.
        EXPECT_TRUE(press(buyButton(vip, 2)));
        ASSERT_TRUE(settle());
        EXPECT_EQ(c.reply != nullptr ? sent + 1 : sent, calls("ract.buy_vip_bag").size());
        // An empty tip means the text is not checked, not that no tip appears.
        if (!c.tip.empty()) {
            EXPECT_EQ(c.tip, tip());
        }
        // The reply's notice carries the new state: vip_bag 4 disables the button and the cash
        // becomes 0. Without such a notice both stay as they were.
        EXPECT_EQ(!c.bought, buyButton(vip, 2)->isEnabled());
        EXPECT_EQ(c.bought ? "0" : std::to_string(c.cash), shownText("CashLabel"));
        vip->removeFromParentAndCleanup(true);
        frames(150);
    }
    EXPECT_EQ("[2]", calls("ract.buy_vip_bag").back());
    // Four requests were sent but only the successful one is reported, so a refused purchase must
    // leave no entry here.
    EXPECT_EQ((Names{"onPurchase:vip_bag_2,1,150", "purchase:vip_bag_2,bag,1,150,cash"}), analyticsCalls());
}

TEST_F(VipLayerTest, OverAPopupEveryControlAnswersAndThePopupIsUncoveredOnClosing)
{
    installVip(1, 700, 500);
    // The pop-up under it takes every touch that reaches it.
    RechargeStandIn* recharge = RechargeStandIn::create();
    // The pop-up has to stand in the scene first, as the VIP screen is then opened with it as
    // parent.
    ASSERT_TRUE(placeScreen(recharge, scene, OpenOptions()));
    VipLayer* vip = openScreen<VipLayer>(recharge, VipLayer::Args{true});
    frames(4);  // a page a frame
    ASSERT_NE(nullptr, vip);
    EXPECT_EQ(std::vector<std::string>{}, deadControls(vip));

    press("CloseBtn");
    frames(2);
    EXPECT_EQ(nullptr, findOpenScreen("VipLayer"));
    // Closing must tell the pop-up exactly once that it is uncovered.
    EXPECT_EQ(1, recharge->uncovered);
    recharge->removeFromParentAndCleanup(true);
}

TEST_F(VipLayerTest, AnAwardTappedShowsItsDetailButNotAtTheEndOfADrag)
{
    installVip(1, 700, 500);
    VipLayer* vip = openVip();
    ASSERT_NE(nullptr, vip);
    tide::TDNode* button = nodeAtPath(vip->pageOf(1), {1, 0, 2, 1});  // the button takes its level as tag
    ASSERT_NE(nullptr, button);
    // The finger travels 30 across the button's centre, from 15 left of it to 15 right, so the
    // touch counts as a drag and no detail may open.
    const tide::TDPoint at = viewCentreOf(button);
    touchBegin(at.x - 15, at.y);
    touchMove(at.x + 15, at.y);
    touchEnd(at.x + 15, at.y);
    EXPECT_EQ(nullptr, findOpenScreen("LongPressPopLayer"));
    frames(30);
    // The drag may have moved the page list, so the page is put back before the plain press. That
    // press also proves that the button works and that the drag alone kept the detail away.
    showPage(vip, 1);
    press(button);
    EXPECT_NE(nullptr, findOpenScreen("LongPressPopLayer"));
}

}  // namespace
