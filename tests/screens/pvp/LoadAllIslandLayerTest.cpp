// The island map: each room drawn with the look of its type and the marks of its status, the
// holding countdown on a stepped clock, the capture effect, which touches open an island, and
// the room list replies in every form.
#include "screens/pvp/LoadAllIslandLayer.h"

#include <gtest/gtest.h>

#include "engine/render/TDHierarchiesSprite.h"
#include "foundation/GameUtils.h"
#include "screens/pvp/ContestIslandLayer.h"
#include "screens/pvp/ContestIslandPopInfoLayer.h"
#include "screens/pvp/ContestIslandScene.h"
#include "shell/kit/NodePaths.h"
#include "state/player/PlayerRecord.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/screens/pvp/IslandTestSupport.h"
#include "tests/support/CorpusRows.h"
#include "tests/support/LogCapture.h"

namespace {

using arena_test::Names;

// The demo's copper table makes islands 5, 11, 16, 24 and 28 best islands (type 2), the others
// normal ones (type 1); an island is held four hours at most.
constexpr int kLongestHolding = 14400;

// Each island has a look per type, found by lookOf, and its state is read from which of the look's
// six numbered parts are visible. The tests therefore compare lists of part numbers: {1, 4} is a
// countdown with a garrison. The map is looked up at each call, as enterContest replaces the
// scene.
class LoadAllIslandLayerTest : public island_test::IslandTest {
protected:
    static tide::TDNode* look(int island, int type) { return map()->lookOf(island, type); }
    // The look's parts shown, among the free mark 0, the countdown 1, the marks 2 and 3, the
    // garrison mark 4 and the hit area 5.
    static std::vector<int> shownParts(tide::TDNode* shown)
    {
        std::vector<int> parts;
        for (int part = 0; part <= 5; ++part) {
            if (visibleAt(shown, {part})) {
                parts.push_back(part);
            }
        }
        return parts;
    }
    // The effect is looked for by class among the look's children; null means that it isn't
    // playing or has been removed after its end.
    static tide::extension::TDHierarchiesSprite* captureEffect(tide::TDNode* shown)
    {
        for (tide::TDObject* child : *shown->getChildren()) {
            if (auto* effect = dynamic_cast<tide::extension::TDHierarchiesSprite*>(child)) {
                return effect;
            }
        }
        return nullptr;
    }
    static ContestIslandPopInfoLayer* popup() { return openOf<ContestIslandPopInfoLayer>(); }
    tide::TDPoint islandPoint(int island)
    {
        return viewPointOf(nodeAtPath(map(), {0, 30, island}));
    }
};

TEST_F(LoadAllIslandLayerTest, EachRoomShowsTheLookOfItsTypeAndTheMarksOfItsStatus)
{
    // The marks depend on whether enmity_uid is the player's own id, so the parts expected below
    // hold just for role 10001.
    ASSERT_EQ("10001", playerRecord().roleId);
    enterContest("copper", gradeOneRooms(R"([
        {"room_id": "3", "status": 2, "enmity_uid": "20417", "card_status": 1},
        {"room_id": "9", "status": 2, "enmity_uid": "10001", "card_status": 1},
        {"room_id": "10", "status": 2, "enmity_uid": "10001", "card_status": 0},
        {"room_id": "11", "status": 2, "enmity_uid": "20417", "card_status": 0},
        {"room_id": "7", "status": 3},
        {"room_id": "8", "status": -1}])"));
    struct Case {
        int island;
        int type;
        std::vector<int> parts;
    };
    // Status 0 and -1 both show the free mark. At status 2 the mark is 3 if enmity_uid is the
    // player, as for islands 9 and 10, and 2 if it is someone else, as for 3 and 11; a card_status
    // of 1 adds the garrison mark 4. Status 3, sent without an enmity_uid, shows part 3.
    const Case cases[] = {
        {1, 1, {0}},      {5, 2, {0}},   {3, 1, {2, 4}}, {9, 1, {3, 4}},
        {10, 1, {3}},     {11, 2, {2}},  {7, 1, {3}},    {8, 1, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.island);
        ASSERT_NE(nullptr, look(c.island, c.type));
        EXPECT_TRUE(look(c.island, c.type)->isVisible());
        // 3 - type turns 1 into 2 and 2 into 1, which gives the look that must stay hidden.
        EXPECT_FALSE(look(c.island, 3 - c.type)->isVisible()) << "only the look of its type";
        EXPECT_EQ(c.parts, shownParts(look(c.island, c.type)));
    }
    EXPECT_EQ(-1, map()->captureEndTime()) << "no island of his: no countdown";
}

TEST_F(LoadAllIslandLayerTest, RoomsOfNoIslandAreSkippedAndIslandsWithoutRoomsKeepTheirLook)
{
    enterContest("copper", json(R"([{"room_id": "0", "status": 2}, {"room_id": "abc", "status": 2},
                                    {"room_id": "-4", "status": 2}, {"room_id": "32", "status": 2}])")
                               .getArray());
    EXPECT_EQ(std::vector<int>{2}, shownParts(look(2, 1))) << "room 32 is island 2";
    for (int island : {1, 3, 30}) {
        EXPECT_FALSE(look(island, 1)->isVisible()) << island;
    }
    // The list has 4 rooms, so island 5 is the first one past its end and 30 the last on the map.
    map()->openIslandInfo(5);
    map()->openIslandInfo(30);
    frame();
    EXPECT_EQ(nullptr, popup()) << "an island beyond a short list opens nothing";
}

TEST_F(LoadAllIslandLayerTest, HisIslandPlaysTheCaptureEffectThenCountsItsHoldingDown)
{
    enterContest("copper", gradeOneRooms(R"([{"room_id": "2", "status": 1, "capture_second": 600}])"), 3600);
    tide::TDNode* own = look(2, 1);
    // capture_second is time already held, so 14400 - 600 leaves 13800 seconds.
    EXPECT_EQ(secondsFromNow(kLongestHolding - 600) - 0, map()->captureEndTime());
    ASSERT_NE(nullptr, captureEffect(own));
    EXPECT_EQ(std::vector<int>{}, shownParts(own)) << "the effect hides the countdown and the garrison";

    seconds(2.5f);  // the effect's 24 frames at 20 a second
    EXPECT_EQ(nullptr, captureEffect(own));
    // The room gives no card_status; on the player's own island the garrison mark follows the 3600
    // garrison seconds given on entering.
    EXPECT_EQ((std::vector<int>{1, 4}), shownParts(own)) << "countdown and garrison";
    // Two whole seconds have been counted in the 2.5, so the text stands at 13800 - 2 = 13798
    // seconds.
    EXPECT_EQ(formatCountdown(kLongestHolding - 600 - 2), textAt(own, {1, 0}));

    // The jump passes the garrison's end, and the second after it lets the map catch up: 2 + 3600
    // + 1 = 3603 seconds gone, 10197 left.
    advanceClock(3600.0f);
    seconds(1.0f);
    EXPECT_EQ(std::vector<int>{1}, shownParts(own)) << "the garrison has ended";
    EXPECT_EQ(formatCountdown(kLongestHolding - 600 - 3603), textAt(own, {1, 0}));
}

TEST_F(LoadAllIslandLayerTest, AHoldingPastTheLongestTimeHidesItsCountdownEveryTick)
{
    // 14400 seconds held is exactly the longest holding, so nothing is left to count. The garrison
    // mark stays hidden as well, though 3600 garrison seconds are given.
    enterContest("copper", gradeOneRooms(R"([{"room_id": "4", "status": 1, "capture_second": 14400}])"), 3600);
    seconds(2.0f);
    EXPECT_EQ(std::vector<int>{}, shownParts(look(4, 1)));
    // Showing the countdown by hand tells a hide repeated at each tick from one done once at the
    // start.
    setVisibleAtPath(look(4, 1), {1}, true);
    seconds(1.0f);
    EXPECT_EQ(std::vector<int>{}, shownParts(look(4, 1))) << "hidden again at the next tick";
}

TEST_F(LoadAllIslandLayerTest, AShortTapOnAnIslandOpensItsPopUpOverThePanel)
{
    enterContest("copper", gradeOneRooms());
    ASSERT_TRUE(press("LoadAllIslandLayer.Island8"));
    frame();
    ContestIslandPopInfoLayer* shown = popup();
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(panel(), shown->getParent()) << "not panned with the sea";
    EXPECT_EQ(8, shown->args().islandNumber);
    EXPECT_EQ("copper", shown->args().offer);
    EXPECT_EQ(30u, shown->args().rooms.getSize());
}

TEST_F(LoadAllIslandLayerTest, ADragOrAPinchOpensNothing)
{
    enterContest("copper", gradeOneRooms());
    const tide::TDPoint at = islandPoint(8);
    // A slide of 8 still counts as a tap and one of 25 does not, so the click distance lies
    // between them.
    drag(at, tide::TDPoint(at.x + 8, at.y));
    frame();
    ASSERT_NE(nullptr, popup()) << "a short slide is still a tap";
    // This pop-up has to go before the next gestures, or the checks for null would find it.
    popup()->removeFromParentAndCleanup(true);
    frames(2);

    drag(at, tide::TDPoint(at.x + 25, at.y));
    frames(10);
    EXPECT_EQ(nullptr, popup()) << "a drag past the click distance";

    // The first finger rests on island 8, which alone would be a tap; the second finger is what
    // rules it out.
    pinch(at, tide::TDPoint(at.x + 4, at.y), at, tide::TDPoint(at.x + 60, at.y));
    frames(10);
    EXPECT_EQ(nullptr, popup()) << "two fingers";
}

TEST_F(LoadAllIslandLayerTest, OfTwoOverlappingIslandsTheFirstRoomWins)
{
    enterContest("copper", gradeOneRooms());
    tide::TDNode* first = nodeAtPath(map(), {0, 30, 1});
    // Both islands now lie under the same point, so the order of the rooms has to decide which one
    // answers.
    first->setPosition(nodeAtPath(map(), {0, 30, 2})->getPosition());
    tap(islandPoint(2).x, islandPoint(2).y);
    frame();
    ASSERT_NE(nullptr, popup());
    EXPECT_EQ(1, popup()->args().islandNumber);
}

TEST_F(LoadAllIslandLayerTest, AListReplyRedrawsTheMapAndAnErrorKeepsIt)
{
    enterContest("copper", gradeOneRooms());
    reply("island.get_list", R"({"code": 0, "data": {"error": 0, "garrison_cd": 600,
                                 "room_list": [{"room_id": "1", "status": 2, "enmity_uid": "1"}]}})");
    map()->requestIslandList();
    settle();
    // The request carries grade 1, as the saved view was reset, and the offer the contest was
    // entered with.
    EXPECT_EQ(Names{R"([1,"copper"])"}, calls("island.get_list"));
    EXPECT_EQ(std::vector<int>{2}, shownParts(look(1, 1)));
    // The reply replaces the list outright; it isn't merged with the 30 rooms from the start.
    EXPECT_EQ(1u, map()->rooms().getSize());
    EXPECT_EQ(secondsFromNow(600), panel()->garrisonEndTime());

    // A list longer than the map's islands is read up to them, with a line.
    std::string rooms = "[";
    for (int id = 1; id <= 1000; ++id) {
        rooms += std::string(id > 1 ? "," : "") + R"({"room_id": ")" + std::to_string(id) + R"(", "status": 0})";
    }
    reply("island.get_list", R"({"code": 0, "data": {"error": 0, "room_list": )" + rooms + "]}}");
    {
        tide::test::LogCapture log;
        map()->requestIslandList();
        settle();
        EXPECT_TRUE(log.contains(R"("island.get_list" lists 1000 rooms; the map shows the first 30)")) << log.text();
    }
    EXPECT_EQ(30u, map()->rooms().getSize());
    EXPECT_EQ(std::vector<int>{0}, shownParts(look(1, 1)));

    // The one-room list is put back first so that a change made by the error would show: 1 room
    // and mark 2 differ from the 30 free rooms before.
    reply("island.get_list", R"({"code": 0, "data": {"error": 0, "garrison_cd": 600,
                                 "room_list": [{"room_id": "1", "status": 2, "enmity_uid": "1"}]}})");
    map()->requestIslandList();
    settle();
    reply("island.get_list", R"({"code": 0, "data": {"error": 3}})");
    map()->requestIslandList();
    settle();
    EXPECT_NE(std::string::npos, tip().find("island.get_list"));
    EXPECT_EQ(1u, map()->rooms().getSize()) << "the old list stays";
    EXPECT_EQ(std::vector<int>{2}, shownParts(look(1, 1)));
}

TEST_F(LoadAllIslandLayerTest, EveryFormOfTheListDrawsItsIslandsAndSetsTheGarrison)
{
    struct Shows {
        std::vector<std::vector<int>> islands;  // the parts shown on islands 1 to 3, the effect ended
        int garrisonLeft;
    };
    const tide::test::ScreenRow<Shows> table[] = {
        // Free; his own, counting down; held by another, guarded.
        {"a free island, the player's and another player's", {{{0}, {1}, {2, 4}}, 0}},
        // Status 5 shows the look's child 5, the hit area, which draws nothing.
        {"a status no marker of its own stands for, and a garrison running", {{{5}, {0}, {0}}, 3600}},
        // Every island as it was.
        {"no rooms in the grade", {{{0}, {0}, {0}}, 0}},
        // The player's enemy's mark; a holding past the longest time hides its countdown.
        {"an island whose holder's enemy is the player, and the player's own holding run out", {{{3}, {}, {0}}, 0}},
    };
    // The player as the corpus names him.
    PlayerLoadData::sharedPlayerLoadData()->record.roleId = "r-88231";
    tide::test::forEachRowShown("island.get_list", table, [&](const tide::test::CorpusRow& row, const Shows& shows) {
        // Each row starts from 30 free rooms on a new scene, so an island the row doesn't list
        // must still show {0}, and no effect carries over from the row before.
        enterContest("copper", gradeOneRooms());
        reply("island.get_list", row.served());
        map()->requestIslandList();
        settle();
        // Read before the clock moves on, or the second row's 3600 would already have run down.
        EXPECT_EQ(shows.garrisonLeft, secondsUntil(panel()->garrisonEndTime()));
        seconds(2.5f);  // the capture effect
        std::vector<std::vector<int>> shown;
        for (int island = 1; island <= 3; ++island) {
            // Islands 1 to 3 are normal ones, so their type 1 look is the one drawn.
            shown.push_back(shownParts(look(island, 1)));
        }
        EXPECT_EQ(shows.islands, shown);
    });
}

}  // namespace
