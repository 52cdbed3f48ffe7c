// The daily share: the targets in key order with their pictures and names, a short list that is
// not dragged, every target sharing the one picture, and the day's award asked for after each
// completed share, even one the messaging app reports once the pop-up has gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/StarPowerTables.h"
#include "engine/platform/device/ShareService.h"
#include "engine/render/TDSprite.h"
#include "engine/render/TDTexture2D.h"
#include "engine/render/TDTextureCache.h"
#include "screens/activities/ShareLayer.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/ShareAwardService.h"
#include "tests/screens/activities/ActivitiesTestSupport.h"
#include "tests/support/ContentTexts.h"

namespace {

using activities_test::ActivitiesTest;
using Texts = std::vector<std::string>;

class ShareLayerTest : public ActivitiesTest {
protected:
    // The listener is cleared before the base takes its world down, so that a share answered later
    // cannot reach what this test installed.
    void TearDown() override
    {
        ShareService::setResponseListener(nullptr);
        ActivitiesTest::TearDown();
    }
    ShareLayer* openShare()
    {
        ShareLayer* share = openScreen<ShareLayer>(scene);
        seconds(0.3f);
        return share;
    }
    // Each child of the list's container is a line that holds the row as its first child. The rows
    // come back in the container's order, which is what the key order checks rely on; a line
    // without children makes at(0) throw.
    static std::vector<tide::TDNode*> targetRows(ShareLayer* share)
    {
        std::vector<tide::TDNode*> rows;
        for (tide::TDNode* line : childrenOf(share->targetList()->getContainer())) {
            rows.push_back(childrenOf(line).at(0));
        }
        return rows;
    }
    // Counts the entries of the outbox folder. The folder may not exist before anything has been
    // shared, and iterating a missing path would throw, so that case counts as 0.
    static std::size_t outboxSize()
    {
        const std::string outbox = ShareService::outboxPath();
        if (!std::filesystem::exists(outbox)) {
            return 0;
        }
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(outbox), {}));
    }
};

TEST_F(ShareLayerTest, TargetsInKeyOrderAndAShortListIsNotDragged)
{
    ShareLayer* share = openShare();
    ASSERT_NE(nullptr, share);
    EXPECT_EQ(Texts{}, share->unboundNames());
    EXPECT_EQ(Texts{}, deadControls(share));
    EXPECT_EQ(RecordView(SharesTable)["num"].asText(), shownText("FirstShareValLabel"));
    Texts names;
    std::vector<int> tags;
    for (tide::TDNode* row : targetRows(share)) {
        // The paths are child indexes from the row down: {0, 0, 0} holds the button, {0, 0, 1} is
        // the picture and {0, 0, 2} the name.
        names.push_back(textAt(row, {0, 0, 2}));
        tags.push_back(childrenOf(nodeAtPath(row, {0, 0, 0})).at(0)->getTag());
    }
    EXPECT_EQ((Texts{"@share_card", "@share_daily", "@share_picture"}), names);
    // The tags follow their targets and not the position: share_card stands first by its key yet
    // carries tag 2.
    EXPECT_EQ((std::vector<int>{2, 1, 3}), tags);
    EXPECT_TRUE(share->targetList()->isTouchEnabled());
    share->removeFromParentAndCleanup(true);

    // Two targets, one of them without its picture: both shown, the list still.
    PartakeTable.erase(PartakeTable.find("share_picture"));
    // share_card sorts before share_daily, so the target with the missing picture is row 0 below
    // and the one with its picture intact is row 1.
    PartakeTable["share_card"]["icon"] = JsonCore::Value("no_such_picture.png");
    share = openShare();
    ASSERT_EQ(2u, targetRows(share).size());
    EXPECT_FALSE(share->targetList()->isTouchEnabled());
    auto* missing = nodeAtPath<tide::TDSprite>(targetRows(share).at(0), {0, 0, 1});
    auto* found = nodeAtPath<tide::TDSprite>(targetRows(share).at(1), {0, 0, 1});
    // The cache hands out one texture per path, so comparing pointers tells whether a sprite still
    // shows the layout's picture. It must not be null, or the comparisons below would prove
    // nothing.
    tide::TDTexture2D* own = tide::TDTextureCache::sharedTextureCache()->addImage(
        "res/tdb/tdbResources/35_meirifenxiang/35_target_icon_x50.png");
    ASSERT_NE(nullptr, own);
    EXPECT_EQ(own, missing->getTexture()) << "the layout's own picture stays";
    EXPECT_NE(own, found->getTexture());
    EXPECT_EQ("@share_card", textAt(targetRows(share).at(0), {0, 0, 2}));
}

TEST_F(ShareLayerTest, EveryTargetSharesThePictureAndEachCompletedShareAsksForTheAward)
{
    startServer({{"share.day_award", "{'code':0,'data':{'error':0,'award_list':[]}}"}});
    installShareAwards();
    ShareLayer* share = openShare();
    // The check below is on the growth of the outbox, so requests already lying there do not
    // matter.
    const std::size_t before = outboxSize();
    // A full second passes without a press, so that a request the pop-up sent by itself on opening
    // would show up in calls().
    seconds(1.0f);
    ASSERT_TRUE(settle());
    EXPECT_EQ(Texts{}, calls()) << "the pop-up itself asks for nothing";

    for (const char* target : {"OnClickMenuItem#2", "OnClickMenuItem#1", "OnClickMenuItem#3"}) {
        press(target);
        // Each share and its award request finish before the next press, so the three requests are
        // counted one by one and none overlaps another.
        ASSERT_TRUE(settle());
    }
    EXPECT_EQ(before + 3, outboxSize()) << "one share request a target";
    EXPECT_EQ((Texts{"share.day_award[]", "share.day_award[]", "share.day_award[]"}), calls());
    EXPECT_EQ(0u, share->pendingReplyCount()) << "the service owns the requests, not the pop-up";
}

TEST_F(ShareLayerTest, AShareCompletingAfterThePopupHasClosedStillPays)
{
    // The real texts are loaded so that the last check looks for the wording the player would see,
    // not for a key.
    tide::test::loadShippedTexts();
    startServer({{"share.day_award",
                  "{'code':0,'data':{'error':0,'award_list':[{'type':'gold','key':'gold','num':50},"
                  "{'type':'copper','key':'copper','num':5000}]}}"}});
    installShareAwards();
    ASSERT_NE(nullptr, openShare());
    press("CloseBtn");
    seconds(0.5f);
    // The pop-up must really be gone before the answer arrives; otherwise the test would only
    // repeat the case of an open pop-up.
    ASSERT_EQ(nullptr, findOpenScreen("ShareLayer"));

    // The messaging app answers once the player is back on the screen below.
    ShareAwardService::sharedShareAwardService()->onShareResponse(0);
    // The answer goes straight to the shared service, with no ShareLayer left to pass it on, and
    // the award request is sent all the same.
    ASSERT_TRUE(settle());
    EXPECT_EQ(Texts{"share.day_award[]"}, calls());
    const std::string awards = tip();
    EXPECT_NE(std::string::npos, awards.find("50")) << awards;
    EXPECT_NE(std::string::npos, awards.find("5000")) << awards;
    // The tip lists the awards in place of the plain message that the share succeeded.
    EXPECT_EQ(std::string::npos, awards.find(tide::test::shippedText("@share_ok"))) << awards;
}

}  // namespace
