// The city's shared pieces: building keys, the level-up result's opener, and a pop-up kept
// inside the window.
#include "shell/kit/CityBuildings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "foundation/GameSound.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/RecordView.h"
#include "tests/shell/KitTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/CatalogueStandIns.h"

namespace {

using tide::test::InterfaceScene;

// The effect plays on OpenAL's silent device; the environment must name it before OpenAL's
// first call.
const bool g_silentAudio = (setenv("ALSOFT_DRIVERS", "null", 0), true);

class CityBuildingsTest : public tide::test::ScreenTest {
protected:
    tide::test::CatalogueStandIns standIns;
};

TEST_F(CityBuildingsTest, TheSevenBuildingsHaveTheirKeysAndNoOtherIndexHasOne)
{
    const char* keys[] = {"castle", "tavern", "dock", "tower", "smithy", "lab", "market"};
    // The building constant doubles as the position in keys, so the run from castle to market must
    // start at 0 and follow the array's order. A building added inside that run needs its key
    // added here as well, or the loop reads past the array.
    for (int index = kBuildingCastle; index <= kBuildingMarket; ++index) {
        EXPECT_EQ(keys[index], buildingKeyOf(index));
    }
    // Covers numbers outside the range on both sides and named indexes that have no key. The int{}
    // around the constants gives the braced list one element type, without which it cannot be
    // deduced.
    for (int index : {-1, int{kBuildingWarship}, int{kBuildingMatch}, int{kBuildingPower}, 99}) {
        EXPECT_EQ("", buildingKeyOf(index)) << index;
    }
}

TEST_F(CityBuildingsTest, APopupIsPushedBackInsideTheWindowTheRightAndTopEdgesWinning)
{
    struct Case {
        const char* what;
        tide::TDPoint position;
        tide::TDSize size;
        tide::TDPoint anchor;
        tide::TDPoint expected;
    };
    // The window is 960 by 640. A 300 wide node centred at x 900 ends at 1050, 90 too far, so it
    // moves to 810. With the anchor at its corner the same node may start at 0, and its top at 700
    // + 200 brings y down to 440. A 1200 wide node cannot fit: its right edge goes to 960, which
    // puts its centre at 360 and leaves its left edge outside at -240.
    const Case cases[] = {
        {"inside: unmoved", {480, 320}, {300, 200}, {0.5f, 0.5f}, {480, 320}},
        {"past the left and bottom", {100, 50}, {300, 200}, {0.5f, 0.5f}, {150, 100}},
        {"past the right and top", {900, 600}, {300, 200}, {0.5f, 0.5f}, {810, 540}},
        {"at its corner anchor", {-20, 700}, {300, 200}, {0, 0}, {0, 440}},
        {"flush against the edges", {150, 100}, {300, 200}, {0.5f, 0.5f}, {150, 100}},
        {"wider and taller than the window", {480, 320}, {1200, 800}, {0.5f, 0.5f}, {360, 240}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tide::TDNode* node = tide::TDNode::create();
        node->setContentSize(c.size);
        node->setAnchorPoint(c.anchor);
        node->setPosition(c.position);
        keepNodeInsideWindow(node);
        EXPECT_FLOAT_EQ(c.expected.x, node->getPositionX());
        EXPECT_FLOAT_EQ(c.expected.y, node->getPositionY());
    }
    // A null node has to be passed over; returning at all is the check.
    keepNodeInsideWindow(nullptr);
}

TEST_F(CityBuildingsTest, TheLevelUpResultNamesTheBuildingGoesOnTheInterfaceAndSounds)
{
    InterfaceScene* city = InterfaceScene::create();
    director->replaceScene(city);
    frame();
    standIns.standIn("BuildingPromotionLayer");
    // The switch is a global, and the sound checks below depend on its being on.
    soundEffectSwitch = 1;
    struct Case {
        int index;
        const char* key;
    };
    const Case cases[] = {{kBuildingDock, "dock"}, {kBuildingMarket, "market"}, {kBuildingWarship, ""}, {-3, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Unloaded before each opening, so that a play from the round before cannot satisfy the
        // check.
        unloadSoundEffect("sound_018.mp3");
        showBuildingPromotion(c.index);
        auto* result = dynamic_cast<tide::test::StandInScreen*>(findOpenScreen("BuildingPromotionLayer", city));
        ASSERT_NE(result, nullptr) << "it opens whatever the index";
        EXPECT_EQ(c.key, RecordView(result->args)["buildingKey"].asText());
        EXPECT_EQ(city->interface, result->getParent());
        EXPECT_TRUE(effectPlayed("sound_018.mp3"));
        // Taken away so that the next round's search cannot find this round's result.
        result->removeFromParentAndCleanup(true);
    }

    // Without an interface layer (no city), the result goes on the running scene.
    tide::TDScene* other = tide::TDScene::create();
    director->replaceScene(other);
    frame();
    showBuildingPromotion(kBuildingLab);
    tide::TDNode* result = findOpenScreen("BuildingPromotionLayer", other);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(other, result->getParent());

    // A result that does not load plays nothing.
    standIns.withdraw("BuildingPromotionLayer");
    // The lab's result has just played this sound; without the unload, that play could be taken
    // for the smithy's.
    unloadSoundEffect("sound_018.mp3");
    showBuildingPromotion(kBuildingSmithy);
    EXPECT_FALSE(effectPlayed("sound_018.mp3"));
    soundEffectSwitch = 1;
}

}  // namespace
