// The market's pop-up and page with their two cool-downs, and the rum market: its state chosen
// when it opens, the purchase's checks, reply and refusal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/GameUtils.h"
#include "screens/buildings/BlackMarketLayer.h"
#include "screens/buildings/MarketInfoLayer.h"
#include "screens/buildings/PopBlackMarketLayer.h"
#include "tests/screens/buildings/BuildingsGuide.h"
#include "tests/support/ContentTexts.h"

namespace {

using Texts = std::vector<std::string>;
using tide::test::shippedText;

// The tests set cool-downs by writing end times straight into the market record, then open a
// screen and let the test clock run. Nothing is sent to a server for that, so only the purchase
// tests need prepared replies.
class MarketPagesTest : public buildings_test::BuildingPagesTest {
protected:
    // Returns a reference, so an assignment through it changes the very record the screens read,
    // even while one is open.
    static JsonCore::Value& market() { return record().market; }
};

TEST_F(MarketPagesTest, TheUpgradeAndRumCooldownsRunIndependentlyOnBothScreens)
{
    for (const bool page : {false, true}) {
        SCOPED_TRACE(page ? "page" : "popup");
        // Half a second into the clock's second, so each tick reads the second it means.
        frame(0.5f);
        // End times are absolute seconds of the game clock, so they are taken from the current
        // second just before the screen opens. The two differ, so that one cool-down ends while
        // the other still runs.
        market()["lv_cd_endtime"] = getCurrentSeconds() + 3;
        market()["rum_cd_endtime"] = getCurrentSeconds() + 5;
        tide::TDNode* screen = page ? static_cast<tide::TDNode*>(openScreen<MarketInfoLayer>(scene))
                                    : static_cast<tide::TDNode*>(openPopupInFrame<PopBlackMarketLayer>());
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ("00:00:03", shownText("MarketUpLvCDLabel"));
        EXPECT_EQ("00:00:05", shownText("MarketRumCDLabel"));
        EXPECT_TRUE(shown("CoolingGroup"));
        EXPECT_TRUE(shown("RumCoolingGroup"));
        EXPECT_FALSE(shown("IdleGroup"));
        EXPECT_FALSE(shown("RumReadyGroup"));

        // The clock now stands 3.7 seconds past the second the end times were counted from and
        // reads 3: the upgrade has 3 - 3 = 0 left, the rum 5 - 3 = 2.
        seconds(3.2f);
        EXPECT_TRUE(shown("IdleGroup")) << "the upgrade is free again";
        EXPECT_FALSE(shown("CoolingGroup"));
        EXPECT_EQ("3000", shownText("MarketUpLvCostLabel")) << "the copper of the level-2 row";
        EXPECT_TRUE(shown("RumCoolingGroup")) << "while the rum still cools down";
        EXPECT_EQ("00:00:02", shownText("MarketRumCDLabel"));
        if (page) {
            EXPECT_TRUE(shown("RumNote"));
        }

        // 5.7 seconds in all, so the rum's 5 are over too.
        seconds(2.0f);
        EXPECT_TRUE(shown("RumReadyGroup"));
        EXPECT_FALSE(shown("RumCoolingGroup"));
        if (page) {
            EXPECT_FALSE(shown("RumNote")) << "the waiting note goes once rum is ready";
            // A new cool-down is written while the page is open. The group follows the record
            // again, but the note has gone for good on this page.
            market()["rum_cd_endtime"] = getCurrentSeconds() + 60;
            seconds(1.5f);
            EXPECT_TRUE(shown("RumCoolingGroup"));
            EXPECT_FALSE(shown("RumNote")) << "and does not come back";
            EXPECT_EQ("lv2", shownText("CurLevelLabel"));
            EXPECT_EQ("@building_market_desc", shownText("MarketDesLabel"));
        }
        // Takes the pop-up away, so that the lookups by name in the second pass can only meet the
        // page.
        scene->removeAllChildrenWithCleanup(true);
    }
}

TEST_F(MarketPagesTest, TheRumMarketKeepsTheStateItOpenedInAndRefusesToSellDuringTheCooldown)
{
    startServer({{"rguide.step", "{'code':0,'data':{}}"}});
    frame(0.5f);
    market()["rum_cd_endtime"] = getCurrentSeconds() + 2;
    BlackMarketLayer* rum = openScreen<BlackMarketLayer>(scene);
    ASSERT_NE(rum, nullptr);
    // The node is kept for the whole test, because its texts are read by child position: 0 is the
    // message, 1 the countdown.
    tide::TDNode* cooling = named("BuyRunHaveCDNode");
    EXPECT_TRUE(cooling->isVisible());
    EXPECT_FALSE(named("BuyRunNotHaveCDNode")->isVisible());
    EXPECT_EQ("@buyrum_f", textAt(cooling, {0}));
    EXPECT_EQ("00:00:02", textAt(cooling, {1}));

    press("EnsureBuyRumBtn");
    EXPECT_EQ(Texts{"@no_resource_7"}, dialogs());
    ASSERT_TRUE(settle());
    // The refusal comes from the screen itself: no request was made, not even after settling.
    EXPECT_TRUE(calls().empty());
    closeDialogs();

    // Twice the cool-down's 2 seconds, so a countdown that was not held at zero would show here.
    seconds(4.0f);
    EXPECT_EQ("00:00:00", textAt(cooling, {1})) << "the countdown stops at zero";
    EXPECT_TRUE(cooling->isVisible());
    EXPECT_FALSE(named("BuyRunNotHaveCDNode")->isVisible()) << "the offer waits for the next opening";
}

TEST_F(MarketPagesTest, TheOfferSellsForExactlyItsPriceAndTheTipNamesTheBonus)
{
    tide::test::loadShippedTexts();
    // The reply raises the bonus to 90 while the offer was drawn with 80, which lets the tip show
    // which of the two it reads.
    startServer({{"rmarket.buy_rum",
                  "{'code':0,'data':{'error':0},'notice':{'base':{'copper':0,'rum':720},"
                  "'building':{'market':{'rum_cd':3600,'rum_bonus':90}}}}"}});
    market()["rum_cd_endtime"] = 0;

    // One copper short of the level-2 price of 1500.
    record().copper = 1499;
    openScreen<BlackMarketLayer>(scene);
    tide::TDNode* offer = named("BuyRunNotHaveCDNode");
    EXPECT_TRUE(offer->isVisible());
    EXPECT_EQ("Fresh rum has come in.\nBuy a cask for copper?", textAt(offer, {0}));
    EXPECT_EQ("80", textAt(offer, {1}));
    EXPECT_EQ("1500", textAt(offer, {2}));
    press("EnsureBuyRumBtn");
    EXPECT_EQ(Texts{shippedText("@no_resource_7")}, dialogs());
    closeDialogs();

    record().copper = 1500;
    // Picks up the screen opened above instead of opening another. The copper changed under it, so
    // the purchase must compare the price with the record at the press.
    BlackMarketLayer* rum = openOnScene<BlackMarketLayer>();
    press("EnsureBuyRumBtn");
    ASSERT_TRUE(settle());
    EXPECT_EQ(Texts{"rmarket.buy_rum[]"}, calls());
    EXPECT_EQ("Rum bought!\n+90 rum", tip()) << "the bonus as the reply left it";
    EXPECT_EQ(nullptr, rum->getParent());
}

TEST_F(MarketPagesTest, AServerRefusalKeepsTheRumMarketOpenOnItsOffer)
{
    // The outer code 0 says the request was handled; the error inside data is what refuses the
    // purchase.
    startServer({{"rmarket.buy_rum", "{'code':0,'data':{'error':7}}"}});
    market()["rum_cd_endtime"] = 0;
    BlackMarketLayer* rum = openScreen<BlackMarketLayer>(scene);
    press("EnsureBuyRumBtn");
    ASSERT_TRUE(settle());
    EXPECT_EQ(Texts{"rmarket.buy_rum[]"}, calls());
    EXPECT_FALSE(tip().empty()) << "the request-error tip";
    EXPECT_NE(nullptr, rum->getParent());
    EXPECT_TRUE(named("BuyRunNotHaveCDNode")->isVisible());
}

TEST_F(MarketPagesTest, ThePopupAndPageLeadToTheRumMarketAndThePageInTheirPlace)
{
    openPopupInFrame<PopBlackMarketLayer>();
    // This button must leave the frame on the scene, or the next press would have no pop-up to act
    // on.
    press("BlackGainInformationBtn");
    EXPECT_NE(nullptr, popupFrame->getParent()) << "the gain button does nothing";
    press("BlackBuyRumBtn");
    // A frame without a parent has left the scene, which is how these tests see that a pop-up
    // closed.
    EXPECT_EQ(nullptr, popupFrame->getParent());
    EXPECT_NE(nullptr, openOnScene<BlackMarketLayer>());
    scene->removeAllChildrenWithCleanup(true);

    openPopupInFrame<PopBlackMarketLayer>();
    press("BlackMessagesBtn");
    EXPECT_EQ(nullptr, popupFrame->getParent());
    MarketInfoLayer* page = openOnScene<MarketInfoLayer>();
    ASSERT_NE(nullptr, page);

    press("MarketGainInformationBtn");
    EXPECT_NE(nullptr, page->getParent());
    press("MarketInfoBuyRumBtn");
    EXPECT_EQ(nullptr, page->getParent());
    EXPECT_NE(nullptr, openOnScene<BlackMarketLayer>());
    // The rum market was the last screen left from this chain, so after the cancel button the
    // lookup finds none.
    press("CanncelBtn");
    EXPECT_EQ(nullptr, openOnScene<BlackMarketLayer>());
}

}  // namespace
