// The island pop-up: its text, buttons and picture by the room's status, type and offer; its
// buttons; leaving the player's own island, and a leave that fails.
#include "screens/pvp/ContestIslandPopInfoLayer.h"

#include <gtest/gtest.h>

#include "screens/pvp/ContestIslandFightLayer.h"
#include "screens/pvp/ContestIslandLayer.h"
#include "screens/pvp/ContestIslandScene.h"
#include "screens/pvp/LoadAllIslandLayer.h"
#include "tests/screens/pvp/IslandTestSupport.h"

namespace {

using arena_test::Names;

class ContestIslandPopInfoLayerTest : public island_test::IslandTest {
protected:
    ContestIslandPopInfoLayer* openIsland(const std::string& offer, const std::string& changedRooms, int island)
    {
        // The rooms given replace those of the same number in the list; the others stay free.
        enterContest(offer, gradeOneRooms(changedRooms));
        map()->openIslandInfo(island);
        frame();
        auto* shown = openOf<ContestIslandPopInfoLayer>();
        EXPECT_NE(nullptr, shown);
        return shown;
    }
    // The layout shows and hides a button together with the group around it, so the parent's
    // visibility is the one to ask.
    static bool groupShown(const char* button) { return named(button)->getParent()->isVisible(); }
};

TEST_F(ContestIslandPopInfoLayerTest, TheTextButtonsAndPictureFollowTheRoomAndTheOffer)
{
    struct Case {
        const char* what;
        const char* offer;
        const char* rooms;
        int island;
        const char* text;
        bool hold;
        bool middleLeave;
        bool best;
    };
    // Minutes are whole: 179 seconds give 2, and 14399 give 239, which at 10 experience a minute
    // make 2390. At 14400, four hours, the holding is over and his own island reads like a free
    // one. Status 3 matches no rule, so text and buttons stay as the layout has them.
    const Case cases[] = {
        {"another's, in whole minutes", "copper",
         R"([{"room_id": "3", "status": 2, "capture_name": "Orla Vane", "capture_second": 179, "user_num": 4,
              "fight_num": 2}])",
         3, "Orla Vane has held this island for 2 min.\nCaptains here: 4. Fights: 2.", true, false, false},
        {"his own, a second left", "exp", R"([{"room_id": "2", "status": 1, "capture_second": 14399}])", 2,
         "You have held this island for 239 min\nand earned 2390 experience.", false, true, false},
        {"his own, time up", "exp", R"([{"room_id": "2", "status": 1, "capture_second": 14400}])", 2,
         "Hold this island two hours\nfor 1200 experience.\nIts neighbours earn 200 experience.", true, false, false},
        {"a free best island in copper", "copper", "[]", 5,
         "Hold this island two hours\nfor 12000 copper.\nIts neighbours earn 2000 copper.", true, false, true},
        {"another status: the layout's", "copper", R"([{"room_id": "7", "status": 3}])", 7, "", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContestIslandPopInfoLayer* shown = openIsland(c.offer, c.rooms, c.island);
        ASSERT_NE(nullptr, shown);
        EXPECT_EQ(c.text, shownText("DescLabel"));
        // Hold and the right leave button go together. The middle leave button appears alone, for
        // an island the player still holds.
        EXPECT_EQ(c.hold, groupShown("HoldButton"));
        EXPECT_EQ(c.hold, groupShown("RightLeaveButton"));
        EXPECT_EQ(c.middleLeave, groupShown("MidLeaveButton"));
        EXPECT_EQ(!c.best, named("NormalIslandSprite")->isVisible());
        EXPECT_EQ(c.best, named("BestIslandSprite")->isVisible());
        EXPECT_EQ(Names{}, deadControls(shown));
    }
}

TEST_F(ContestIslandPopInfoLayerTest, CloseAndLeavingAloneSendNothingAndHoldOpensTheFight)
{
    // Both buttons merely close the pop-up. The request log is checked at the end of the test and
    // so covers these two as well as hold.
    for (const char* button : {"CloseBtn", "OnRightLeaveBtn"}) {
        SCOPED_TRACE(button);
        ContestIslandPopInfoLayer* shown = openIsland("copper", "[]", 1);
        // Kept alive past its removal, so that its missing parent can be checked.
        shown->retain();
        press(button);
        EXPECT_EQ(nullptr, shown->getParent());
        shown->release();
    }
    openIsland("copper", "[]", 1);
    press("OnHoldIslandBtn");
    frame();
    auto* fight = openOf<ContestIslandFightLayer>();
    ASSERT_NE(nullptr, fight);
    EXPECT_NE(nullptr, dynamic_cast<ContestIslandPopInfoLayer*>(fight->getParent()));
    // The fight receives the room the pop-up was opened for.
    EXPECT_EQ("1", RecordView(fight->args().room)["room_id"].asText());
    EXPECT_TRUE(calls("island.leave").empty());
}

TEST_F(ContestIslandPopInfoLayerTest, LeavingTellsTheGainOfTheReplysTypeThenTheListComesAgain)
{
    // The offer is experience while the reply below pays copper, so the tip shows which of the two
    // it follows.
    ContestIslandPopInfoLayer* shown =
        openIsland("exp", R"([{"room_id": "2", "status": 1, "capture_second": 600}])", 2);
    shown->retain();
    reply("island.leave", R"({"code": 0, "data": {"error": 0, "add_type": "copper", "add_num": 150}})");
    reply("island.get_list", R"({"code": 0, "data": {"error": 0, "room_list": [], "garrison_cd": 0}})");
    press("OnMiddleLeaveBtn");
    settle();
    // The request carries the island and the offer under which the player looks at it, even though
    // the reply decides the wording.
    EXPECT_EQ(Names{R"(["2","exp"])"}, calls("island.leave"));
    EXPECT_EQ("You left the island with 150 copper.", tip()) << "the reply's type, not the offer";
    EXPECT_EQ(Names{R"([1,"exp"])"}, calls("island.get_list"));
    EXPECT_EQ(nullptr, shown->getParent());
    shown->release();
}

TEST_F(ContestIslandPopInfoLayerTest, AFailedLeaveStillRefreshesAndCloses)
{
    ContestIslandPopInfoLayer* shown =
        openIsland("copper", R"([{"room_id": "2", "status": 1, "capture_second": 600}])", 2);
    shown->retain();
    // Refused by the server, yet the list is asked for again and the pop-up closes just as after a
    // success. Only the tip differs, naming the request that failed.
    reply("island.leave", R"({"code": 0, "data": {"error": 5}})");
    reply("island.get_list", R"({"code": 0, "data": {"error": 0, "room_list": [], "garrison_cd": 0}})");
    press("OnMiddleLeaveBtn");
    settle();
    EXPECT_NE(std::string::npos, tip().find("island.leave"));
    EXPECT_EQ(1u, calls("island.get_list").size());
    EXPECT_EQ(nullptr, shown->getParent());
    shown->release();
}

}  // namespace
