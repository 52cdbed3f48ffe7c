// The chapter map: where it opens, its paths and arrow, taps and drags, and the reveal after a
// won mission, on the built icon layouts and the demo's map picture.
#include "screens/chapters/ChapterBGLayer.h"
#include "screens/chapters/ChapterMapRules.h"

#include <gtest/gtest.h>

#include "engine/core/TDArray.h"
#include "engine/render/TDMenuItem.h"
#include "engine/render/TDSprite.h"
#include "screens/chapters/MissionBoxLayer.h"
#include "screens/chapters/MissionInfoLayer.h"
#include "shell/kit/ChapterSession.h"
#include "shell/kit/NodePaths.h"
#include "tests/screens/chapters/ChapterTestSupport.h"
#include "tests/support/OpenScreens.h"

namespace {

using chapters_test::ChapterScreenTest;
using chapters_test::Mission;
using chapters_test::Names;
using tide::TDPoint;
using tide::TDSize;
using tide::test::findScreen;
using tide::test::screensUnder;

class ChapterBGLayerTest : public ChapterScreenTest {
protected:
    ChapterBGLayer* openMap()
    {
        ChapterBGLayer* map = ChapterBGLayer::createFor(ChapterBGLayer::Args{chapterKey});
        EXPECT_NE(nullptr, map);
        if (map != nullptr) {
            scene->addChild(map);
        }
        frame();
        return map;
    }
    // The path dots on the map.
    static int dotCount(ChapterBGLayer* map)
    {
        int dots = 0;
        for (tide::TDObject* child : *map->getChildren()) {
            auto* sprite = dynamic_cast<tide::TDSprite*>(child);
            dots += sprite != nullptr && sprite->getTag() == ChapterBGLayer::kIconTag ? 1 : 0;
        }
        return dots;
    }
    static TDSize dotSize()
    {
        tide::TDSprite* dot = tide::TDSprite::createWithFile(ChapterBGLayer::kPathDotPicture);
        return dot != nullptr ? dot->getContentSize() : TDSize(0, 0);
    }
    static bool iconShown(ChapterBGLayer* map, const std::string& key)
    {
        tide::TDNode* icon = map->missionIcon(key);
        return icon != nullptr && icon->isVisible();
    }
    // A mission icon's button (tagged with the icon's place on the map).
    static tide::TDNode* iconButton(ChapterBGLayer* map, const std::string& key)
    {
        tide::TDNode* menu = nodeAtPath(map->missionIcon(key), {0, 0});
        return menu != nullptr && menu->getChildrenCount() > 0
                   ? static_cast<tide::TDNode*>(menu->getChildren()->objectAtIndex(0))
                   : nullptr;
    }
    // The centre of a mission icon's button in view points (origin top left).
    TDPoint buttonCentre(ChapterBGLayer* map, const std::string& key)
    {
        tide::TDNode* item = iconButton(map, key);
        EXPECT_NE(nullptr, item);
        if (item == nullptr) {
            return TDPoint(0, 0);
        }
        const TDSize size = item->getContentSize();
        const TDPoint world = item->convertToWorldSpace(TDPoint(size.width / 2, size.height / 2));
        return TDPoint(world.x, 640 - world.y);
    }
};

TEST_F(ChapterBGLayerTest, TheMapOpensOnTheNewestMissionWithinItsEdgesAndARebuildCentresAgain)
{
    // The map is 1920 points wide; the newest mission is the one of the highest number.
    struct Case {
        int newestX;
        float expectedX;
    } cases[] = {{1600, -960.0f}, {300, 0.0f}, {480, 0.0f}, {1000, -520.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newestX);
        installChapter("c_test", {{"m1", 1, 1, 200, 300, "0", 1, 3}, {"m2", 2, 1, c.newestX, 300, "m1", 0}});
        ChapterBGLayer* map = openMap();
        EXPECT_EQ(c.expectedX, map->getPositionX());
        EXPECT_EQ(-130.0f, map->getPositionY());

        // After a sweep of the newest: dragged elsewhere, rebuilt, centred again; nothing to reveal.
        map->setPosition(-100, -130);
        chapter_session::chooseMission("m2", true);
        map->refreshSelectedMission();
        EXPECT_EQ(c.expectedX, map->getPositionX());
        EXPECT_TRUE(map->getPendingReveals().empty());
        seconds(1.0f);
        EXPECT_TRUE(iconShown(map, "m1"));
        EXPECT_TRUE(iconShown(map, "m2"));
        map->removeFromParentAndCleanup(true);
    }
}

TEST_F(ChapterBGLayerTest, PathsJoinEachMissionToTheOneItNeedsButNeverLeadToTheFirst)
{
    // The first mission in key order names a mission it needs; no path is drawn to it.
    installChapter(
        "c_test",
        {{"m1", 1, 1, 100, 300, "m9", 1, 3}, {"m2", 2, 1, 300, 300, "m1", 1, 2}, {"m3", 3, 100, 300, 100, "m2", 0}});
    ChapterBGLayer* map = openMap();
    const TDSize dot = dotSize();
    ASSERT_GE(dot.width, 1.0f);
    const std::size_t expected = chapter_map::pathDotsBetween(TDPoint(100, 300), TDPoint(300, 300), dot).size() +
                                 chapter_map::pathDotsBetween(TDPoint(300, 300), TDPoint(300, 100), dot).size();
    EXPECT_EQ(static_cast<int>(expected), dotCount(map));
    // The regular missions show their state group and number, the box its unopened face.
    tide::TDNode* cleared = map->missionIcon("m2");
    EXPECT_TRUE(visibleAt(cleared, {0, 3}));
    EXPECT_FALSE(visibleAt(cleared, {0, 2}));
    EXPECT_TRUE(visibleAt(cleared, {0, 3, 1}));
    EXPECT_TRUE(visibleAt(cleared, {0, 1, 2}));
    EXPECT_EQ("2", textAt(cleared, {0, 4, 0}));
    EXPECT_TRUE(visibleAt(map->missionIcon("m3"), {0, 1}));
    EXPECT_FALSE(visibleAt(map->missionIcon("m3"), {0, 2}));
}

TEST_F(ChapterBGLayerTest, TheArrowBobsOverTheFirstOpenRegularMission)
{
    struct Case {
        const char* name;
        std::vector<Mission> missions;
        bool perfect;
        bool arrow;
        TDPoint at;
    };
    const Case cases[] = {
        {"open regular mission",
         {{"m1", 1, 1, 100, 300, "0", 1, 3}, {"m2", 2, 100, 500, 100, "m1", 0}, {"m3", 3, 2, 300, 200, "m1", 0}},
         false,
         true,
         TDPoint(350, 300)},
        {"perfect chapter", {{"m1", 1, 1, 100, 300, "0", 0}}, true, false, TDPoint(0, 0)},
        {"only boxes open",
         {{"m1", 1, 1, 100, 300, "0", 1, 3}, {"m2", 2, 100, 500, 100, "m1", 0}},
         false,
         true,
         TDPoint(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installChapter("c_test", c.missions, c.perfect);
        ChapterBGLayer* map = openMap();
        tide::TDNode* arrow = map->getChildByTag(ChapterBGLayer::kArrowTag);
        ASSERT_EQ(c.arrow, arrow != nullptr);
        if (arrow != nullptr) {
            arrow->stopAllActions();
            EXPECT_EQ(c.at.x, arrow->getPositionX());
            EXPECT_EQ(c.at.y, arrow->getPositionY());
        }
        map->removeFromParentAndCleanup(true);
    }
}

TEST_F(ChapterBGLayerTest, ATapOpensTheMissionButADragEndingOnItOrAGuideHoldsTheMapStill)
{
    installChapter("c_test", {{"m1", 1, 1, 400, 300, "0", 1, 3}, {"m2", 2, 100, 700, 300, "m1", 0}});
    ChapterBGLayer* map = openMap();
    ASSERT_EQ(0.0f, map->getPositionX());

    // A drag of 30 points (the map already at its left edge stays) that ends on the icon.
    const TDPoint centre = buttonCentre(map, "m1");
    touchBegin(centre.x, centre.y);
    touchMove(centre.x + 15, centre.y);
    touchMove(centre.x + 30, centre.y);
    touchEnd(centre.x + 30, centre.y);
    frame();
    EXPECT_EQ(nullptr, findScreen<MissionInfoLayer>());

    // A tap: the mission's pop-up, once, handed the chapter and the mission.
    EXPECT_TRUE(press(iconButton(map, "m1")));
    frame();
    const std::vector<MissionInfoLayer*> infos = screensUnder<MissionInfoLayer>();
    ASSERT_EQ(1u, infos.size());
    EXPECT_EQ("c_test", infos[0]->args().chapterKey);
    EXPECT_EQ("m1", infos[0]->args().missionKey);
    EXPECT_EQ(scene, infos[0]->getParent()) << "the scene's interface: the test scene has none";
    EXPECT_EQ("m1", chapter_session::chosenMission());
    EXPECT_EQ("", chapter_session::pendingClear());  // m1 is cleared
    infos[0]->removeFromParentAndCleanup(true);

    // The box: its pop-up in the box mode, openable, and its key waits for the clear.
    EXPECT_TRUE(press(iconButton(map, "m2")));
    frame();
    EXPECT_EQ(nullptr, findScreen<MissionInfoLayer>());
    EXPECT_EQ("mode 0, box 0, status 0, chapter c_test, mission m2", shownBoxPopup());
    auto* box = findScreen<MissionBoxLayer>();
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(scene, box->getParent());
    EXPECT_EQ("m2", chapter_session::pendingClear());
    box->removeFromParentAndCleanup(true);

    // Dragged by 200 points, the map follows; not while the guide is on screen.
    touchBegin(700, 600);
    touchMove(600, 600);
    touchMove(500, 600);
    touchEnd(500, 600);
    frame();
    const float dragged = map->getPositionX();
    EXPECT_NEAR(-200.0f, dragged, 0.01f);
    guides.shown = true;
    touchBegin(700, 600);
    touchMove(600, 600);
    touchMove(500, 600);
    touchEnd(500, 600);
    frame();
    EXPECT_EQ(dragged, map->getPositionX());
}

TEST_F(ChapterBGLayerTest, AWinRevealsTheUnlockedMissionsBoxesFirstADotATenthOfASecond)
{
    // m1 was just won; it unlocked the regular m2 and the box m3, hidden until the reveal.
    installChapter(
        "c_test",
        {{"m1", 1, 1, 100, 300, "0", 1, 3}, {"m2", 2, 1, 400, 300, "m1", 0}, {"m3", 3, 100, 250, 100, "m1", 0}});
    chapter_session::chooseMission("m1", false);
    ChapterBGLayer* map = openMap();
    EXPECT_EQ((Names{"m2", "m3"}), map->getPendingReveals());
    EXPECT_FALSE(iconShown(map, "m2"));
    EXPECT_FALSE(iconShown(map, "m3"));
    EXPECT_EQ(0, dotCount(map));
    EXPECT_EQ(nullptr, map->getChildByTag(ChapterBGLayer::kArrowTag));

    map->playMissionClearEffects();
    EXPECT_EQ("", chapter_session::pendingClear());
    EXPECT_EQ((Names{"m3", "m2"}), map->getPendingReveals());
    seconds(0.55f);  // the stars of m1
    const TDSize dot = dotSize();
    const int boxDots =
        static_cast<int>(chapter_map::pathDotsBetween(TDPoint(100, 300), TDPoint(250, 100), dot).size());
    const int regularDots =
        static_cast<int>(chapter_map::pathDotsBetween(TDPoint(100, 300), TDPoint(400, 300), dot).size());
    ASSERT_GT(boxDots, 5);
    const int before = dotCount(map);
    for (int i = 1; i <= 5; ++i) {
        frame(0.1f);
        EXPECT_EQ(before + i, dotCount(map));
    }
    EXPECT_FALSE(iconShown(map, "m3"));

    frames(boxDots - 5, 0.1f);
    EXPECT_FALSE(iconShown(map, "m3"));
    frame(0.1f);  // the tick after the last dot shows the box
    EXPECT_TRUE(iconShown(map, "m3"));
    EXPECT_FALSE(iconShown(map, "m2"));
    EXPECT_EQ(nullptr, map->getChildByTag(ChapterBGLayer::kArrowTag));

    frames(5 + regularDots + 1, 0.1f);  // the box's "in", then the regular mission's path
    EXPECT_TRUE(iconShown(map, "m2"));
    EXPECT_EQ(boxDots + regularDots, dotCount(map));
    tide::TDNode* arrow = map->getChildByTag(ChapterBGLayer::kArrowTag);
    ASSERT_NE(nullptr, arrow);
    arrow->stopAllActions();
    EXPECT_EQ(450.0f, arrow->getPositionX());
}

TEST_F(ChapterBGLayerTest, LeavingDuringTheRevealLeavesNothingBehind)
{
    installChapter("c_test", {{"m1", 1, 1, 100, 300, "0", 1, 3}, {"m2", 2, 1, 400, 300, "m1", 0}});
    chapter_session::chooseMission("m1", false);
    ChapterBGLayer* map = openMap();
    std::vector<tide::TDWeakRef> watched;
    watchTree(map, watched);
    map->playMissionClearEffects();
    frame(0.1f);
    map->removeFromParentAndCleanup(true);
    drainPool();
    frames(3);
    EXPECT_EQ(0, living(watched));
}

}  // namespace
