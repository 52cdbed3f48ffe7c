/*
 * Drives the app lifecycle with posted window events and raised signals, then checks three things:
 * its own state, whether the director is paused, and what the application object was told. Focus
 * events only pause and resume the director, while going to the background and coming back also
 * reach the application. The frame clock's interval serves as a second witness of the pause, since
 * it slows down while the director is paused.
 */
#include "engine/platform/linux/TDAppLifecycle.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "engine/core/TDDirector.h"
#include "engine/platform/linux/TDDirectorCaller.h"
#include "tests/platform/RecordingApplication.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SingletonResets.h"

namespace tide {
namespace {

// Drops the shared lifecycle, so that a background or terminating state left by one test does not
// leak into another.
TIDE_TEST_RESET(appLifecycle)
{
    TDAppLifecycle::purgeSharedLifecycle();
}

using Event = AppLifecycleEvent;
using State = TDAppLifecycle::State;

class TDAppLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        director = TDDirector::sharedDirector();
        director->setOpenGLView(test::HeadlessGL::makeView());
        // 1/30 s is 2 refreshes on the clock, the running value that the tests expect back after a
        // pause.
        director->setAnimationInterval(1.0 / 30);
    }

    int clockInterval() { return TDDirectorCaller::sharedDirectorCaller()->getInterval(); }

    // Declared before the lifecycle, so the application object exists by the time the shared
    // lifecycle is fetched.
    test::RecordingApplication application;
    TDDirector* director = nullptr;
    TDAppLifecycle* lifecycle = TDAppLifecycle::sharedLifecycle();
};

TEST_F(TDAppLifecycleTest, FocusPausesTheDirectorWithoutReachingTheApplication)
{
    lifecycle->post(Event::ResignActive);
    EXPECT_TRUE(director->isPaused());
    // A paused director ticks every 15 refreshes, a quarter of a second, instead of every 2.
    EXPECT_EQ(clockInterval(), 15);
    // Repeating the event must change nothing: one BecomeActive still resumes, and the interval
    // restored is 2, not the paused 15.
    lifecycle->post(Event::ResignActive);
    lifecycle->post(Event::BecomeActive);
    EXPECT_FALSE(director->isPaused());
    EXPECT_EQ(clockInterval(), 2);
    EXPECT_TRUE(application.events.empty());
    EXPECT_EQ(lifecycle->getState(), State::Active);
}

TEST_F(TDAppLifecycleTest, MinimiseAndRestoreReachTheApplicationInThePhonesOrder)
{
    // A window minimised while it has the focus resigns first, then goes to the background.
    lifecycle->post(Event::EnterBackground);
    EXPECT_EQ(lifecycle->getState(), State::Background);
    // Neither of these two events may reach the application or change the state; the list below
    // holds just one "background paused".
    lifecycle->post(Event::EnterBackground);
    lifecycle->post(Event::ResignActive);
    lifecycle->post(Event::EnterForeground);
    // Coming to the foreground does not resume by itself: the director stays paused until the
    // focus returns.
    EXPECT_EQ(lifecycle->getState(), State::Inactive);
    EXPECT_TRUE(director->isPaused());
    lifecycle->post(Event::BecomeActive);
    EXPECT_FALSE(director->isPaused());
    EXPECT_EQ(application.events, (std::vector<std::string>{"background paused", "foreground paused"}));

    // Focus coming back to a minimised window restores it first.
    application.events.clear();
    lifecycle->post(Event::EnterBackground);
    // No EnterForeground is posted here; BecomeActive has to supply that step itself, before the
    // director resumes.
    lifecycle->post(Event::BecomeActive);
    EXPECT_EQ(application.events, (std::vector<std::string>{"background paused", "foreground paused"}));
    EXPECT_EQ(lifecycle->getState(), State::Active);
    EXPECT_EQ(clockInterval(), 2);
}

TEST_F(TDAppLifecycleTest, CloseOnlyStopsTheLoop)
{
    EXPECT_FALSE(lifecycle->isTerminating());
    lifecycle->post(Event::Terminate);
    EXPECT_TRUE(lifecycle->isTerminating());
    EXPECT_TRUE(application.events.empty());
    EXPECT_FALSE(director->isPaused());
}

TEST_F(TDAppLifecycleTest, SignalsBetweenTwoPollsMakeOneMemoryWarning)
{
    // Must come before the raises: the default action of SIGUSR1 ends the process.
    TDAppLifecycle::installMemoryWarningSignal();
    test::LogCapture log;
    raise(SIGUSR1);
    raise(SIGUSR1);
    lifecycle->pollSignals();
    // The first poll uses up the pending warning, so this one must log nothing.
    lifecycle->pollSignals();
    const std::string& text = log.text();
    const std::string line = "memory warning: dropping cached data";
    const std::string::size_type first = text.find(line);
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.find(line, first + 1), std::string::npos);
}

}  // namespace
}  // namespace tide
