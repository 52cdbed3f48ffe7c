// Every screen the game registers, opened from the layout the build compiled from
// content/layouts, shown for a second, pictured and closed again without leaving anything
// behind. A new screen is covered the moment it registers.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/Screenshot.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDNotificationCenter.h"
#include "engine/core/TDTouchDispatcher.h"
#include "engine/platform/audio/TideAudioEngine.h"
#include "engine/platform/linux/TDPlatformPaths.h"
#include "shell/kit/ScreenRegistration.h"
#include "tests/shell/ScreenTestSupport.h"

namespace {

using Names = std::vector<std::string>;

std::vector<uint8_t> framePixels()
{
    std::vector<uint8_t> pixels(static_cast<std::size_t>(tide::test::HeadlessGL::kWidth) *
                                tide::test::HeadlessGL::kHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, tide::test::HeadlessGL::kWidth, tide::test::HeadlessGL::kHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    return pixels;
}

class ScreenSmokeTest : public tide::test::ScreenTest, public testing::WithParamInterface<std::string> {};

TEST_P(ScreenSmokeTest, OpensFromItsLayoutShowsItselfAndClosesWithoutLeaks)
{
    const ScreenEntry* entry = ScreenCatalogue::shared().find(GetParam());
    ASSERT_NE(nullptr, entry);
    const std::vector<uint8_t> before = framePixels();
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

    frames(30);
    EXPECT_NE(before, framePixels()) << "the screen shows nothing";
    ASSERT_TRUE(tide::makeDirectories(HARBOUR_SCREEN_PICTURES));
    EXPECT_TRUE(writeScreenshot(HARBOUR_SCREEN_PICTURES + entry->name + ".png", tide::test::HeadlessGL::kWidth,
                                tide::test::HeadlessGL::kHeight));

    screen->removeFromParentAndCleanup(true);
    frame();
    drainPool();
    EXPECT_EQ(0, living(watched)) << "nodes of the screen outlive it";
    EXPECT_EQ(targeted, dispatcher->getTargetedHandlers()->count());
    EXPECT_EQ(standard, dispatcher->getStandardHandlers()->count());
    EXPECT_EQ(observers, tide::TDNotificationCenter::sharedNotificationCenter()->observerCount());
}

INSTANTIATE_TEST_SUITE_P(Registered, ScreenSmokeTest, testing::ValuesIn(ScreenCatalogue::shared().names()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
