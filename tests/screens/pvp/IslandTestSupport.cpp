/*
 * Enters the island contest for a test and plays fingers on it. SetUp puts the saved view back
 * before the server starts, and enterContest fills the shared load step before it creates the
 * scene that is entered from it. The contest, map and panel are then looked up from the running
 * scene at each call, so no pointer to them goes stale. The gestures take view points and run a
 * frame after each move, so the scene can react on the way.
 */
#include "tests/screens/pvp/IslandTestSupport.h"

#include "engine/core/TDDirector.h"
#include "engine/core/TDUserDefault.h"
#include "engine/platform/TDEGLViewProtocol.h"
#include "foundation/GameUtils.h"
#include "screens/pvp/ContestIslandLoadStep.h"
#include "screens/pvp/ContestIslandScene.h"
#include "shell/kit/RecordView.h"
#include "state/scene/SceneLoadSteps.h"
#include "tests/support/FixtureData.h"
#include "tests/support/SingletonResets.h"

// The load step is shared, so without a reset the rooms and offer of one test would still be there
// in the next.
TIDE_TEST_RESET(islandScreens)
{
    ContestIslandLoadStep::shared()->reset();
}

namespace island_test {

void IslandTest::SetUp()
{
    ArenaServerTest::SetUp();
    resetSavedView();
    startServer();
}

void IslandTest::TearDown()
{
    // The contest leaves the stage, with two frames to let it go, before the base fixture tears
    // down.
    director->replaceScene(scene);
    frames(2);
    resetSavedView();
    ArenaServerTest::TearDown();
}

void IslandTest::resetSavedView()
{
    tide::TDUserDefault* defaults = tide::TDUserDefault::sharedUserDefault();
    defaults->setIntegerForKey("IslandRoomIndex", 1);
    defaults->setFloatForKey("Island_Scale", 0.75f);
    defaults->setFloatForKey("Island_XPos", 0.0f);
    defaults->setFloatForKey("Island_YPos", 0.0f);
}

JsonCore::Array IslandTest::gradeOneRooms(const std::string& changedJson)
{
    JsonCore::Array rooms;
    const JsonCore::Value changed = json(changedJson);
    for (int n = 1; n <= 30; ++n) {
        JsonCore::Value room = json(R"({"status": 0, "capture_second": 0, "capture_name": ""})");
        room["room_id"] = JsonCore::Value(std::to_string(n));
        // A matching change replaces the whole room, so fields it leaves out are absent, not
        // defaulted; of two changes for one room the later wins.
        for (unsigned i = 0; i < changed.getArray().getSize(); ++i) {
            const JsonCore::Value& change = changed.getArray().getAt(i);
            if (RecordView(change)["room_id"].asText() == std::to_string(n)) {
                room = change;
            }
        }
        rooms.pushBack(room);
    }
    return rooms;
}

ContestIslandScene* IslandTest::enterContest(const std::string& offer, const JsonCore::Array& rooms,
                                             int garrisonSeconds)
{
    ContestIslandLoadStep* loaded = ContestIslandLoadStep::shared();
    loaded->roomList = rooms;
    loaded->islandKind = offer;
    loaded->garrisonEndTime = garrisonSeconds > 0 ? secondsFromNow(garrisonSeconds) : 0;
    ContestIslandScene* entered = ContestIslandScene::create();
    EXPECT_NE(nullptr, entered);
    director->replaceScene(entered);
    frames(5);  // on stage, its guide's pass and the panel's look at the last battle
    return entered;
}

ContestIslandScene* IslandTest::contest()
{
    // Gives null when another kind of scene is running, which map() and panel() pass on.
    return dynamic_cast<ContestIslandScene*>(tide::TDDirector::sharedDirector()->getRunningScene());
}

LoadAllIslandLayer* IslandTest::map()
{
    return contest() != nullptr ? contest()->map() : nullptr;
}

ContestIslandLayer* IslandTest::panel()
{
    return contest() != nullptr ? contest()->panel() : nullptr;
}

void IslandTest::pinch(const tide::TDPoint& a, const tide::TDPoint& b, const tide::TDPoint& c, const tide::TDPoint& d)
{
    tide::TDEGLViewProtocol* view = director->getOpenGLView();
    int ids[] = {1, 2};
    float xs[] = {a.x, b.x};
    float ys[] = {a.y, b.y};
    view->handleTouchesBegin(2, ids, xs, ys);
    // Both fingers move in one event per step, a quarter of the way each time, so the last move
    // already lands on c and d.
    for (int step = 1; step <= 4; ++step) {
        const float t = step / 4.0f;
        float mx[] = {a.x + (c.x - a.x) * t, b.x + (d.x - b.x) * t};
        float my[] = {a.y + (c.y - a.y) * t, b.y + (d.y - b.y) * t};
        view->handleTouchesMove(2, ids, mx, my);
        frame();
    }
    float ex[] = {c.x, d.x};
    float ey[] = {c.y, d.y};
    view->handleTouchesEnd(2, ids, ex, ey);
}

void IslandTest::drag(const tide::TDPoint& a, const tide::TDPoint& b)
{
    touchBegin(a.x, a.y);
    for (int step = 1; step <= 5; ++step) {
        const float t = step / 5.0f;
        touchMove(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
        frame();
    }
    touchEnd(b.x, b.y);
}

tide::TDPoint IslandTest::viewPointOf(tide::TDNode* node)
{
    // World y grows upwards and a touch's y downwards: in a window 640 high, a world y of 100 is a
    // touch y of 540.
    const tide::TDPoint world = node->getParent()->convertToWorldSpace(node->getPosition());
    const tide::TDSize window = tide::TDDirector::sharedDirector()->getWinSize();
    return tide::TDPoint(world.x, window.height - world.y);
}

}  // namespace island_test
