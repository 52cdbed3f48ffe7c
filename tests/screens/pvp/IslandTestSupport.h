#pragma once

#include <string>

#include "json/JsonValue.h"
#include "tests/screens/pvp/ArenaTestSupport.h"

class ContestIslandLayer;
class ContestIslandScene;
class LoadAllIslandLayer;

namespace island_test {

// The island contest's screens over the built bundle and the demo's tables, talking to the
// stand-in server: the contest is entered as the transition scene enters it, from a contest
// load step the test fills.
class IslandTest : public arena_test::ArenaServerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The demo's grade-1 rooms with the given rooms in place of theirs (by "room_id"), as JSON.
    static JsonCore::Array gradeOneRooms(const std::string& changedJson = "[]");
    // Enters the contest scene with that offer, room list and garrison seconds left (0: none).
    ContestIslandScene* enterContest(const std::string& offer, const JsonCore::Array& rooms, int garrisonSeconds = 0);
    static ContestIslandScene* contest();
    static LoadAllIslandLayer* map();
    static ContestIslandLayer* panel();
    // The user defaults of the saved view, as each login leaves them: grade 1, scale 0.75, (0, 0).
    static void resetSavedView();
    // Two fingers down at a and b (view points), apart to c and d, and up.
    void pinch(const tide::TDPoint& a, const tide::TDPoint& b, const tide::TDPoint& c, const tide::TDPoint& d);
    // One finger from a to b in steps, lifted at b.
    void drag(const tide::TDPoint& a, const tide::TDPoint& b);
    // The view point of a node's position (its origin), as the finger would press it.
    static tide::TDPoint viewPointOf(tide::TDNode* node);
};

}  // namespace island_test
