/*
 * Drives the shared TDDirectorCaller with made-up display times and counts the frames it runs,
 * then compares them with the director's own total. The animation interval decides how many
 * refreshes become frames, and stopping the animation holds the director's total still while ticks
 * go on returning true. The last test runs the main loop with its waits skipped and checks that
 * the loop's time moved ahead instead.
 */
#include <gtest/gtest.h>

#include "engine/core/TDDirector.h"
#include "engine/core/TDScene.h"
#include "engine/platform/linux/TDDirectorCaller.h"
#include "engine/platform/linux/TDRunLoop.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/PooledTest.h"

namespace tide {
namespace {

// Feeds the clock one nominal 60 Hz display refresh at a time; the frames it ran.
int runRefreshes(TDDirectorCaller* caller, double start, int refreshes)
{
    int frames = 0;
    for (int i = 0; i < refreshes; ++i) {
        // The extra microsecond puts each time just past its sixtieth, so rounding cannot leave a
        // refresh a hair short of the moment a frame is due.
        if (caller->tick(start + i / 60.0 + 1e-6)) {
            ++frames;
        }
    }
    return frames;
}

class FrameClockTest : public test::PooledTest {};

TEST_F(FrameClockTest, SettingTheIntervalTwiceLeavesOneClock)
{
    TDDirectorCaller* caller = TDDirectorCaller::sharedDirectorCaller();
    caller->setAnimationInterval(1.0 / 30);
    caller->setAnimationInterval(1.0 / 30);
    EXPECT_EQ(runRefreshes(caller, 10.0, 60), 30);
    caller->setAnimationInterval(0.25);
    // One second of refreshes at 0.25 gives 4 frames; the idle nine seconds since the last run add
    // none.
    EXPECT_EQ(runRefreshes(caller, 20.0, 60), 4);
}

TEST_F(FrameClockTest, AStoppedAnimationKeepsTheClockFiringWhileTheDirectorSkipsItsWork)
{
    TDDirector* director = TDDirector::sharedDirector();
    director->setOpenGLView(test::HeadlessGL::makeView());
    director->setAnimationInterval(1.0 / 30);
    director->runWithScene(TDScene::create());
    TDDirectorCaller* caller = TDDirectorCaller::sharedDirectorCaller();
    EXPECT_EQ(runRefreshes(caller, 1.0, 4), 2);
    const unsigned int drawn = director->getTotalFrames();
    EXPECT_EQ(drawn, 2u);

    director->stopAnimation();
    EXPECT_EQ(runRefreshes(caller, 2.0, 4), 2);  // still ticking
    EXPECT_EQ(director->getTotalFrames(), drawn);

    director->startAnimation();
    EXPECT_EQ(runRefreshes(caller, 3.0, 4), 2);
    EXPECT_EQ(director->getTotalFrames(), drawn + 2);
}

TEST_F(FrameClockTest, SkippedWaitsMoveTheLoopsTimeAheadInsteadOfSleeping)
{
    TDDirector* director = TDDirector::sharedDirector();
    director->setOpenGLView(test::HeadlessGL::makeView());
    director->setAnimationInterval(0.25);
    director->runWithScene(TDScene::create());
    // Only the difference is checked, so time already put ahead before this point does not count.
    const double before = runLoopTimeAhead();
    TDRunLoopOptions loop;
    loop.maxFrames = 8;
    int asked = 0;
    loop.skipWait = [&asked] {
        ++asked;
        return true;
    };
    EXPECT_EQ(runMainLoop(loop), 8u);
    EXPECT_GT(asked, 0);
    // Seven waits of nearly a quarter of a second each, skipped rather than slept.
    EXPECT_GT(runLoopTimeAhead() - before, 1.5);
}

}  // namespace
}  // namespace tide
