/*
 * Checks the Linux frame clock, the accelerometer path and the screen density table with made-up
 * times and samples, so no real display or sensor is involved. Times reach the clock as plain
 * seconds. Samples enter through the shared dispatcher, which turns them to the interface
 * orientation and passes them to the delegate set on a TDAccelerometer. The clock and the
 * dispatcher are shared objects, so a setting made through one call shows up in the next.
 */
#include <gtest/gtest.h>

#include "engine/core/TDAccelerometer.h"
#include "engine/core/linux/AccelerometerDispatcher.h"
#include "engine/platform/TDDevice.h"
#include "engine/platform/linux/TDDirectorCaller.h"

namespace tide {
namespace {

TEST(DirectorCallerTest, TheFrameIntervalCountsDisplayRefreshes)
{
    struct Case {
        double seconds;
        int refreshes;
    };
    // The expected count is the seconds times 60 refreshes: 1/30 gives 2 and 0.25 gives 15.
    for (const Case& c : {Case{1.0 / 60, 1}, Case{1.0 / 30, 2}, Case{0.25, 15}}) {
        SCOPED_TRACE(c.seconds);
        TDDirectorCaller::sharedDirectorCaller()->setAnimationInterval(c.seconds);
        EXPECT_EQ(TDDirectorCaller::sharedDirectorCaller()->getInterval(), c.refreshes);
    }
}

TEST(DirectorCallerTest, TicksFireOncePerPeriodAndRestartTheRhythmAfterAStall)
{
    TDDirectorCaller* caller = TDDirectorCaller::sharedDirectorCaller();
    // Needs a clock that nothing has started yet; setting the interval is what starts it.
    EXPECT_FALSE(caller->tick(0.0));  // not started
    caller->setAnimationInterval(1.0 / 30);
    EXPECT_TRUE(caller->tick(1.0));
    // 0.02 s into a period of 0.0333 s: no frame is due, and about 0.0133 s remain.
    EXPECT_FALSE(caller->tick(1.02));
    EXPECT_NEAR(caller->secondsUntilNextFrame(1.02), 1.0 / 30 - 0.02, 1e-9);
    EXPECT_TRUE(caller->tick(1.0 + 1.0 / 30));
    EXPECT_TRUE(caller->tick(5.0));  // stalled: one frame, then the rhythm starts again
    // Some 119 periods passed during the stall; if they were still owed, this tick 0.01 s later
    // would fire too.
    EXPECT_FALSE(caller->tick(5.01));
}

class SampleRecorder : public TDAccelerometerDelegate {
public:
    void didAccelerate(TDAcceleration* acceleration) override
    {
        // Copied, so a test can read the sample after the callback has returned.
        last = *acceleration;
        ++count;
    }
    TDAcceleration last{};
    int count = 0;
};

TEST(AccelerometerTest, SamplesAreTurnedToTheInterfaceOrientation)
{
    struct Case {
        InterfaceOrientation orientation;
        double x, y;
    };
    // The sample injected is x 0.1, y 0.2. LandscapeRight gives (-y, x), so -0.2, 0.1;
    // LandscapeLeft gives (y, -x); Portrait leaves it as it is. z and the timestamp pass through
    // unchanged.
    const Case cases[] = {
        {InterfaceOrientation::LandscapeRight, -0.2, 0.1},
        {InterfaceOrientation::LandscapeLeft, 0.2, -0.1},
        {InterfaceOrientation::PortraitUpsideDown, -0.2, -0.1},
        {InterfaceOrientation::Portrait, 0.1, 0.2},
    };
    SampleRecorder recorder;
    TDAccelerometer accelerometer;
    accelerometer.setDelegate(&recorder);
    for (const Case& c : cases) {
        AccelerometerDispatcher::sharedAccelerometerDispatcher()->setInterfaceOrientation(c.orientation);
        AccelerometerDispatcher::sharedAccelerometerDispatcher()->injectSample(0.1, 0.2, 0.3, 7.0);
        // The delegate has been called by the time injectSample returns, so the result can be read
        // without waiting.
        EXPECT_DOUBLE_EQ(recorder.last.x, c.x);
        EXPECT_DOUBLE_EQ(recorder.last.y, c.y);
        EXPECT_DOUBLE_EQ(recorder.last.z, 0.3);
        EXPECT_DOUBLE_EQ(recorder.last.timestamp, 7.0);
    }
    accelerometer.setAccelerometerInterval(0.1f);
    EXPECT_FLOAT_EQ(AccelerometerDispatcher::sharedAccelerometerDispatcher()->getAccelerometerInterval(), 0.1f);
}

TEST(AccelerometerTest, ANullDelegateStopsTheSamples)
{
    SampleRecorder recorder;
    TDAccelerometer accelerometer;
    accelerometer.setDelegate(&recorder);
    accelerometer.setDelegate(nullptr);
    // Taking the delegate away also switches the dispatcher off, rather than leaving it to receive
    // samples for nobody.
    EXPECT_FALSE(AccelerometerDispatcher::sharedAccelerometerDispatcher()->isReceivingSamples());
    AccelerometerDispatcher::sharedAccelerometerDispatcher()->injectSample(1, 2, 3, 4);
    EXPECT_EQ(recorder.count, 0);
}

TEST(DeviceTest, TheScreenDensityIsScaleTimesTheIdiomsBase)
{
    struct Case {
        float scale;
        DeviceIdiom idiom;
        int dpi;
    };
    // The base is 163 for Phone and Unknown, 132 for Pad and 160 for Other, so a Pad at scale 2
    // gives 264.
    const Case cases[] = {
        {2, DeviceIdiom::Phone, 326}, {2, DeviceIdiom::Pad, 264},     {1, DeviceIdiom::Phone, 163},
        {1, DeviceIdiom::Other, 160}, {1, DeviceIdiom::Unknown, 163},
    };
    for (const Case& c : cases) {
        TDDevice::configureScreen(c.scale, c.idiom);
        EXPECT_EQ(TDDevice::getDPI(), c.dpi);
    }
}

}  // namespace
}  // namespace tide
