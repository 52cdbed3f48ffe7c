// The conjure tower's pop-up and page: mana fostering's gate at its unlock level, the guide's
// marker, the locked tip, the cost and countdown sharing one label, the pop-up buttons the
// guide's overlay holds back; and the catalogue entries of this area's eight new screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/GameUtils.h"
#include "screens/buildings/ConjureTowerInfoLayer.h"
#include "screens/buildings/PopConjureTowerLayer.h"
#include "shell/kit/GameResources.h"
#include "tests/screens/buildings/BuildingsGuide.h"
#include "tests/support/ContentTexts.h"

namespace {

using Texts = std::vector<std::string>;
// Checks the tower's pop-up and page against the player's level, the guide's state and the upgrade
// cooldown. Each test prepares those in the shared record and guide, opens a screen, then reads
// which named groups are visible and what the labels say. The pop-up lives in popupFrame, so a
// frame without a parent means that the pop-up has closed, while standIns.loaded tells which
// screen was opened instead. The closing test asks the screen catalogue directly and opens
// nothing.
constexpr int kGuideMagic = 15;
// "magic" in the demo's menu unlock table.
constexpr int kManaLevel = 8;

class TowerPagesTest : public buildings_test::BuildingPagesTest {
protected:
    void SetUp() override
    {
        BuildingPagesTest::SetUp();
        // Mana fostering is only recorded as opened here, so these tests need none of its own
        // data.
        standIns.standIn("ManaFosterLayer");
    }
};

TEST_F(TowerPagesTest, ManaFosteringOpensAtItsUnlockLevelWithTheGuidesMarkerWhileTheGuideIsToDo)
{
    struct Case {
        int level;
        bool guideToDo;
        bool open;
        bool marker;
    };
    // The level gate is inclusive: level 8 opens and level 7 stays locked. The last case keeps the
    // guide to do but expects no marker, since a locked button must not be pointed at.
    for (const Case& c : {Case{kManaLevel, true, true, true}, Case{kManaLevel, false, true, false},
                          Case{kManaLevel - 1, true, false, false}}) {
        SCOPED_TRACE(c.level);
        record().level = c.level;
        guide.unfinished.clear();
        if (c.guideToDo) {
            guide.unfinished.insert(kGuideMagic);
        }
        PopConjureTowerLayer* popup = openPopupInFrame<PopConjureTowerLayer>();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(c.open, shown("ManaOpen"));
        EXPECT_EQ(!c.open, shown("ManaLocked"));
        EXPECT_EQ(c.marker, shown("ManaMarker"));
        // The pop-up has to go before the page opens, because both use the names ManaOpen and
        // ManaLocked and a lookup could otherwise find the wrong one.
        scene->removeAllChildrenWithCleanup(true);

        ConjureTowerInfoLayer* page = openScreen<ConjureTowerInfoLayer>(scene);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(c.open, shown("ManaOpen"));
        EXPECT_EQ(!c.open, shown("ManaLocked"));
        scene->removeAllChildrenWithCleanup(true);
    }
}

TEST_F(TowerPagesTest, TheLockedTipNamesTheUnlockLevelAndTheGuidesOverlayHoldsThePopupBack)
{
    tide::test::loadShippedTexts();
    // Level 5 is below the gate and differs from it, so a tip that printed the player's level
    // would be noticed.
    record().level = 5;
    openPopupInFrame<PopConjureTowerLayer>();
    guide.shown = true;
    // Under the overlay a press must leave no trace at all: the pop-up stays, and neither a tip
    // nor a dialog appears, not even the locked tip that the first button gives once the overlay
    // is gone.
    for (const char* button : {"ManaFosterCloseBtn", "ConjureInformationBtn", "ConjurePromotionBtn"}) {
        SCOPED_TRACE(button);
        press(button);
        EXPECT_NE(nullptr, popupFrame->getParent());
        EXPECT_TRUE(tip().empty());
        EXPECT_TRUE(dialogs().empty());
    }
    guide.shown = false;
    press("ManaFosterCloseBtn");
    EXPECT_EQ("Opens when the castle reaches level 8.", tip()) << "the table's level, not the player's";
    press("ConjureInformationBtn");
    EXPECT_EQ(nullptr, popupFrame->getParent());
    EXPECT_NE(nullptr, openOnScene<ConjureTowerInfoLayer>());
}

TEST_F(TowerPagesTest, ThePageKeepsItsCostWhileTheOtherLabelTurnsBetweenCostAndCountdown)
{
    frame(0.5f);
    record().tower["lv_cd_endtime"] = getCurrentSeconds() + 2;
    ConjureTowerInfoLayer* page = openScreen<ConjureTowerInfoLayer>(scene);
    ASSERT_NE(page, nullptr);
    // The cost is read while the tower is cooling and kept as the expected text for both labels
    // later, so the test does not depend on the table's exact figure. The check against "0" rules
    // out an empty cost that would make the later comparisons meaningless.
    const std::string cost = shownText("TowerUpLvCostLabel");
    EXPECT_NE("0", cost) << "the level-2 row's copper";
    EXPECT_EQ("00:00:02", shownText("TowerUpLvCDLabel"));
    EXPECT_TRUE(shown("CoolingGroup"));
    EXPECT_FALSE(shown("IdleGroup"));
    EXPECT_EQ("2", shownText("TowerLvLabel"));
    EXPECT_EQ("@tower_desc", shownText("TowerBuildingDescLabel"));
    // Copper's emblem beside each cost, none beside the countdown.
    const std::string copper = currencyIconPath("copper", CurrencyIcon::Small);
    EXPECT_EQ(copper, amountMarkOf(named("TowerUpLvCostLabel")));
    EXPECT_EQ("", amountMarkOf(named("TowerUpLvCDLabel")));

    // Once the two seconds are over, the countdown label must turn back by itself into the cost,
    // with copper's emblem, and the idle group replaces the cooling one without the page being
    // reopened.
    seconds(2.2f);
    EXPECT_EQ(cost, shownText("TowerUpLvCDLabel"));
    EXPECT_EQ(cost, shownText("TowerUpLvCostLabel"));
    EXPECT_TRUE(shown("IdleGroup"));
    EXPECT_FALSE(shown("CoolingGroup"));
    EXPECT_EQ(copper, amountMarkOf(named("TowerUpLvCDLabel")));

    press("ConjureInfoBtn");
    EXPECT_EQ(Texts{"ManaFosterLayer"}, standIns.loaded);
    EXPECT_NE(nullptr, page->getParent()) << "mana fostering opens over the page";
}

TEST_F(TowerPagesTest, ThePopupsManaButtonOpensManaFosteringInItsPlace)
{
    openPopupInFrame<PopConjureTowerLayer>();
    press("ManaFosterBtn");
    EXPECT_EQ(Texts{"ManaFosterLayer"}, standIns.loaded);
    EXPECT_EQ(nullptr, popupFrame->getParent());
}

TEST_F(TowerPagesTest, TheMarketTavernAndTowerScreensAreInTheCatalogue)
{
    standIns.restore();
    for (const char* name : {"PopBlackMarketLayer", "MarketInfoLayer", "BlackMarketLayer", "PopTavernLayer",
                             "TavernInfoLayer", "TavernEnlistLayer", "PopConjureTowerLayer", "ConjureTowerInfoLayer"}) {
        SCOPED_TRACE(name);
        const ScreenEntry* entry = ScreenCatalogue::shared().find(name);
        ASSERT_NE(entry, nullptr);
        // Being registered is not enough: an entry must also name the layout its screen is built
        // from.
        EXPECT_FALSE(entry->layout.empty());
    }
}

}  // namespace
