// Worship: its labels and award cells, the worship a day answered by the server with the
// count, the turn-over that pays an award, the already-worshipped answer, the refused ones, and
// the result that every button and tap closes first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/OperationsTables.h"
#include "screens/activities/ActivityCanBaiLayer.h"
#include "shell/kit/NodePaths.h"
#include "tests/screens/activities/ActivitiesTestSupport.h"
#include "tests/support/ContentTexts.h"

namespace {

using activities_test::ActivitiesTest;
using tide::test::shippedText;

class ActivityCanBaiLayerTest : public ActivitiesTest {
protected:
    void SetUp() override
    {
        ActivitiesTest::SetUp();
        // Comes after the base's SetUp, which installs the lookup that answers with keys and would
        // otherwise replace the shipped texts.
        tide::test::loadShippedTexts();
    }
    ActivityCanBaiLayer* openWorship()
    {
        ActivityCanBaiLayer* worship = openScreen<ActivityCanBaiLayer>(scene, OpenOptions().withTimeline("in"));
        // Gives the "in" timeline time to run before a test touches the screen.
        seconds(0.5f);
        return worship;
    }
    // The result pop-up on the screen (its faces under its body 1), or null.
    static tide::TDNode* resultOn(ActivityCanBaiLayer* worship)
    {
        for (tide::TDNode* child : childrenOf(worship)) {
            // The screen's own body carries tag 0 and the paid award kRewardTag. Among the other
            // children, the path {1, 1} picks the result from pop-ups built otherwise, such as the
            // award detail box.
            const bool screenBody = child->getTag() == 0;
            if (!screenBody && child->getTag() != ActivityCanBaiLayer::kRewardTag &&
                nodeAtPath(child, {1, 1}) != nullptr) {
                return child;
            }
        }
        return nullptr;
    }
    // Presses the worship button and waits for the answer: the result pop-up, or null.
    tide::TDNode* worshipAndWait(ActivityCanBaiLayer* worship)
    {
        press("CanBaiBtn");
        EXPECT_TRUE(settle());
        return resultOn(worship);
    }
    static bool showsAlreadyWorshipped(tide::TDNode* result)
    {
        // The result has two faces under its body: {1, 0} for a worship done and {1, 1} for one
        // already made that day.
        return result != nullptr && !visibleAt(result, {1, 0}) && visibleAt(result, {1, 1});
    }
    static std::string worshipReply(int dayCount, const std::string& moreNotice = "")
    {
        // The notice is what gets merged into the live record, so the count on the screen comes
        // from dayCount. moreNotice lands beside 'act' inside the notice and must begin with its
        // own comma, as in ",'awards':{...}".
        return "{'code':0,'data':{'error':0},'notice':{'act':{'worship':{'status':1,'day_count':" +
               std::to_string(dayCount) + "}}" + moreNotice + "}}";
    }
};

TEST_F(ActivityCanBaiLayerTest, TheScreenShowsTheCountTheFundsTheDescriptionAndThreeAwards)
{
    ActivityCanBaiLayer* worship = openWorship();
    ASSERT_NE(nullptr, worship);
    EXPECT_EQ("Days of devotion: 1", shownText("CanBaiNumLabel"));
    // The caption found over the purse and its amount, joined by a space.
    EXPECT_EQ(shippedText("@res_gold") + " 180", purseText("GoldNumLabel"));
    EXPECT_EQ(shippedText("@res_cash") + " 1500", purseText("DiamondNumLabel")) << "named as the top bar names it";
    EXPECT_EQ(
        "Worship the sea gods once a day. After 3 days of devotion in a row they answer with one of these "
        "gifts.",
        shownText("DetialLabel"));
    EXPECT_EQ("1000", textAt(worship, {0, 10, 4, 0, 0, 1}));
    EXPECT_EQ("1", textAt(worship, {0, 10, 6, 0, 0, 1}));

    // Awards are numbered from 0, so #2 is the third.
    press("ViewItemBtn#2");
    EXPECT_NE(nullptr, detailBoxOn(worship)) << "the third award's detail";
}

TEST_F(ActivityCanBaiLayerTest, WithFewerThanThreeAwardsNoCellIsFilledOrAnswers)
{
    // The table is changed before the screen opens, as the cells are filled from it. Two awards
    // remain, and even the first cell keeps the layout's 0: the cells are filled all together or
    // not at all.
    JsonCore::Array shorter = OperationsAction5Table["items"].getArray();
    shorter.popBack();
    OperationsAction5Table["items"] = shorter;
    ActivityCanBaiLayer* worship = openWorship();
    ASSERT_NE(nullptr, worship);
    EXPECT_EQ("0", textAt(worship, {0, 10, 4, 0, 0, 1})) << "as the layout has it";
    press("ViewItemBtn#0");
    EXPECT_EQ(nullptr, detailBoxOn(worship));
}

TEST_F(ActivityCanBaiLayerTest, AlreadyWorshippedShowsItsAnswerWithoutARequest)
{
    // A reply stands ready, so a request would succeed and be listed; the empty calls() below
    // therefore shows that none was sent.
    startServer({{"ract.worship", worshipReply(2)}});
    record().worship = json("{'status':1,'day_count':1}");
    ActivityCanBaiLayer* worship = openWorship();
    ASSERT_NE(nullptr, worship);
    EXPECT_TRUE(showsAlreadyWorshipped(worshipAndWait(worship)));
    EXPECT_EQ(std::vector<std::string>{}, calls());
}

TEST_F(ActivityCanBaiLayerTest, AWorshipShowsTheCountAndItsResultWhichCloseAndTapsCloseFirst)
{
    startServer({{"ract.worship", worshipReply(2)}});
    ActivityCanBaiLayer* worship = openWorship();
    ASSERT_NE(nullptr, worship);
    tide::TDNode* result = worshipAndWait(worship);
    EXPECT_EQ(std::vector<std::string>{"ract.worship[]"}, calls());
    // The demo's player starts at 1, and the 2 comes from the reply's notice.
    EXPECT_EQ("Days of devotion: 2", shownText("CanBaiNumLabel"));
    ASSERT_NE(nullptr, result);
    EXPECT_TRUE(visibleAt(result, {1, 0}));
    EXPECT_TRUE(visibleAt(result, {1, 0, 0}));
    EXPECT_FALSE(visibleAt(result, {1, 0, 1}));
    EXPECT_FALSE(visibleAt(result, {1, 1}));
    // Lets the result finish opening before the buttons are pressed.
    seconds(0.5f);

    // Under the result the awards show nothing; close closes the result alone, and a second
    // close while its "out" runs does nothing.
    press("ViewItemBtn#0");
    EXPECT_EQ(nullptr, detailBoxOn(worship));
    press("CloseBtn");
    // Pressed with no frame between, so it meets the result still closing; had it reached the
    // screen, the worship would have lost its parent below.
    press("CloseBtn");
    seconds(0.5f);
    EXPECT_EQ(nullptr, resultOn(worship));
    EXPECT_EQ(scene, worship->getParent());

    press("CloseBtn");
    seconds(0.5f);
    EXPECT_EQ(nullptr, worship->getParent()) << "closed through its \"out\"";
}

TEST_F(ActivityCanBaiLayerTest, TheTurnOverShowsThePaidAwardUntilATap)
{
    // Two days done and today's still open: this worship is the third, for which the reply sets
    // the count back to 0 and adds an award.
    record().worship = json("{'status':0,'day_count':2}");
    startServer(
        {{"ract.worship", worshipReply(0, ",'awards':{'9001':{'type':'item','key':'equip_anchor_1','num':1}}")}});
    ActivityCanBaiLayer* worship = openWorship();
    ASSERT_NE(nullptr, worship);
    // The returned result is not needed here, as the award is looked up by its tag.
    worshipAndWait(worship);
    tide::TDNode* reward = worship->getChildByTag(ActivityCanBaiLayer::kRewardTag);
    ASSERT_NE(nullptr, reward);
    EXPECT_EQ(ActivityCanBaiLayer::kRewardTag, reward->getZOrder());
    // An empty path means the node itself. The hidden result is still a child of the screen, so
    // resultOn finds it.
    EXPECT_FALSE(visibleAt(resultOn(worship), {})) << "the result stays hidden under it";
    EXPECT_EQ("1", textAt(reward, {0, 0, 1}));
    // The equipment's line: its attribute, then each extra, then its first skill.
    EXPECT_EQ(shippedText("@defense") + " +90 " + shippedText("@hp") + " +300 " + shippedText("@speed") + " +5 " +
                  shippedText("@skill_iron_wall_desc"),
              textAt(reward, {0, 0, 2}));
    EXPECT_TRUE(visibleAt(reward, {0, 0, 2}));
    EXPECT_EQ("Days of devotion: 0", shownText("CanBaiNumLabel"));

    // One tap away from the buttons closes the award and takes the hidden result with it.
    tap(100, 100);
    seconds(0.5f);
    EXPECT_EQ(nullptr, worship->getChildByTag(ActivityCanBaiLayer::kRewardTag));
    EXPECT_EQ(nullptr, resultOn(worship));
}

TEST_F(ActivityCanBaiLayerTest, RefusedWorshipsTellWhy)
{
    // The array is served one reply to a request: error 1 to the first worship, error 5 to the
    // second. Neither has a notice, so the record still counts today as open and the second press
    // is sent as well.
    startServer({{"ract.worship", "[{'code':0,'data':{'error':1}},{'code':0,'data':{'error':5}}]"}});
    ActivityCanBaiLayer* worship = openWorship();
    ASSERT_NE(nullptr, worship);
    EXPECT_TRUE(showsAlreadyWorshipped(worshipAndWait(worship))) << "error 1";
    // Closes the first result, or resultOn would find it again after the second worship.
    tap(100, 100);
    seconds(0.5f);

    // Any other error is the request's tip alone: no result claims a worship.
    EXPECT_EQ(nullptr, worshipAndWait(worship));
    // Only the request's name and error number are held to, not the words around them.
    EXPECT_NE(std::string::npos, tip().find("ract.worship:5")) << tip();
}

}  // namespace
