#include <gtest/gtest.h>

#include "engine/core/TDDirector.h"
#include "engine/core/TDScene.h"
#include "engine/platform/linux/TDDirectorCaller.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/PooledTest.h"

namespace tide {
namespace {

// Feeds the clock one nominal 60 Hz display refresh at a time; the frames it ran.
int runRefreshes(TDDirectorCaller* caller, double start, int refreshes)
{
    int frames = 0;
    for (int i = 0; i < refreshes; ++i) {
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

}  // namespace
}  // namespace tide
