// The game's clock of a watched run: the display link's time of each frame.
#include <gtest/gtest.h>

#include <sys/time.h>

#include <vector>

#include "app/DisplayLinkClock.h"
#include "base/TDTime.h"
#include "engine/core/TDDirector.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/PooledTest.h"

namespace {

constexpr double kInterval = 1.0 / 30;
constexpr long long kStart = 1700000000LL * 1000000 + 999990;  // just before a second turns over

// The director's step between two clock readings (microseconds), in its single precision.
float directorStep(long long from, long long to)
{
    return static_cast<float>(to / 1000000 - from / 1000000) +
           static_cast<float>(to % 1000000 - from % 1000000) / 1000000.0f;
}

// The frames a repeating 0.2 s timer takes for each of its firings, its time step read through
// `stamp` from frame wake-ups at the 30 Hz rhythm, each a little late by a jitter that varies.
std::vector<int> framesPerStage(bool throughClock)
{
    DisplayLinkClock clock;
    std::vector<int> frames;
    long long last = 0;
    float elapsed = -1.0f;
    int counted = 0;
    for (long long frame = 0; frames.size() < 24; ++frame) {
        const long long due = kStart + (frame * 1000000 + 15) / 30;
        const long long system = due + 40 + (frame * 7919) % 600;  // 40 to 640 us late
        const long long now = throughClock ? clock.read(frame, system, kInterval) : system;
        if (frame > 0) {
            const float dt = directorStep(last, now);
            // The scheduler's timer: its first tick only starts its clock; the excess over the
            // interval is dropped at each firing.
            if (elapsed < 0) {
                elapsed = 0;
            } else {
                elapsed += dt;
                ++counted;
                if (elapsed >= 0.2f) {
                    frames.push_back(counted);
                    elapsed = 0;
                    counted = 0;
                }
            }
        }
        last = now;
    }
    return frames;
}

TEST(DisplayLinkClockTest, AZeroPointTwoSecondTimerFiresEverySixthFrameOnTheRhythm)
{
    for (int frames : framesPerStage(true)) {
        EXPECT_EQ(frames, 6);
    }
    // Read from the system clock, the wake-ups' jitter costs a seventh frame now and then.
    int late = 0;
    for (int frames : framesPerStage(false)) {
        late += frames == 7 ? 1 : 0;
    }
    EXPECT_GT(late, 0);
}

TEST(DisplayLinkClockTest, ReadsOfOneFrameAgreeAndTheNextIsOneIntervalOnRoundedUp)
{
    DisplayLinkClock clock;
    EXPECT_EQ(clock.read(5, kStart, kInterval), kStart);
    EXPECT_EQ(clock.read(5, kStart + 9000, kInterval), kStart);
    EXPECT_EQ(clock.read(6, kStart + 33500, kInterval), kStart + 33334);
    EXPECT_EQ(clock.read(7, kStart + 66100, kInterval), kStart + 66668);
}

TEST(DisplayLinkClockTest, AFrameLateByAnIntervalTakesTheSystemClocksTimeAndAReadBetweenFramesTheLastFrames)
{
    struct Case {
        const char* what;
        long long system;
        long long expected;
    };
    const Case cases[] = {
        {"on time", kStart + 33334, kStart + 33334},
        {"late by most of an interval", kStart + 33334 + 33000, kStart + 33334},
        {"late by an interval: a stall", kStart + 33334 + 33334, kStart + 33334 + 33334},
        {"early by a third of an interval", kStart + 33334 - 11000, kStart + 33334},
        {"a read between frames", kStart + 33334 - 17000, kStart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DisplayLinkClock clock;
        clock.read(1, kStart, kInterval);
        EXPECT_EQ(clock.read(2, c.system, kInterval), c.expected);
    }
    // The frame after a read between frames still steps one interval on.
    {
        DisplayLinkClock clock;
        clock.read(1, kStart, kInterval);
        clock.read(2, kStart + 2000, kInterval);
        EXPECT_EQ(clock.read(2, kStart + 33400, kInterval), kStart + 33334);
    }
    // Without a director there is no frame to keep in step with.
    DisplayLinkClock clock;
    clock.read(1, kStart, kInterval);
    EXPECT_EQ(clock.read(-1, kStart + 5, kInterval), kStart + 5);
    EXPECT_EQ(clock.read(2, kStart + 33339, kInterval), kStart + 33339);
}

long long micros(const struct timeval& time)
{
    return static_cast<long long>(time.tv_sec) * 1000000 + time.tv_usec;
}

long long gameMicros()
{
    struct timeval now;
    tide::getTimeOfDay(&now, nullptr);
    return micros(now);
}

long long systemMicros()
{
    struct timeval now;
    gettimeofday(&now, nullptr);
    return micros(now);
}

class DisplayLinkClockDirectorTest : public tide::test::PooledTest {
protected:
    void SetUp() override
    {
        PooledTest::SetUp();
        director()->setOpenGLView(tide::test::HeadlessGL::makeView());
    }
    static tide::TDDirector* director() { return tide::TDDirector::sharedDirector(); }
};

TEST_F(DisplayLinkClockDirectorTest, StoppedOrPausedTheDirectorReadsTheSystemClockOnItsWayBack)
{
    DisplayLinkClock clock;
    director()->drawScene();
    const long long read = gameMicros();
    EXPECT_EQ(read, gameMicros()) << "reads between two frames agree";

    struct Case {
        const char* what;
        void (tide::TDDirector::*enter)();
        void (tide::TDDirector::*leave)();
    };
    const Case cases[] = {
        {"stopped", &tide::TDDirector::stopAnimation, &tide::TDDirector::startAnimation},
        {"paused", &tide::TDDirector::pause, &tide::TDDirector::resume},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        (director()->*c.enter)();
        // Time spent so must never become a step: the director's read on its way back is now.
        const long long before = systemMicros();
        const long long during = gameMicros();
        const long long after = systemMicros();
        EXPECT_LE(before, during);
        EXPECT_LE(during, after);
        (director()->*c.leave)();
    }
}

}  // namespace
