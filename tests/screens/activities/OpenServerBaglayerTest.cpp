// The opening bag: its rows one a frame behind the wait indicator, each day's claim as its state
// shows it, the scroll to the first ready day, the bags checked before a claim (the storehouse
// first) and the answer, found by the day wherever the table holds it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/OperationsTables.h"
#include "engine/layouts/TDControlButton.h"
#include "screens/activities/OpenServerBaglayer.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/SmallLoadingLayer.h"
#include "tests/screens/activities/ActivitiesTestSupport.h"
#include "tests/support/ContentTexts.h"

namespace {

using activities_test::ActivitiesTest;
using tide::test::shippedText;

// Each test fills the global reward table first, then opens the bag with the day states under
// "login_bag", then runs frames until the rows it needs are built. Rows are found by their day and
// judged by the short text claimLook makes of them.
class OpenServerBaglayerTest : public ActivitiesTest {
protected:
    // The reward table: the days in the order given, each paying its day's number in gold.
    static void setDays(const std::vector<int>& days)
    {
        // The table is replaced whole, so nothing from an earlier test remains. Each day pays a
        // different sum, day x 11, so an amount tells whose gift it is: 11 for day 1, 44 for day
        // 4.
        DaysRewardTable = JsonCore::Array();
        for (int day : days) {
            DaysRewardTable.pushBack(json("{'day':'" + std::to_string(day) +
                                          "','awardlist':[{'type':'gold','key':'gold','num':'" +
                                          std::to_string(day * 11) + "'}]}"));
        }
    }
    OpenServerBaglayer* openBag(const std::string& loginBag)
    {
        // The states must be in the record before the screen opens on it.
        installActivities("{'login_bag':" + loginBag + "}");
        return openScreen<OpenServerBaglayer>(scene);
    }
    // The indicator is a child of the scene, not of the bag, and is recognised by its tag.
    bool loadingShown() const { return scene->getChildByTag(SmallLoadingLayer::kTag) != nullptr; }
    static tide::TDNode* container(OpenServerBaglayer* bag) { return listUnder(bag)->getContainer(); }
    // A row's tag is its day, not its place in the table, so this finds the right row even when
    // the table is out of order.
    static tide::TDNode* rowOf(OpenServerBaglayer* bag, int day) { return container(bag)->getChildByTag(day); }
    // What a day's claim group shows: "on" or "off" for the button, then its pictures shown,
    // "-" for one removed.
    static std::string claimLook(tide::TDNode* row)
    {
        tide::TDNode* group = nodeAtPath(row, {0, 0});
        auto* button = nodeAtPath<tide::extension::TDControlButton>(group, {0});
        std::string look = button != nullptr && button->isEnabled() ? "on" : "off";
        // A hidden picture adds nothing, a removed one adds "-". So "off 3 - -" means a disabled
        // button, pictures 1 and 2 hidden, 3 shown, 4 and 5 gone. A missing button reads as "off"
        // too.
        for (int picture = 1; picture <= 5; ++picture) {
            tide::TDNode* node = nodeAtPath(group, {picture});
            look += node == nullptr ? " -" : node->isVisible() ? " " + std::to_string(picture) : "";
        }
        return look;
    }
};

TEST_F(OpenServerBaglayerTest, RowsComeOneAFrameBehindTheIndicatorThenTheFirstReadyDayComesToTheTop)
{
    setDays({1, 2, 3, 4, 5, 6, 7});
    OpenServerBaglayer* bag = openBag(
        "{'1':{'status':2},'2':{'status':0},'3':{'status':9},'4':{'status':1},'5':{'status':1},'6':{'status':0},"
        "'7':{'status':2}}");
    ASSERT_NE(nullptr, bag);
    frame();  // the screen's first frame on the scene starts the build
    EXPECT_EQ(0u, childrenOf(container(bag)).size());
    EXPECT_TRUE(loadingShown());
    // One row is added on each frame; the indicator must still stand at six rows and be gone at
    // seven.
    for (unsigned built = 1; built <= 7; ++built) {
        frame();
        EXPECT_EQ(built, childrenOf(container(bag)).size());
        EXPECT_EQ(built < 7, loadingShown()) << built << " rows; the last one takes the indicator away";
    }

    // The looks by status: 2 gives "off 3 - -", 0 gives "off 2", 9 gives "on 2" and 1 gives "on 1
    // 4 5". Day 5 is left out, having the same status as day 4. Day 3 has an enabled button, but
    // its status is 9, so the list scrolls on to day 4.
    const struct {
        int day;
        const char* look;
    } days[] = {{1, "off 3 - -"}, {2, "off 2"}, {3, "on 2"}, {4, "on 1 4 5"}, {6, "off 2"}, {7, "off 3 - -"}};
    for (const auto& d : days) {
        SCOPED_TRACE(d.day);
        EXPECT_EQ(d.look, claimLook(rowOf(bag, d.day)));
    }
    EXPECT_EQ(std::to_string(4), textAt(rowOf(bag, 4), {0, 2}));
    EXPECT_EQ("44", textAt(rowOf(bag, 4), {0, 3, 0, 0, 0, 1})) << "the award's count";

    // Day 4 stands at the list's top edge, the gap above it out of sight.
    HGVList* list = listUnder(bag);
    // The row's box is in the container's coordinates; adding the container's y below brings it
    // into the list's.
    const float dayTop = rowOf(bag, 4)->boundingBox().getMaxY() + list->getItemSpacing();
    EXPECT_FLOAT_EQ(list->getContentSize().height, container(bag)->getPositionY() + dayTop);
}

TEST_F(OpenServerBaglayerTest, WithoutAReadyDayOrNearTheEndTheListStopsAtItsEnds)
{
    setDays({1, 2, 3, 4, 5, 6, 7});
    // The table has no day 0, so "0" leaves all seven days without a state and none ready. "7"
    // makes the last day ready, which cannot reach the top because no rows follow it.
    for (const char* ready : {"0", "7"}) {
        SCOPED_TRACE(ready);
        OpenServerBaglayer* bag = openBag(std::string("{'") + ready + "':{'status':1}}");
        ASSERT_NE(nullptr, bag);
        const float start = listUnder(bag)->getContentSize().height;
        // One frame starts the build and seven more add the rows.
        frames(8);
        const float y = container(bag)->getPositionY();
        if (std::string(ready) == "0") {
            // With the container's y at the view's height minus its own, their top edges meet.
            EXPECT_FLOAT_EQ(start - container(bag)->getContentSize().height, y) << "the first day at the top";
        } else {
            EXPECT_FLOAT_EQ(0.0f, y) << "the last day's row at the bottom";
        }
        bag->removeFromParentAndCleanup(true);
    }
}

TEST_F(OpenServerBaglayerTest, AClaimChecksTheStorehouseBeforeTheCardBag)
{
    tide::test::loadShippedTexts();
    DaysRewardTable = JsonCore::Array();
    DaysRewardTable.pushBack(
        json("{'day':'1','awardlist':[{'type':'card','key':'card_1002','num':'1'},"
             "{'type':'item','key':'windbottle','num':'5'},{'type':'item','key':'box_supply',"
             "'num':'1'}]}"));
    startServer({{"ract.login_reward", "{'code':0,'data':{'error':0}}"}});
    OpenServerBaglayer* bag = openBag("{'1':{'status':1}}");
    ASSERT_NE(nullptr, bag);
    frames(2);
    // The limits below are set from what the player already holds, so the test does not depend on
    // how much that is.
    const int items = static_cast<int>(record().items.getSize());
    const int cards = static_cast<int>(record().cards.getSize());
    const struct {
        const char* what;
        int maxItems, maxCards;
        const char* tip;  // its key
    } cases[] = {
        {"one place left for two items, the cards full too", items + 1, cards, "@pop_common_itemBar_full"},
        {"two places, the cards full", items + 2, cards, "@pop_common_cardBar_full"},
    };
    // The award needs two item places, not six: five windbottles count as one place. At items + 1
    // the storehouse tip comes although the cards are full as well; at items + 2 the items fit and
    // the card tip comes instead.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        record().maxItemCount = c.maxItems;
        record().maxCardCount = c.maxCards;
        press("RewardBtn");
        EXPECT_EQ(shippedText(c.tip), tip());
        // The tip must be gone before the next case reads its own.
        seconds(3.0f);
    }
    // Both refusals happen on the client, before a request is sent.
    EXPECT_EQ(std::vector<std::string>{}, calls());

    // The item limit is still items + 2 from the last case, so one free card place is enough to
    // let the claim through.
    record().maxCardCount = cards + 1;
    press("RewardBtn");
    ASSERT_TRUE(settle());
    EXPECT_EQ(std::vector<std::string>{"ract.login_reward[1]"}, calls());
}

TEST_F(OpenServerBaglayerTest, APaidClaimTakesItsDaysGiftFoundByTheDayAndARefusalChangesNothing)
{
    // Day 1 stands second in the table. Taking the gift by position would pay day 2's 22 gold
    // instead of 11.
    setDays({2, 1, 3});
    startServer({{"ract.login_reward",
                  "[{'code':0,'data':{'error':0},'notice':{'act':{'login_bag':{'1':{'status':2}}}}},"
                  "{'code':0,'data':{'error':5}}]"}});
    OpenServerBaglayer* bag = openBag("{'1':{'status':1},'2':{'status':2},'3':{'status':1}}");
    ASSERT_NE(nullptr, bag);
    frames(4);

    EXPECT_EQ("off 3 - -", claimLook(rowOf(bag, 2)));
    // The path leads to the button of the row's claim group, which claimLook reads as well.
    press(nodeAtPath(rowOf(bag, 1), {0, 0, 0}));
    ASSERT_TRUE(settle());
    EXPECT_EQ(std::vector<std::string>{"ract.login_reward[1]"}, calls());
    // The reply's notice set day 1 to status 2, and the row that is already built takes that look.
    EXPECT_EQ("off 3 - -", claimLook(rowOf(bag, 1)));
    // The text's key stands in the tip as it is, because this test does not load the shipped
    // texts.
    EXPECT_EQ("@res_gold x 11", tip()) << "day 1's gift, not the first row's";

    seconds(3.0f);
    press(nodeAtPath(rowOf(bag, 3), {0, 0, 0}));
    ASSERT_TRUE(settle());
    // An error code without a text of its own is shown as the request's name and the code.
    EXPECT_NE(std::string::npos, tip().find("ract.login_reward:5")) << tip();
    // Day 3 keeps its enabled button, so the claim can be tried again.
    EXPECT_EQ("on 1 4 5", claimLook(rowOf(bag, 3)));

    press(nodeAtPath(rowOf(bag, 3), {0, 3, 0, 0, 2, 0}));
    EXPECT_NE(nullptr, detailBoxOn(bag)) << "day 3's award";
}

}  // namespace
