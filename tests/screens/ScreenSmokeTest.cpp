// Every screen the game registers, opened from the layout the build compiled from
// content/layouts at the window sizes of the devices the game is laid out for, shown for half a
// second with every button it binds answering a touch, pictured and closed again without leaving
// anything behind. A new screen is covered the moment it registers.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "app/ScreenProbe.h"
#include "app/Screenshot.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDNotificationCenter.h"
#include "engine/core/TDTouchDispatcher.h"
#include "engine/core/linux/TDPlatformPaths.h"
#include "engine/platform/audio/TideAudioEngine.h"
#include "shell/kit/LinkDataManager.h"
#include "shell/kit/ScreenRegistration.h"
#include "tests/screens/LabelContrast.h"
#include "tests/screens/ScreenGeometry.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/FixtureData.h"
#include "tests/support/SizedViews.h"

namespace {

using Names = std::vector<std::string>;

struct WindowSize {
    int width;
    int height;
};

// The phone the game is laid out for, the longer phone and the tablet: the 960 x 640 design
// points are shown whole on each. A build that samples the GL runs (the sanitizers', where each
// costs several times as much) opens every screen on the phone only; the other build opens each
// on all three.
#ifdef HARBOUR_SAMPLE_GL_RUNS
const WindowSize kSizes[] = {{960, 640}};
#else
const WindowSize kSizes[] = {{960, 640}, {1136, 640}, {1024, 768}};
#endif

// Screens the smoke test does not open, each with its reason.
const std::map<std::string, std::string> kSkipped = {};

// Screens with named buttons that do not answer a tap on the stack's order of touches, each with
// its reason: what their own code does against the stack, moving to the kit next. The test holds
// them to having such a button, so a row goes once the screen is mended.
const std::map<std::string, std::string> kDeadButtonsPending = {};

std::string sizeText(const WindowSize& size)
{
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

std::vector<uint8_t> framePixels(const WindowSize& size)
{
    std::vector<uint8_t> pixels(static_cast<std::size_t>(size.width) * size.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.width, size.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Each screen opens over the data the game holds in the city with the demo (tables, texts, the
// returning player); its fixture adds what the screen itself shows.
class ScreenSmokeTest : public tide::test::ScreenTest,
                        public testing::WithParamInterface<std::tuple<std::string, WindowSize>> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        tide::test::loadDemoData();
    }
    tide::TDEGLView* makeView() override { return tide::test::SizedViews::makeView(size().width, size().height); }
    const WindowSize& size() const { return std::get<1>(GetParam()); }
};

TEST_P(ScreenSmokeTest, OpensFromItsLayoutShowsItselfWithLiveButtonsAndClosesWithoutLeaks)
{
    const std::string& name = std::get<0>(GetParam());
    if (const auto skipped = kSkipped.find(name); skipped != kSkipped.end()) {
        GTEST_SKIP() << skipped->second;
    }
    const ScreenEntry* entry = ScreenCatalogue::shared().find(name);
    ASSERT_NE(nullptr, entry);
    const std::vector<uint8_t> before = framePixels(size());
    // The sound engine, made at the first sound a screen plays, observes the application for the
    // rest of the process: made here (by stopping effects that do not play), it is not counted
    // as the screen's.
    TideAudio::AudioEngine::sharedEngine()->stopAllEffects();
    tide::TDTouchDispatcher* dispatcher = director->getTouchDispatcher();
    const unsigned int targeted = dispatcher->getTargetedHandlers()->count();
    const unsigned int standard = dispatcher->getStandardHandlers()->count();
    const unsigned int observers = tide::TDNotificationCenter::sharedNotificationCenter()->observerCount();

    tide::TDNode* screen = entry->openFixture(scene);
    ASSERT_NE(nullptr, screen) << "layout " << entry->layout << " did not open";
    EXPECT_EQ(Names{}, entry->unboundNames(screen)) << "names layout " << entry->layout << " does not bind";
    std::vector<tide::TDWeakRef> watched;
    watchTree(screen, watched);

    // Half a second of its life, drawn at its end: drawing is most of a case's time.
    seconds(0.5f);
    EXPECT_NE(before, framePixels(size())) << "the screen shows nothing";
    // Every button of its table answers a tap at its centre, on the order the stack gives.
    const Names dead = deadControls(screen);
    if (const auto pending = kDeadButtonsPending.find(name); pending != kDeadButtonsPending.end()) {
        EXPECT_NE(Names{}, dead) << "every button answers now: take the screen off kDeadButtonsPending";
        for (const std::string& line : dead) {
            std::cout << "[ pending  ] " << name << ": " << line << " (" << pending->second << ")\n";
        }
    } else {
        EXPECT_EQ(Names{}, dead) << "buttons that do not take a touch";
    }
    ASSERT_TRUE(tide::makeDirectories(HARBOUR_SCREEN_PICTURES));
    const std::string suffix =
        size().width == tide::test::HeadlessGL::kWidth && size().height == tide::test::HeadlessGL::kHeight
            ? ""
            : "-" + sizeText(size());
    EXPECT_TRUE(writeScreenshot(HARBOUR_SCREEN_PICTURES + entry->name + suffix + ".png", size().width, size().height));
    if (suffix.empty()) {
        EXPECT_EQ(Names{}, tide::test::unreadableLabels(name, tide::test::readLabels(screen, [this] { frame(0); })))
            << "labels a player cannot read: blank, or on what lies under them";
    }
    // Nothing cut, covered or see-through, once the opening timelines have ended (undrawn); the
    // texts' ground is the same at every size.
    for (float left = 1.0f; left > 0.0f; left -= kFrame) {
        advanceClock(kFrame);
        director->getScheduler()->update(kFrame);
    }
    EXPECT_EQ(Names{}, screen_geometry::unallowed(screen_geometry::controlFaults(screen), screen_geometry::screenAllowances()));
    EXPECT_EQ(Names{}, screen_geometry::unallowed(screen_geometry::textFaults(screen), screen_geometry::screenAllowances()));
    if (suffix.empty()) {
        EXPECT_EQ(Names{}, screen_geometry::unallowed(screen_geometry::seeThroughFaults(screen), screen_geometry::screenAllowances()));
    }

    screen->removeFromParentAndCleanup(true);
    // A screen that begins a jump link is held by it until the player comes back: end it.
    if (LinkDataManager::sharedLinkDataManager()->getSourceNode() == screen) {
        LinkDataManager::sharedLinkDataManager()->clear();
    }
    frame();
    drainPool();
    EXPECT_EQ(0, living(watched)) << "nodes of the screen outlive it";
    EXPECT_EQ(targeted, dispatcher->getTargetedHandlers()->count());
    EXPECT_EQ(standard, dispatcher->getStandardHandlers()->count());
    EXPECT_EQ(observers, tide::TDNotificationCenter::sharedNotificationCenter()->observerCount());
}

INSTANTIATE_TEST_SUITE_P(Registered, ScreenSmokeTest,
                         testing::Combine(testing::ValuesIn(ScreenCatalogue::shared().names()),
                                          testing::ValuesIn(kSizes)),
                         [](const testing::TestParamInfo<std::tuple<std::string, WindowSize>>& info) {
                             return std::get<0>(info.param) + "_" + sizeText(std::get<1>(info.param));
                         });

}  // namespace
