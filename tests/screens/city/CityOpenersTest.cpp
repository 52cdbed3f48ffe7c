// What a tap on a building or its upgrade mark opens: the locked tips, the pop-ups in their
// frames on the main interface, the tavern's summoning, the ladder and the star shrine, and the
// one-tap upgrade on a hidden pop-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layouts/TDBAnimationManager.h"
#include "state/player/PlayerRecord.h"
#include "state/scene/PlayerLoadData.h"
#include "state/scene/SceneKind.h"
#include "tests/screens/city/CityViewTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using city_view_test::CityViewTest;
using city_view_test::StandInScreen;
using Names = std::vector<std::string>;

// Writes into the installed record and leaves its other sections alone, so a test can raise the
// level after the city has opened.
void setLevel(int level)
{
    PlayerLoadData::sharedPlayerLoadData()->record.level = level;
}

class CityOpenersTest : public CityViewTest {
protected:
    // Taps the building's plot where it stands.
    void tapBuilding(int tag)
    {
        // The map may have the plot outside the window, so it is moved into view before the press.
        bringIntoView(tag);
        press(buildingItem(tag));
    }
    // Goes through the frame's own closing, so that the next tap meets the map and not a frame
    // left over it.
    void closeFrames()
    {
        for (CityPopBaseLayer* frame : frames()) {
            frame->closeFrame();
        }
    }
};

TEST_F(CityOpenersTest, ALockedBuildingTipsItsUnlockLevelAndOpensNothing)
{
    // The record is installed before the city opens. This player's level has to stay below 3, the
    // lowest unlock level in the table, for all the cases to be locked.
    tide::test::PlayerRecordBuilder::demoPlayer(false).install();
    ASSERT_NE(openCity(), nullptr);
    struct Case {
        int tag;
        const char* tip;
    };
    // The shipped unlock levels and texts.
    const Case cases[] = {
        {kBuildingDock, "The dock opens when the castle reaches level 5."},
        {kBuildingTower, "The conjure tower opens when the castle reaches level 3."},
        {kBuildingSmithy, "The smithy opens when the castle reaches level 8."},
        {kBuildingLab, "The laboratory opens when the castle reaches level 12."},
        {kBuildingMarket, "Opens when the castle reaches level 10."},
        {kBuildingWarship, "The warship sails when the castle reaches level 11."},
        {kBuildingMatch, "The sea ladder opens at level 12."},
        {kBuildingPower, "The star shrine opens at level 12."},
    };
    // The openings are not cleared between cases, so the empty list also covers the taps before
    // the present one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        tapBuilding(c.tag);
        EXPECT_EQ(c.tip, shownText("tip"));
        EXPECT_EQ(Names{}, opened.names());
        EXPECT_TRUE(frames().empty());
    }
}

TEST_F(CityOpenersTest, AnOpenBuildingShowsItsPopupBesideItInADarkFrameOnTheMainInterface)
{
    ASSERT_NE(openCity(), nullptr);
    // These are the guides of the dock, smithy, tower, warship and lab, the five buildings whose
    // hint is checked in the loop.
    guide.unfinished = {8, 9, 15, 17, 22};
    // The list is indexed by building tag. Tag 1, the tavern, has no entry because its tap opens a
    // screen without a frame; the loop skips it, and would otherwise build a string from a null
    // pointer.
    const char* popups[] = {"PopCastleLayer", nullptr,       "PopDockLayer",        "PopConjureTowerLayer",
                            "PopSmithyLayer", "PopLabLayer", "PopBlackMarketLayer", "PopWarshipLayer"};
    for (int tag : {0, 2, 3, 4, 5, 6, 7}) {
        SCOPED_TRACE(popups[tag]);
        // Cleared per building so that openings[0] below belongs to this tap.
        opened.openings.clear();
        // The hint is switched on by hand, so finding it hidden afterwards is the doing of the tap
        // and not of how the city was set up.
        setVisibleAtPath(building(tag), {CityBGLayer::kGuideHintTag}, true);
        tapBuilding(tag);
        ASSERT_EQ(Names{popups[tag]}, opened.names());
        EXPECT_EQ(map, opened.openings[0].owner);
        StandInScreen* popup = opened.last();
        ASSERT_EQ(1u, frames().size());
        CityPopBaseLayer* frame = frames()[0];
        EXPECT_EQ(frame, popup->getParent());
        // Frame and pop-up share one timeline manager, which is how the frame can play the
        // pop-up's closing.
        EXPECT_EQ(popup->timelines(), frame->getAnimationManager()) << "the frame closes the pop-up";
        EXPECT_EQ("in", popup->timeline());
        EXPECT_FLOAT_EQ(0.5f, popup->getAnchorPoint().x);
        if (tag != kBuildingCastle && tag != kBuildingMarket) {
            EXPECT_FALSE(visibleAt(building(tag), {CityBGLayer::kGuideHintTag})) << "its hint goes";
        }
        closeFrames();
    }
}

TEST_F(CityOpenersTest, ThePopupStandsAtTheTappedItemsCornerPushedBackInsideTheWindowBelowTheTopBar)
{
    ASSERT_NE(openCity(), nullptr);
    // The castle (220 x 170) centred at 470, 400: its corner is 580, 485, room enough across
    // for a 300 x 200 pop-up, which comes down to clear the top bar (96 high).
    press(buildingItem(kBuildingCastle));
    StandInScreen* popup = opened.last();
    ASSERT_NE(popup, nullptr);
    // The corner is 470 + 110 = 580 and 400 + 85 = 485. Across, 580 + 150 = 730 fits into 960, so
    // x stays. Upwards, 485 + 100 = 585 passes 640 - 96 = 544, so y drops to 444. The position is
    // the pop-up's centre, hence the half sizes.
    EXPECT_FLOAT_EQ(580, popup->getPositionX());
    EXPECT_FLOAT_EQ(640 - 96 - 100, popup->getPositionY());
    closeFrames();

    // The tower (190 x 170 at 740, 450): its corner 835, 535 would put the pop-up past the
    // right edge and over the top bar.
    press(buildingItem(kBuildingTower));
    popup = opened.last();
    ASSERT_NE(popup, nullptr);
    // Here 835 + 150 = 985 passes the right edge at 960, so x is pushed back to 810, while y is
    // held at 444 by the top bar as before.
    EXPECT_FLOAT_EQ(960 - 150, popup->getPositionX());
    EXPECT_FLOAT_EQ(640 - 96 - 100, popup->getPositionY());
}

TEST_F(CityOpenersTest, WhileTheGuideIsShownThePopupOpensWithoutItsEntranceAndTheNextTapClosesIt)
{
    ASSERT_NE(openCity(), nullptr);
    guide.shown = true;
    press(buildingItem(kBuildingCastle));
    StandInScreen* popup = opened.last();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(1u, frames().size());
    // Without a manager the frame has no closing to play. That is settled when the pop-up opens,
    // so the later tap still closes it at once although the guide is no longer shown.
    EXPECT_EQ(nullptr, frames()[0]->getAnimationManager());
    EXPECT_EQ("", popup->timeline());
    guide.shown = false;
    tap(200, 400);  // clear of the player panel, whose menu is served first
    EXPECT_TRUE(frames().empty()) << "gone at once, without \"out\"";
}

TEST_F(CityOpenersTest, TheTavernOpensSummoningAndMovesTheFirstGuideOn)
{
    ASSERT_NE(openCity(), nullptr);
    guide.unfinished = {2};
    press(buildingItem(kBuildingTavern));
    ASSERT_EQ(Names{"CardsGroupLayer"}, opened.names());
    EXPECT_EQ(interfaceLayer(), opened.openings[0].owner) << "read for the place it goes";
    EXPECT_EQ(interfaceLayer(), opened.last()->getParent());
    EXPECT_TRUE(frames().empty()) << "no frame for a screen";
    EXPECT_EQ(Names{"continue 2"}, guide.calls);

    // Summoning that does not load moves no guide on.
    interfaceLayer()->removeAllChildrenWithCleanup(true);
    guide.calls.clear();
    opened.refused = {"CardsGroupLayer"};
    press(buildingItem(kBuildingTavern));
    EXPECT_EQ(Names{}, guide.calls);
    EXPECT_EQ(0u, interfaceLayer()->getChildrenCount());
}

TEST_F(CityOpenersTest, TheLadderSwitchesAtOnceOrWhenItsArmedGuideStepIsConfirmed)
{
    ASSERT_NE(openCity(), nullptr);
    setLevel(15);
    guide.unfinished = {19};
    // Unfinished and armed are separate states. Only the armed step holds the switch back until it
    // is confirmed.
    guide.armed = {19};
    setVisibleAtPath(building(kBuildingMatch), {CityBGLayer::kGuideHintTag}, true);
    tapBuilding(kBuildingMatch);
    EXPECT_FALSE(visibleAt(building(kBuildingMatch), {CityBGLayer::kGuideHintTag}));
    // The order counts: the switch is handed over to run after the step before the guide is moved
    // on, so the confirmation finds it waiting.
    EXPECT_EQ((Names{"after step", "continue 19 quietly"}), guide.calls);
    EXPECT_EQ(-1, currentSceneKind) << "waiting for the server";
    guide.confirm();
    EXPECT_EQ(kSceneKindHighLadder, currentSceneKind);
    EXPECT_TRUE(frames().empty());

    // Without its guide armed the ladder comes at once.
    currentSceneKind = -1;
    guide.armed.clear();
    guide.calls.clear();
    press(buildingItem(kBuildingMatch));
    EXPECT_EQ(Names{}, guide.calls);
    EXPECT_EQ(kSceneKindHighLadder, currentSceneKind);
}

TEST_F(CityOpenersTest, TheStarShrineOpensStarPowerWithItsTimelinesOrLeavesTheEmptyFrame)
{
    ASSERT_NE(openCity(), nullptr);
    setLevel(14);
    tapBuilding(kBuildingPower);
    ASSERT_EQ(Names{"StarPowerLayer"}, opened.names());
    StandInScreen* starPower = opened.last();
    EXPECT_EQ(interfaceLayer(), starPower->getParent());
    // Star power gets no frame to hold its timelines, so it has to be handed its own manager.
    EXPECT_EQ(starPower->timelines(), starPower->takenTimelines);
    EXPECT_TRUE(frames().empty());

    interfaceLayer()->removeAllChildrenWithCleanup(true);
    opened.refused = {"StarPowerLayer"};
    press(buildingItem(kBuildingPower));
    ASSERT_EQ(1u, frames().size()) << "an empty frame, as a pop-up that did not load leaves";
    EXPECT_EQ(1u, frames()[0]->getChildrenCount()) << "its backdrop alone";
    // Even with nothing inside it, the frame must still take a tap and close, or it would stay
    // over the map.
    tap(20, 20);
    EXPECT_TRUE(frames().empty());
}

TEST_F(CityOpenersTest, TheUpgradeMarkRunsThePopupsUpgradeOnItHiddenInAHiddenFrame)
{
    ASSERT_NE(openCity(), nullptr);
    // The number after the # is the building's tag, so 2 is the dock.
    press("CityBGLayer.GoUpBuildingsMenu#2");
    ASSERT_EQ(Names{"PopDockLayer"}, opened.names());
    StandInScreen* popup = opened.last();
    EXPECT_EQ(map, opened.openings[0].owner);
    EXPECT_EQ(1, popup->promotions);
    ASSERT_EQ(1u, frames().size());
    EXPECT_EQ(frames()[0], popup->getParent());
    // Pop-up and frame are both hidden, yet both stay in the tree: the upgrade runs on the pop-up,
    // which is a child of the frame, and a player must see neither.
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(frames()[0]->isVisible());
    // The upgrade closes its frame when it is done.
    frames()[0]->closeFrame();

    // A pop-up without the one-tap upgrade leaves no hidden frame to take the next tap.
    opened.plain = {"PopBlackMarketLayer"};
    tide::test::LogCapture log;
    press("CityBGLayer.GoUpBuildingsMenu#6");
    // The pop-up did load, so the frame is removed because the upgrade is lacking and not because
    // loading failed; that case follows below.
    EXPECT_EQ("PopBlackMarketLayer", opened.names().back());
    EXPECT_TRUE(frames().empty());
    EXPECT_TRUE(log.contains("PopBlackMarketLayer has no one-tap upgrade")) << log.text();

    // A pop-up that does not load opens no frame.
    opened.refused = {"PopConjureTowerLayer"};
    press("CityBGLayer.GoUpBuildingsMenu#3");
    EXPECT_TRUE(frames().empty());
}

TEST_F(CityOpenersTest, TheTavernsUpgradeMarkShowsItsPopupAsATapOnTheTavernWould)
{
    ASSERT_NE(openCity(), nullptr);
    press("CityBGLayer.GoUpBuildingsMenu#1");
    ASSERT_EQ(Names{"PopTavernLayer"}, opened.names());
    StandInScreen* popup = opened.last();
    // Unlike the marks of the other buildings, this one runs no upgrade: the pop-up comes up
    // visible and leaves the choice to the player.
    EXPECT_EQ(0, popup->promotions);
    ASSERT_EQ(1u, frames().size());
    EXPECT_TRUE(frames()[0]->isVisible());
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ("in", popup->timeline());
    // Beside the tavern (170 x 130 at 180, 250), as the tavern's own tap would place it.
    EXPECT_FLOAT_EQ(265, popup->getPositionX());
    EXPECT_FLOAT_EQ(315, popup->getPositionY());
}

TEST_F(CityOpenersTest, AfterADragNeitherABuildingNorItsUpgradeMarkOpensAnything)
{
    ASSERT_NE(openCity(), nullptr);
    // A press that ends a drag of 40 belongs to moving the map, so it must not count as a tap on
    // what lies under it.
    pressAfterDrag(buildingItem(kBuildingDock), 40);
    // The mark is a node with a menu as its child, and the item in that menu carries the
    // building's tag. It is a separate item from the plot, so it needs the drag check too.
    pressAfterDrag(nodeAtPath(building(kBuildingDock), {CityBGLayer::kUpgradeMarkTag, 0, kBuildingDock}), 40);
    EXPECT_EQ(Names{}, opened.names());
    EXPECT_TRUE(frames().empty());
}

}  // namespace
