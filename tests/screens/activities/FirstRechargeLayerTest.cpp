// The first-recharge reward: its awards, its claim's look over the status and cash of
// "first_deposit", the claim that is not sent and the one refused for the bags, the server's
// answers, and the function menu's entry taken away on closing once the reward is taken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/OperationsTables.h"
#include "engine/layouts/HGHList.h"
#include "engine/layouts/TDControlButton.h"
#include "screens/activities/FirstRechargeLayer.h"
#include "shell/kit/NodePaths.h"
#include "tests/screens/activities/ActivitiesTestSupport.h"
#include "tests/support/ContentTexts.h"

namespace {

using activities_test::ActivitiesTest;
using tide::test::shippedText;

class FirstRechargeLayerTest : public ActivitiesTest {
protected:
    void SetUp() override
    {
        ActivitiesTest::SetUp();
        // One award of each kind: gold, a card and an item. The card and the item bring both bag
        // checks into play, and the order here is the order of the cells and of the lines in the
        // tip.
        OperationsAction1Table["action1"] = json(
            "[{'type':'gold','key':'gold','num':'100'},{'type':'card','key':'card_1003','num':'1'},"
            "{'type':'item','key':'box_captain','num':'2'}]");
    }
    FirstRechargeLayer* openFirstRecharge(const std::string& firstDeposit, int recharged = 160)
    {
        // The player is built anew on each call and before the screen opens, so a status or cash
        // changed by one row's answer doesn't reach the next. firstDeposit is JSON text, "{}"
        // standing for a server that has said nothing yet.
        tide::test::PlayerRecordBuilder::demoPlayer(true)
            .base("recharge_cash", JsonCore::Value(recharged))
            .base("vip", JsonCore::Value(1))
            .section("act", json("{'first_deposit':" + firstDeposit + "}"))
            .install();
        FirstRechargeLayer* first = openScreen<FirstRechargeLayer>(scene);
        frame();
        return first;
    }
    // The claim as it shows: "on" or "off" for the button, then the nodes of the group shown
    // (the claim caption 1, the first look 2, the claimed mark 3).
    std::string claimLook(FirstRechargeLayer* /*first*/)
    {
        auto* button = dynamic_cast<tide::extension::TDControlButton*>(named("FirstRechargeLayer.ClaimButton"));
        // A button that isn't found reads "off" as well, just like a disabled one.
        std::string look = button != nullptr && button->isEnabled() ? "on" : "off";
        const char* nodes[] = {"ClaimCaption", "FirstLook", "ClaimedMark"};
        // The shown nodes are added by number, so an enabled button with just the first look gives
        // "on 2" and a claimed reward "off 3". Two nodes visible at once would give two numbers
        // and fail the comparison.
        for (int node = 1; node <= 3; ++node) {
            const bool shown = named((std::string("FirstRechargeLayer.") + nodes[node - 1]).c_str())->isVisible();
            look += shown ? " " + std::to_string(node) : "";
        }
        return look;
    }
};

TEST_F(FirstRechargeLayerTest, TheAwardsAndTheClaimFollowStatusAndCash)
{
    // Status 1 gives the claim and status 2 the claimed mark, while no data or status 0 gives the
    // first look. The cash may come as text, as in '30 gems', and a negative one brings back the
    // first look even with status 2.
    const struct {
        const char* firstDeposit;
        const char* look;
    } cases[] = {
        {"{}", "on 2"},
        {"{'status':0,'cash':60}", "on 2"},
        {"{'status':1,'cash':60}", "on 1"},
        {"{'status':1,'cash':'30 gems'}", "on 1"},
        {"{'status':2,'cash':60}", "off 3"},
        {"{'status':2,'cash':-5}", "on 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstDeposit);
        FirstRechargeLayer* first = openFirstRecharge(c.firstDeposit);
        ASSERT_NE(nullptr, first);
        EXPECT_EQ(c.look, claimLook(first));
        first->removeFromParentAndCleanup(true);
    }

    FirstRechargeLayer* first = openFirstRecharge("{'status':1,'cash':60}");
    ASSERT_NE(nullptr, first);
    std::vector<std::string> counts;
    // Each cell is written as its tag and its count, so "2:2" is the third award with two pieces.
    // This checks order and amounts together.
    for (tide::TDNode* cell : childrenOf(listUnder<HGHList>(first)->getContainer())) {
        counts.push_back(std::to_string(cell->getTag()) + ":" + textAt(cell, {0, 0, 1}));
    }
    EXPECT_EQ((std::vector<std::string>{"0:100", "1:1", "2:2"}), counts) << "each count as the table writes it";
    press("ViewItemBtn#2");
    EXPECT_NE(nullptr, detailBoxOn(first));
    // The numbers rest on the defaults of openFirstRecharge, vip 1 and 160 recharged; 160 and the
    // 340 still needed make 500.
    EXPECT_EQ("1 340 2", shownText("FirstRechargeLayer.VipLevelLabel") + " " +
                             shownText("FirstRechargeLayer.VipStillNeededLabel") + " " +
                             shownText("FirstRechargeLayer.NextVipLevelLabel"));
}

TEST_F(FirstRechargeLayerTest, NothingIsSentWithoutCashAndTheBagsAreCheckedItemsFirst)
{
    tide::test::loadShippedTexts();
    startServer({{"ract.first_recharge_reward", "{'code':0,'data':{'error':0}}"}});
    // The status allows the claim but the cash is 0, so the press does nothing and gives no tip
    // either.
    FirstRechargeLayer* first = openFirstRecharge("{'status':1,'cash':0}");
    ASSERT_NE(nullptr, first);
    press("RechargeAwardBtn");
    EXPECT_EQ("", tip());
    first->removeFromParentAndCleanup(true);

    first = openFirstRecharge("{'status':1,'cash':'60'}");
    ASSERT_NE(nullptr, first);
    // Limits equal to what the player holds make both bags exactly full. The counts are read from
    // the record, so the test doesn't depend on what the demo player owns.
    const int items = static_cast<int>(record().items.getSize());
    const int cards = static_cast<int>(record().cards.getSize());
    record().maxItemCount = items;
    record().maxCardCount = cards;
    press("RechargeAwardBtn");
    EXPECT_EQ(shippedText("@pop_common_itemBar_full"), tip());
    seconds(3.0f);
    // One free place satisfies the item check, though the award holds two of box_captain, and the
    // card bag, still full, is now the one that refuses.
    record().maxItemCount = items + 1;
    press("RechargeAwardBtn");
    EXPECT_EQ(shippedText("@pop_common_cardBar_full"), tip());
    // Covers all three presses so far: without cash, with a full item bag and with a full card
    // bag.
    EXPECT_EQ(std::vector<std::string>{}, calls());

    seconds(3.0f);
    record().maxCardCount = cards + 1;
    press("RechargeAwardBtn");
    ASSERT_TRUE(settle());
    EXPECT_EQ(std::vector<std::string>{"ract.first_recharge_reward[]"}, calls());
}

TEST_F(FirstRechargeLayerTest, TheServersAnswers)
{
    // The answers are handed out in turn, one per row of the table below, so the two lists must
    // keep the same order.
    startServer(
        {{"ract.first_recharge_reward",
          "[{'code':0,'data':{'error':7}},{'code':0,'data':{'error':2}},"
          "{'code':0,'data':{'error':0},'notice':{'base':{'cash':1600},'act':{'first_deposit':{'status':2}}}}]"}});
    // An error without a text of its own shows the request's name and number, as with 7. Error 2
    // means the reward was taken before, so it gives no tip but the claimed look.
    const struct {
        const char* what;
        std::string tip;
        const char* look;
    } answers[] = {
        {"a refusal", "ract.first_recharge_reward:7", "on 1"},
        {"taken already", "", "off 3"},
        {"taken now", "@res_gold x 100\n@card_name_1003 x 1\n@box_captain x 2", "off 3"},
    };
    for (const auto& a : answers) {
        SCOPED_TRACE(a.what);
        FirstRechargeLayer* first = openFirstRecharge("{'status':1,'cash':60}");
        ASSERT_NE(nullptr, first);
        press("RechargeAwardBtn");
        ASSERT_TRUE(settle());
        // The empty tip needs its own check: searching for "" succeeds at position 0 in whatever
        // text there is, so the other branch could never fail for it.
        if (a.tip.empty()) {
            EXPECT_EQ("", tip());
        } else {
            EXPECT_NE(std::string::npos, tip().find(a.tip)) << tip();
        }
        // In the second row the answer has no notice and the record still says status 1, so the
        // claimed look comes from the screen's handling of error 2.
        EXPECT_EQ(a.look, claimLook(first));
        first->removeFromParentAndCleanup(true);
        // The tip must fade before the next row, above all between the refusal and the row that
        // expects no tip.
        seconds(3.0f);
    }
}

// Opened before the server says anything of the reward, the button reads "Recharge first"; the
// claimed look, however it comes, takes that away so "Claimed" is never read over it.
TEST_F(FirstRechargeLayerTest, TheClaimedLookHidesRechargeFirst)
{
    // Neither answer carries a notice, so nothing from the server moves the status and the screen
    // has to switch its look by itself.
    startServer({{"ract.first_recharge_reward", "[{'code':0,'data':{'error':2}},{'code':0,'data':{'error':0}}]"}});
    for (const char* answer : {"taken already", "taken now"}) {
        SCOPED_TRACE(answer);
        FirstRechargeLayer* first = openFirstRecharge("{}");
        ASSERT_NE(nullptr, first);
        // The first look must be there to begin with, or its absence afterwards would prove
        // nothing. The claim is sent from here although no cash is known, unlike with a cash of 0.
        ASSERT_EQ("on 2", claimLook(first));
        press("RechargeAwardBtn");
        ASSERT_TRUE(settle());
        EXPECT_EQ("off 3", claimLook(first));
        first->removeFromParentAndCleanup(true);
        seconds(3.0f);
    }
}

TEST_F(FirstRechargeLayerTest, ClosingAfterTheClaimTakesTheMenusEntryAway)
{
    startServer({{"ract.first_recharge_reward",
                  "{'code':0,'data':{'error':0},'notice':{'act':{'first_deposit':{'status':2}}}}"}});
    const struct {
        const char* what;
        bool claim;
        bool entryShown;
    } cases[] = {{"closed before the claim", false, true}, {"closed after it", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FirstRechargeLayer* first = openFirstRecharge("{'status':1,'cash':60}");
        // The menu is opened second but placed at -1, which puts it under the recharge screen, as
        // in play where closing that screen uncovers it.
        tide::TDNode* menu = openNamed("FunctionMenuLayer", scene, ScreenArgs(), OpenOptions().at(-1));
        ASSERT_NE(nullptr, first);
        ASSERT_NE(nullptr, menu);
        frame();
        // Child 8 is the menu's entry for this reward. It has to be visible first, so that its
        // absence after the claim is a change.
        ASSERT_TRUE(visibleAt(menu, {8})) << "the offer with its badge";
        if (c.claim) {
            press("RechargeAwardBtn");
            ASSERT_TRUE(settle());
        }
        // Two screens are open here, so the button is named together with its screen.
        press("FirstRechargeLayer.CloseBtn");
        EXPECT_EQ(nullptr, first->getParent());
        frames(2);  // the menu under it is uncovered
        EXPECT_EQ(c.entryShown, visibleAt(menu, {8}));
        menu->removeFromParentAndCleanup(true);
    }
}

}  // namespace
