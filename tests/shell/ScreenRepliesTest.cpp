#include "shell/kit/ScreenReplies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TDPoolManager.h"
#include "engine/core/TDWeakRef.h"
#include "tests/net/GameServiceTestSupport.h"
#include "tests/shell/ProbeScreen.h"
#include "tests/shell/StandinLogin.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/PooledTest.h"
#include "tests/support/StandinServer.h"

namespace {

using Journal = std::vector<std::string>;

// Screens sending game requests through the real road to the stand-in server.
class ScreenRepliesTest : public tide::test::PooledTest {
protected:
    void SetUp() override
    {
        PooledTest::SetUp();
        tide::TDDirector::sharedDirector();  // screens take the window's size
        const std::string scenario = sandbox.root() + "scenario/";
        sandbox.write(scenario + "rcard.evolve.json", R"({"code":0,"data":{},"notice":{"base":{"level":2}}})");
        ASSERT_TRUE(server.start(scenario, sandbox.root() + "calls.log")) << server.error();
        setGameServiceScreens(&screens);
        setReplyMergeTarget(&record);
        shell_test::logInTo(server);
    }

    tide::test::FileSandbox sandbox;
    tide::test::StandinServer server;
    road_test::RecordingScreens screens;
    road_test::RecordingRecord record;
};

TEST_F(ScreenRepliesTest, AnOpenScreenGetsItsReply)
{
    ProbeScreen* screen = ProbeScreen::create();
    // The test's own reference keeps the screen readable after pumping; the release at the end
    // balances it.
    screen->retain();
    screen->sendRequest("rcard.evolve", JsonCore::Array(), &ProbeScreen::onReply);
    EXPECT_EQ(1u, screen->pendingReplyCount());
    EXPECT_TRUE(screens.loadingVisible);

    ASSERT_TRUE(road_test::pumpUntilSettled());

    EXPECT_EQ((Journal{"reply rcard.evolve"}), screen->journal);
    EXPECT_EQ(0u, screen->pendingReplyCount());
    EXPECT_FALSE(screens.loadingVisible);
    screen->release();
}

TEST_F(ScreenRepliesTest, AReplyForAClosedScreenCallsNothingEvenWhileTheScreenLives)
{
    // Closed (removed with clean-up) but still held by someone, and closed and gone.
    for (const bool stillHeld : {true, false}) {
        SCOPED_TRACE(stillHeld ? "held" : "gone");
        ProbeScreen* screen = ProbeScreen::create();
        screen->retain();
        tide::TDWeakRef alive(screen);
        screen->sendRequest("rcard.evolve", JsonCore::Array(), &ProbeScreen::onReply, false);
        // Called directly, as the screen was never added to a parent; the pending reply is dropped
        // at once, before any pumping.
        screen->cleanup();
        EXPECT_EQ(0u, screen->pendingReplyCount());
        if (!stillHeld) {
            screen->release();
            // Popping the pool drops the reference left from create, and the push gives later
            // autoreleases a pool again.
            tide::TDPoolManager::sharedPoolManager()->pop();
            tide::TDPoolManager::sharedPoolManager()->push();
            ASSERT_TRUE(alive.expired());
        }

        ASSERT_TRUE(road_test::pumpUntilSettled());

        // In the "gone" pass the pointer dangles, so only the held screen's journal may be read.
        if (stillHeld) {
            EXPECT_TRUE(screen->journal.empty());
            screen->release();
        }
    }
    // The replies still reached the player record.
    EXPECT_EQ(2u, record.calls.size());
}

}  // namespace
