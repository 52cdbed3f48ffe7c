// The bag frame: its two modes, its tabs loaded once by name, and the city menu's award badge
// on closing.
#include "screens/inventory/PlayerGoodsBGLayer.h"

#include <gtest/gtest.h>

#include "shell/kit/ScreenRegistration.h"
#include "tests/screens/inventory/InventoryTestSupport.h"

namespace {

using inventory_test::InventoryTest;
using Names = std::vector<std::string>;

// The three tab screens are stood in before each test, so a bag opened here records the tabs it
// loads, by name and in order, in standIns.loaded. That list is how the tests tell a tab loaded
// once from one loaded again.
class PlayerGoodsBGLayerTest : public InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        for (const char* tab : {"BackpackLayer", "StorehouseLayer", "AwardsLayer"}) {
            standIns.standIn(tab);
        }
        installPlayer({});
    }

    PlayerGoodsBGLayer* openBag(int mode)
    {
        PlayerGoodsBGLayer* bag = openScreen<PlayerGoodsBGLayer>(scene, PlayerGoodsBGLayer::Args{mode});
        frame();
        return bag;
    }
    // Which of the three tab buttons show.
    std::vector<bool> tabButtons()
    {
        return {named("BackpackButton")->isVisible(), named("StorehouseButton")->isVisible(),
                named("AwardsButton")->isVisible()};
    }
};

// Each case opens a fresh bag and removes it at the end, so that the look-ups by name in the next
// case cannot meet the last bag's buttons and marks.
TEST_F(PlayerGoodsBGLayerTest, TheBagOpensOnTheStorehouseAndTheAwardModeOnTheAwardBoxAlone)
{
    struct Case {
        int mode;
        int tab;
        const char* mark;
        std::vector<bool> buttons;
    } cases[] = {
        {0, PlayerGoodsBGLayer::kBagTabStorehouse, "SelectStorageSprite", {true, true, false}},
        {2, PlayerGoodsBGLayer::kBagTabAwards, "SelectAwardSprite", {false, false, true}},
        // Any other mode opens the award box with the bag's buttons.
        {1, PlayerGoodsBGLayer::kBagTabAwards, "SelectAwardSprite", {true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The record of loads runs on from case to case. Without clearing it, the comparison with
        // a single name below would fail from the second case on.
        standIns.loaded.clear();
        PlayerGoodsBGLayer* bag = openBag(c.mode);
        ASSERT_NE(nullptr, bag);
        EXPECT_EQ(c.tab, bag->currentTab());
        EXPECT_EQ(c.buttons, tabButtons());
        for (const char* mark : {"SelectPackSprite", "SelectStorageSprite", "SelectAwardSprite"}) {
            EXPECT_EQ(std::string(mark) == c.mark, named(mark)->isVisible()) << mark;
        }
        EXPECT_EQ(Names{c.tab == PlayerGoodsBGLayer::kBagTabAwards ? "AwardsLayer" : "StorehouseLayer"},
                  standIns.loaded);
        EXPECT_EQ(bag, bag->tabPage(c.tab)->getParent());
        EXPECT_EQ(Names{}, deadControls(bag));
        bag->removeFromParentAndCleanup(true);
    }
}

TEST_F(PlayerGoodsBGLayerTest, EachTabLoadsOnceAndATabWithoutAScreenStaysEmptyUntilChosenAgain)
{
    standIns.withdraw("BackpackLayer");
    PlayerGoodsBGLayer* bag = openBag(0);
    ASSERT_NE(nullptr, bag);
    tide::TDNode* storehouse = bag->tabPage(PlayerGoodsBGLayer::kBagTabStorehouse);

    press("BackpackBtn");
    // Nothing to show, but the mark moves and the storehouse hides.
    EXPECT_EQ(nullptr, bag->tabPage(PlayerGoodsBGLayer::kBagTabBackpack));
    EXPECT_TRUE(named("SelectPackSprite")->isVisible());
    EXPECT_FALSE(storehouse->isVisible());

    // The page is still null, so choosing the tab again tries the load again. The later switches
    // only show the page kept, which is why the list ends with one entry for each tab.
    standIns.standIn("BackpackLayer");
    press("BackpackBtn");
    tide::TDNode* backpack = bag->tabPage(PlayerGoodsBGLayer::kBagTabBackpack);
    ASSERT_NE(nullptr, backpack);
    press("StorehouseBtn");
    press("BackpackBtn");
    EXPECT_TRUE(backpack->isVisible());
    EXPECT_FALSE(storehouse->isVisible());
    EXPECT_EQ((Names{"StorehouseLayer", "BackpackLayer"}), standIns.loaded);
}

TEST_F(PlayerGoodsBGLayerTest, ClosingShowsTheCityMenusAwardBadgeWhileAwardsWait)
{
    standIns.standIn("FunctionMenuLayer");
    tide::TDNode* menu = openNamed("FunctionMenuLayer", scene);
    ASSERT_NE(nullptr, menu);
    // The badge is reached by tags from the menu: 0 for the panel, 7 for the award button, 0 for
    // the badge. The nodes built here must keep those tags.
    tide::TDNode* panel = tide::TDNode::create();
    menu->addChild(panel, 0, 0);
    tide::TDNode* awardButton = tide::TDNode::create();
    panel->addChild(awardButton, 0, 7);
    tide::TDNode* badge = tide::TDNode::create();
    awardButton->addChild(badge, 0, 0);

    for (const bool awardsLeft : {false, true}) {
        SCOPED_TRACE(awardsLeft);
        installPlayer({}, 20, "{}",
                      awardsLeft ? R"({"awards": {"301": {"type": "gold", "key": "", "num": 20}}})" : "{}");
        // The badge starts in the opposite state to the one expected, so a close that leaves it
        // alone fails in both rounds.
        badge->setVisible(!awardsLeft);
        PlayerGoodsBGLayer* bag = openBag(2);
        ASSERT_NE(nullptr, bag);
        press("PlayerGoodsBGLayer.CloseBtn");
        frame();
        EXPECT_EQ(nullptr, findOpenScreen("PlayerGoodsBGLayer"));
        EXPECT_EQ(awardsLeft, badge->isVisible());
    }
}

}  // namespace
