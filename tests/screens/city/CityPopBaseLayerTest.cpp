// The frame around a building's pop-up: its backdrop, the one close its first tap starts (with
// the pop-up's "out", then the map's hints recomputed), the close at once without timelines or
// while the guide shows, and a pop-up opening another screen closing it.
#include "screens/city/CityPopBaseLayer.h"

#include <gtest/gtest.h>

#include "engine/core/TDWeakRef.h"
#include "engine/render/TDSprite.h"
#include "tests/screens/city/CityViewTestSupport.h"

namespace {

using city_view_test::CityViewTest;
using city_view_test::StandInScreen;

class CityPopBaseLayerTest : public CityViewTest {
protected:
    // The dock's pop-up in its frame on the city's interface, the dock's guide hint due once
    // its plunder has passed.
    StandInScreen* openDock()
    {
        if (map == nullptr && openCity() == nullptr) {
            return nullptr;
        }
        guide.unfinished = {8};
        frame(2.0f);
        map->updateCityGuideHints();
        EXPECT_TRUE(visibleAt(building(kBuildingDock), {CityBGLayer::kGuideHintTag}));
        press(buildingItem(kBuildingDock));
        EXPECT_FALSE(visibleAt(building(kBuildingDock), {CityBGLayer::kGuideHintTag}));
        return opened.last();
    }
};

TEST_F(CityPopBaseLayerTest, TheBackdropDarkensTheDesignAreaUnderThePopup)
{
    CityPopBaseLayer* frame = CityPopBaseLayer::create();
    ASSERT_NE(frame, nullptr);
    auto* backdrop = dynamic_cast<tide::TDSprite*>(frame->getChildren()->objectAtIndex(0));
    ASSERT_NE(backdrop, nullptr);
    EXPECT_FLOAT_EQ(960, backdrop->boundingBox().size.width);
    EXPECT_FLOAT_EQ(640, backdrop->boundingBox().size.height);
    EXPECT_EQ(120, backdrop->getOpacity());
    EXPECT_FLOAT_EQ(480, backdrop->getPositionX());
    EXPECT_FLOAT_EQ(320, backdrop->getPositionY());
}

TEST_F(CityPopBaseLayerTest, TheFirstTapRunsOutOnceThenTheFrameGoesAndTheHintsComeBack)
{
    StandInScreen* popup = openDock();
    ASSERT_NE(popup, nullptr);
    seconds(0.3f);  // the "in"
    ASSERT_EQ(1u, frames().size());
    CityPopBaseLayer* frame = frames()[0];

    tap(20, 600);
    EXPECT_TRUE(frame->isClosing());
    EXPECT_EQ("out", popup->timeline());
    EXPECT_EQ(1u, frames().size()) << "the frame waits for the end of \"out\"";
    // A second tap during "out" is passed on, and "out" runs once.
    seconds(0.1f);
    tap(20, 600);
    seconds(0.15f);
    EXPECT_TRUE(frames().empty());
    EXPECT_TRUE(visibleAt(building(kBuildingDock), {CityBGLayer::kGuideHintTag})) << "the hints recomputed";
    EXPECT_EQ(std::vector<std::string>{"PopDockLayer"}, opened.names()) << "the later tap opened nothing";
}

TEST_F(CityPopBaseLayerTest, WithoutTimelinesOrWithTheGuideShownTheTapClosesAtOnce)
{
    for (const bool guideShown : {false, true}) {
        SCOPED_TRACE(guideShown ? "guide shown" : "no timelines");
        StandInScreen* popup = openDock();
        ASSERT_NE(popup, nullptr);
        CityPopBaseLayer* frame = frames()[0];
        if (!guideShown) {
            frame->setAnimationManager(nullptr);
        }
        guide.shown = guideShown;
        tap(20, 600);
        EXPECT_TRUE(frames().empty());
        EXPECT_NE("out", popup->timeline());
        EXPECT_FALSE(visibleAt(building(kBuildingDock), {CityBGLayer::kGuideHintTag})) << "no hints recomputed";
        guide.shown = false;
    }
}

TEST_F(CityPopBaseLayerTest, APopupOpeningAnotherScreenClosesItsFrameFirst)
{
    StandInScreen* popup = openDock();
    ASSERT_NE(popup, nullptr);
    tide::TDWeakRef frame(frames()[0]);
    tide::TDNode* page = StandInScreen::create("DockInfoLayer");
    ASSERT_TRUE(placeScreen(page, nullptr, OpenOptions().on(ScreenPlace::ClosingCallerFrame, popup)));
    EXPECT_TRUE(frames().empty());
    EXPECT_EQ(interfaceLayer(), page->getParent());
    drainPool();
    EXPECT_TRUE(frame.expired());
}

TEST_F(CityPopBaseLayerTest, AFrameClosedDuringOutOrAfterItsPopupWentLeavesNothingBehind)
{
    // Closed while "out" runs: the pop-up's timelines let go of the frame.
    StandInScreen* popup = openDock();
    ASSERT_NE(popup, nullptr);
    tide::TDWeakRef closing(frames()[0]);
    tap(20, 600);
    frames()[0]->closeFrame();
    drainPool();
    EXPECT_TRUE(closing.expired());
    seconds(0.3f);

    // A pop-up that removed itself takes its timelines: the frame's tap closes it at once.
    popup = openDock();
    ASSERT_NE(popup, nullptr);
    popup->removeFromParentAndCleanup(true);
    drainPool();
    ASSERT_EQ(1u, frames().size());
    EXPECT_EQ(nullptr, frames()[0]->getAnimationManager());
    tap(20, 600);
    EXPECT_TRUE(frames().empty());
}

}  // namespace
