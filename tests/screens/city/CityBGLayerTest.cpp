// The city map on its built layout inside the real city scene: the catalogue entry, the drag
// with its guard and the background's drift, and what the map shows of the record at load, on
// a building change, every 90 s and off the city.
#include "screens/city/CityBGLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/SummonTables.h"
#include "engine/core/TDNotificationCenter.h"
#include "engine/core/TDScene.h"
#include "engine/render/TDLabelTTF.h"
#include "foundation/GameUtils.h"
#include "screens/city/FunctionMenuLayer.h"
#include "shell/common/ScreenFacets.h"
#include "shell/kit/ActivityBadgeCount.h"
#include "state/player/PlayerRecord.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/screens/city/CityViewTestSupport.h"
#include "tests/state/RecordTestSupport.h"

namespace {

using city_view_test::CityViewTest;
using tide::test::json;
using tide::test::PlayerRecordBuilder;

PlayerRecord& liveRecord()
{
    return PlayerLoadData::sharedPlayerLoadData()->record;
}

// The function menu's activity entry as the map finds it on the main interface.
class ActivityEntry : public tide::TDLayer, public ActivityBadgeEntry {
public:
    static ActivityEntry* create()
    {
        auto* entry = new ActivityEntry();
        entry->init();
        entry->autorelease();
        return entry;
    }
    void showActivityBadgeByCount() override
    {
        counts.push_back(activity_badge::count());
        if (onShow) {
            onShow();
        }
    }
    std::vector<int> counts;
    std::function<void()> onShow;
};

class CityBGLayerTest : public CityViewTest {
protected:
    std::string labelText(const char* name) const
    {
        auto* label =
            dynamic_cast<tide::TDLabelTTF*>(map->boundNodes(name).empty() ? nullptr : map->boundNodes(name)[0]);
        return label != nullptr ? label->getString() : "(no label)";
    }
    // "r,g,b" of the named label.
    std::string colourOf(const char* name) const
    {
        const tide::tdColor3B colour = dynamic_cast<tide::TDLabelTTF*>(map->boundNodes(name)[0])->getColor();
        return std::to_string(colour.r) + "," + std::to_string(colour.g) + "," + std::to_string(colour.b);
    }
    void expectMapAt(float x, float y) const
    {
        EXPECT_FLOAT_EQ(x, map->getPositionX());
        EXPECT_FLOAT_EQ(y, map->getPositionY());
    }
    bool markShown(int tag, std::initializer_list<int> path) const { return visibleAt(building(tag), path); }
};

TEST_F(CityBGLayerTest, TheCitySceneGetsTheMapRegisteredInTheCatalogue)
{
    const ScreenEntry* entry = ScreenCatalogue::shared().find("CityBGLayer");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ("01_xiaodao", entry->layout);
    ASSERT_NE(openCity(), nullptr);
    EXPECT_EQ(std::vector<std::string>{}, entry->unboundNames(map));
    EXPECT_EQ(city, map->getParent());
    EXPECT_EQ(nodeAtPath(map, {0, 0}), map->buildingNode(kBuildingCastle)->getParent())
        << "the buildings lie under the container 0/0";
    EXPECT_NE(ScreenCatalogue::shared().find("CityPopBaseLayer"), nullptr);
}

TEST_F(CityBGLayerTest, ATouchBecomesADragPastTwentyPointsAndThenTheGuardedTapsDoNothing)
{
    ASSERT_NE(openCity(), nullptr);
    touchBegin(500, 300);
    touchMove(480, 300);
    EXPECT_FALSE(map->isDragged()) << "20 points is still a tap";
    EXPECT_NEAR(-20, map->getPositionX(), 0.01) << "the map follows the finger all the same";
    touchMove(479.9f, 300);
    EXPECT_TRUE(map->isDragged());
    touchMove(520, 300);
    EXPECT_TRUE(map->isDragged()) << "coming back keeps it a drag";
    touchEnd(520, 300);
    touchBegin(520, 300);
    EXPECT_FALSE(map->isDragged()) << "a new touch starts as a tap";
    touchEnd(520, 300);

    // A tap on the castle that moved 20 points opens it; one that moved further does not.
    pressAfterDrag(buildingItem(kBuildingCastle), 20);
    ASSERT_EQ(std::vector<std::string>{"PopCastleLayer"}, opened.names());
    interfaceLayer()->removeAllChildrenWithCleanup(true);
    pressAfterDrag(buildingItem(kBuildingCastle), 20.1f);
    EXPECT_EQ(std::vector<std::string>{"PopCastleLayer"}, opened.names());
}

TEST_F(CityBGLayerTest, WhileTheGuideIsShownTheMapNeitherScrollsNorCountsADrag)
{
    ASSERT_NE(openCity(), nullptr);
    guide.shown = true;
    touchBegin(500, 300);
    touchMove(300, 200);
    EXPECT_FALSE(map->isDragged());
    expectMapAt(0, 0);
    EXPECT_FLOAT_EQ(0, background()->getPositionX());
    touchEnd(300, 200);
}

TEST_F(CityBGLayerTest, TheMapStaysOverTheWindowAndTheBackgroundDriftsAtAThirdWithinItsBounds)
{
    ASSERT_NE(openCity(), nullptr);
    const float window = 960;
    const float mapWidth = map->boundingBox().size.width;
    const float backgroundWidth = background()->boundingBox().size.width;
    ASSERT_GT(mapWidth, window);
    ASSERT_GT(backgroundWidth, window) << "the background is wider than the window, to drift";

    // Against the left end: the map cannot move right, and the background stays.
    dragBy(300, 300, 100, 0);
    expectMapAt(0, 0);
    EXPECT_FLOAT_EQ(0, background()->getPositionX());

    dragBy(600, 300, -100, 0);
    EXPECT_FLOAT_EQ(-100, map->getPositionX());
    EXPECT_FLOAT_EQ(-30, background()->getPositionX());

    // Up and down within the map; the background never moves up or down.
    dragBy(600, 100, 0, 2000);
    EXPECT_FLOAT_EQ(640 - map->boundingBox().size.height, map->getPositionY());
    dragBy(600, 500, 0, -2000);
    EXPECT_FLOAT_EQ(0, map->getPositionY());
    EXPECT_FLOAT_EQ(0, background()->getPositionY());

    // Pushed past the right end the map rests against it, and the background does not move.
    dragBy(900, 300, -2000, 0);
    EXPECT_FLOAT_EQ(window - mapWidth, map->getPositionX());
    EXPECT_FLOAT_EQ(-30, background()->getPositionX());
    dragBy(300, 300, -50, 0);
    EXPECT_FLOAT_EQ(-30, background()->getPositionX()) << "against the right end";

    // Any walk keeps the background inside [window - its width, 0].
    const float steps[] = {60, 200, 300, -45, 400, -500, -300, 250, 250, 250, -120};
    for (float step : steps) {
        SCOPED_TRACE(step);
        dragBy(480, 300, step, 0);
        EXPECT_GE(map->getPositionX(), window - mapWidth);
        EXPECT_LE(map->getPositionX(), 0);
        EXPECT_GE(background()->getPositionX(), window - backgroundWidth);
        EXPECT_LE(background()->getPositionX(), 0);
    }
}

TEST_F(CityBGLayerTest, TheReturningPlayersCityShowsNamesLevelsAndMarks)
{
    ASSERT_NE(openCity(), nullptr);
    EXPECT_EQ("Castle LV.12", labelText("CastleLabel"));
    EXPECT_EQ("Castle LV.12", labelText("CastleLabel_1"));
    EXPECT_EQ("Dock LV.3", labelText("DockLabel_1"));
    EXPECT_EQ("Tavern ", labelText("TavernLabel_1"));
    EXPECT_EQ("Warship", labelText("ShipLabel_1"));
    const std::string white = "255,255,255";
    const std::string grey = "165,165,165";
    EXPECT_EQ(white, colourOf("DockLabel_1"));
    EXPECT_EQ(white, colourOf("MatchLabel_1")) << "the ladder opens at 12";
    EXPECT_EQ(white, colourOf("PowerLabel_1")) << "the star shrine opens at 12";
    EXPECT_NE(grey, colourOf("DockLabel")) << "the plain twin keeps its own colour";

    for (int tag = kBuildingCastle; tag <= kBuildingWarship; ++tag) {
        EXPECT_TRUE(markShown(tag, {CityBGLayer::kPictureTag})) << tag;
    }
    // Upgrades: the castle (its next chapter reached) and every building below the player's
    // level, but the smithy cools down.
    for (int tag : {kBuildingCastle, kBuildingTavern, kBuildingDock, kBuildingTower, kBuildingLab, kBuildingMarket}) {
        EXPECT_TRUE(markShown(tag, {CityBGLayer::kUpgradeMarkTag})) << tag;
    }
    EXPECT_FALSE(markShown(kBuildingSmithy, {CityBGLayer::kUpgradeMarkTag}));
    EXPECT_TRUE(markShown(kBuildingDock, {CityBGLayer::kStateMarkTag})) << "plunder";
    EXPECT_TRUE(markShown(kBuildingMarket, {CityBGLayer::kStateMarkTag})) << "rum";
    EXPECT_TRUE(markShown(kBuildingLab, {CityBGLayer::kFunctionMarkTag})) << "research";
    EXPECT_TRUE(markShown(kBuildingTavern, {CityBGLayer::kStateMarkTag})) << "a free summon";
    EXPECT_TRUE(markShown(kBuildingTower, {CityBGLayer::kFunctionMarkTag})) << "mana";
    EXPECT_TRUE(markShown(kBuildingTower, {CityBGLayer::kFunctionMarkTag, 1, 0, 1}));
    EXPECT_FALSE(markShown(kBuildingTower, {CityBGLayer::kFunctionMarkTag, 1, 0, 0}));
    EXPECT_TRUE(markShown(kBuildingWarship, {CityBGLayer::kRaidPanelTag}));
    EXPECT_FALSE(markShown(kBuildingWarship, {CityBGLayer::kRaidPanelTag, 0}));
    EXPECT_FALSE(markShown(kBuildingWarship, {CityBGLayer::kRaidPanelTag, 1}));
    EXPECT_TRUE(markShown(kBuildingWarship, {CityBGLayer::kRaidPanelTag, 2})) << "the raid's award waits";
    for (int tag : {kBuildingDock, kBuildingTower, kBuildingSmithy, kBuildingLab, kBuildingWarship, kBuildingMatch,
                    kBuildingPower}) {
        EXPECT_FALSE(markShown(tag, {CityBGLayer::kGuideHintTag})) << "no guide runs: " << tag;
    }
}

TEST_F(CityBGLayerTest, TheNewPlayersLockedBuildingsAreGreyWithoutPicturesOrMarks)
{
    PlayerRecordBuilder::demoPlayer(false).install();
    guide.unfinished = {15, 22};
    ASSERT_NE(openCity(), nullptr);
    EXPECT_EQ("Dock ", labelText("DockLabel_1"));
    EXPECT_EQ("165,165,165", colourOf("DockLabel_1"));
    EXPECT_EQ("255,255,255", colourOf("TavernLabel_1"));
    for (int tag : {kBuildingDock, kBuildingTower, kBuildingSmithy, kBuildingLab, kBuildingMarket, kBuildingWarship}) {
        EXPECT_FALSE(markShown(tag, {CityBGLayer::kPictureTag})) << tag;
        EXPECT_TRUE(isShown(buildingItem(tag))) << "its plot still takes a tap: " << tag;
    }
    EXPECT_TRUE(markShown(kBuildingTavern, {CityBGLayer::kPictureTag}));
    EXPECT_FALSE(markShown(kBuildingTower, {CityBGLayer::kGuideHintTag})) << "no tower for its guide";
    EXPECT_FALSE(markShown(kBuildingLab, {CityBGLayer::kGuideHintTag}));
    EXPECT_FALSE(markShown(kBuildingDock, {CityBGLayer::kStateMarkTag}));
    EXPECT_FALSE(markShown(kBuildingWarship, {CityBGLayer::kRaidPanelTag}));
}

TEST_F(CityBGLayerTest, ABuildingChangeUpdatesTheLabelsBeforeTheMarks)
{
    ASSERT_NE(openCity(), nullptr);
    interfaceLayer()->removeAllChildrenWithCleanup(true);  // a stand-in entry for the menu's
    auto* entry = ActivityEntry::create();
    interfaceLayer()->addChild(entry);
    std::string labelWhenMarked;
    entry->onShow = [&] { labelWhenMarked = labelText("DockLabel_1"); };

    // The dock reached level 4 and its plunder cools down: as a reply's notice brings it.
    liveRecord().applyBuildingChanges(json("{'dock':{'lv':4,'plunder_cd':600}}"));
    EXPECT_EQ("Dock LV.4", labelText("DockLabel_1"));
    EXPECT_EQ("Dock LV.4", labelWhenMarked) << "the label was new when the marks ran";
    EXPECT_FALSE(markShown(kBuildingDock, {CityBGLayer::kStateMarkTag}));
}

TEST_F(CityBGLayerTest, ALevelGainedWithoutABuildingChangeShowsOnTheCastleAtOnce)
{
    ASSERT_NE(openCity(), nullptr);
    ASSERT_EQ("Castle LV.12", labelText("CastleLabel"));
    // A task's award: the base alone brings the level.
    liveRecord().applyBaseChanges(json("{'level':13,'exp':3650}"));
    EXPECT_EQ("Castle LV.13", labelText("CastleLabel"));
    EXPECT_EQ("Castle LV.13", labelText("CastleLabel_1"));
}

TEST_F(CityBGLayerTest, TheMarksFollowTheRecordEveryNinetySeconds)
{
    ASSERT_NE(openCity(), nullptr);
    frame();  // the timer's first tick starts its count
    ASSERT_TRUE(markShown(kBuildingDock, {CityBGLayer::kStateMarkTag}));
    // A change no notification tells of.
    liveRecord().dock["plunder_cd_endtime"] = getCurrentSeconds() + 1000;
    frame(89.5f);
    EXPECT_TRUE(markShown(kBuildingDock, {CityBGLayer::kStateMarkTag}));
    frame(0.5f);
    EXPECT_FALSE(markShown(kBuildingDock, {CityBGLayer::kStateMarkTag}));
}

TEST_F(CityBGLayerTest, TheFirstRefreshLeavesTheInterfaceAloneLaterOnesShowTheActivityBadgeOffTheCityNeither)
{
    // The witch's first period waits for its award: each refresh counts it once.
    PlayerRecordBuilder::demoPlayer(true).section("act", json("{'witch':{'0':10,'1':-20,'status1':0}}")).install();
    liveRecord().freeSlotInfo = JsonCore::Object();
    SummonTable.clear();
    // Nor a summoning medal: the tavern's mark starts off.
    const auto medals = liveRecord().items.find("620");
    ASSERT_NE(medals, liveRecord().items.getEnd());
    liveRecord().items.erase(medals);
    activity_badge::setCount(0);
    ASSERT_NE(openCity(), nullptr);
    // The function menu recounted the badge as it loaded; the map's first refresh added one.
    EXPECT_GE(activity_badge::count(), 1) << "the first refresh counted";
    // The function menu recounts on notifications of its own: a stand-in entry in its place
    // shows what the map's refreshes do.
    interfaceLayer()->removeAllChildrenWithCleanup(true);
    drainPool();
    activity_badge::setCount(0);
    const int first = 0;
    EXPECT_FALSE(markShown(kBuildingTavern, {CityBGLayer::kStateMarkTag}));

    auto* entry = ActivityEntry::create();
    interfaceLayer()->addChild(entry);
    map->refreshBuildingStates();
    EXPECT_EQ(std::vector<int>{first + 1}, entry->counts);

    // Off the city only the upgrade, research, plunder, raid and rum marks follow: a summoning
    // medal won meanwhile waits for the city, as does the badge.
    city->retain();
    director->replaceScene(tide::TDScene::create());
    frame();
    liveRecord().dock["plunder_cd_endtime"] = getCurrentSeconds() + 1000;
    liveRecord().items = PlayerRecordBuilder().item(9, "medal_1", 1).build().items;
    map->refreshBuildingStates();
    EXPECT_FALSE(markShown(kBuildingDock, {CityBGLayer::kStateMarkTag}));
    EXPECT_FALSE(markShown(kBuildingTavern, {CityBGLayer::kStateMarkTag}));
    EXPECT_EQ(std::vector<int>{first + 1}, entry->counts);
    EXPECT_EQ(first + 2, activity_badge::count());

    director->replaceScene(city);
    frame();
    city->release();
    map->refreshBuildingStates();
    EXPECT_TRUE(markShown(kBuildingTavern, {CityBGLayer::kStateMarkTag}));
    EXPECT_EQ((std::vector<int>{first + 1, first + 3}), entry->counts);
}

TEST_F(CityBGLayerTest, TheFunctionMenusActivityBadgeFollowsWhatTheMapCounted)
{
    PlayerRecordBuilder::demoPlayer(true).section("act", json("{}")).install();
    ASSERT_NE(openCity(), nullptr);
    auto* menu = findScreenFacet<FunctionMenuLayer>(interfaceLayer());
    ASSERT_NE(menu, nullptr);
    activity_badge::setCount(0);
    menu->showActivityBadgeByCount();
    EXPECT_FALSE(visibleAt(menu, {6, 1})) << "nothing waits";

    // The witch's first period now waits for its award: the map's refresh counts it and the
    // menu's badge shows without a recount of its own.
    liveRecord().loadActivities(json("{'witch':{'0':10,'1':-20,'status1':0}}"));
    map->refreshBuildingStates();
    EXPECT_EQ(1, activity_badge::count());
    EXPECT_TRUE(visibleAt(menu, {6, 1}));
}

}  // namespace
