// The contest panel: the grade buttons, the garrison card or the shop, the garrison countdown,
// and the gain of an island battle told once.
#include "screens/pvp/ContestIslandLayer.h"

#include <gtest/gtest.h>

#include "engine/core/TDUserDefault.h"
#include "screens/pvp/ContestIslandScene.h"
#include "engine/render/TDLabelTTF.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RisingTextLayer.h"
#include "state/scene/SceneLoadSteps.h"
#include "tests/screens/pvp/IslandTestSupport.h"
#include "tests/shell/OverlayReading.h"
#include "tests/support/FixtureData.h"

namespace {

using arena_test::Names;

// Enters the contest with rooms already supplied and works the panel over its map. Marks are read
// by node path and tips by counting labels, while the battle record is planted before entry
// because the panel reads it when the scene opens.
class ContestIslandLayerTest : public island_test::IslandTest {
protected:
    // Returns a list and not one number, so that two marks at once or none at all also fail the
    // comparison.
    static std::vector<int> markedGrades()
    {
        std::vector<int> marked;
        for (int grade = 1; grade <= 5; ++grade) {
            if (visibleAt(panel(), {0, grade, 2})) {
                marked.push_back(grade);
            }
        }
        return marked;
    }
    // The tips shown so far (the tip layer keeps them until they fade on its scene).
    static int tipCount()
    {
        // Without a tip layer or a container the count is simply 0, so the helper also works
        // before the first tip.
        RisingTextLayer* tips = RisingTextLayer::existingLayer();
        tide::TDNode* shown = tips != nullptr ? tips->getTipContainer() : nullptr;
        int count = 0;
        if (shown != nullptr && shown->getChildren() != nullptr) {
            for (tide::TDObject* child : *shown->getChildren()) {
                // Only text labels count as tips; other nodes in the container are passed over.
                count += dynamic_cast<tide::TDLabelTTF*>(child) != nullptr ? 1 : 0;
            }
        }
        return count;
    }
    static JsonCore::Value& battle() { return BattleSceneLoadData::sharedBattleSceneLoadData()->battleRecord; }
    // Replaces the whole item section with an empty one. It has to run before the contest is
    // entered, as it installs a new player.
    static void withoutGarrisonCard()
    {
        tide::test::PlayerRecordBuilder::demoPlayer(true).section("items", json("{}")).install();
    }
};

TEST_F(ContestIslandLayerTest, AGradeButtonAsksForItsRoomsAndTheDefaultWaitsForLeaving)
{
    // Grade 2 and not 1, because 1 is also what a first visit shows and would prove nothing about
    // the saved value.
    tide::TDUserDefault::sharedUserDefault()->setIntegerForKey("IslandRoomIndex", 2);
    enterContest("copper", gradeOneRooms());
    EXPECT_EQ(std::vector<int>{2}, markedGrades()) << "the saved grade";
    reply("island.get_list", R"({"code": 0, "data": {"error": 0, "room_list": [], "garrison_cd": 0}})");
    ASSERT_TRUE(press("GradeRoomBtn#4"));
    settle();
    EXPECT_EQ(std::vector<int>{4}, markedGrades());
    EXPECT_EQ(4, panel()->grade());
    // The button's request is the only one logged: entering with the rooms at hand asked the
    // server for nothing.
    EXPECT_EQ(Names{R"([4,"copper"])"}, calls("island.get_list"));
    EXPECT_EQ(2, tide::TDUserDefault::sharedUserDefault()->getIntegerForKey("IslandRoomIndex"))
        << "written only when the scene is left";
    EXPECT_EQ(Names{}, deadControls(panel()));
}

TEST_F(ContestIslandLayerTest, TheGarrisonCardIsUsedAndItsCountdownShown)
{
    enterContest("copper", gradeOneRooms());
    EXPECT_EQ("--:--:--", shownText("StationCDBmFont")) << "no garrison: the layout's text";
    press("GarrisonBtn");
    EXPECT_EQ(Names{"Use a garrison card to guard your island?"}, dialogs());

    // The refusal comes first, while no garrison is running, so an end time of 0 afterwards shows
    // that the refusal started none.
    reply("island.use_garrison_card", R"({"code": 0, "data": {"error": 2}})");
    ASSERT_TRUE(overlay_test::pressDialog());
    settle();
    EXPECT_EQ("You hold no island to guard.", tip());
    EXPECT_EQ(0, panel()->garrisonEndTime());
    // The refusal's tip fades before the card is used again.
    seconds(5.0f);

    reply("island.use_garrison_card", R"({"code": 0, "data": {"error": 0, "garrison_cd": 7200}})");
    press("GarrisonBtn");
    ASSERT_TRUE(overlay_test::pressDialog());
    settle();
    // 7200 seconds from the reply are two hours exactly.
    EXPECT_EQ("02:00:00", shownText("StationCDBmFont"));
    // The clock jumps the full two hours at once, and the second that follows gives the panel a
    // tick to notice. A garrison that has run out reads 00:00:00, not the dashes of one that never
    // began.
    advanceClock(7200.0f);
    seconds(1.0f);
    EXPECT_EQ("00:00:00", shownText("StationCDBmFont")) << "the garrison time has passed";
    EXPECT_EQ((Names{"[]", "[]"}), calls("island.use_garrison_card"));
}

TEST_F(ContestIslandLayerTest, WithoutAGarrisonCardTheButtonOffersTheShop)
{
    withoutGarrisonCard();
    standIns.standIn("ShoppeLayer");
    enterContest("copper", gradeOneRooms());
    press("GarrisonBtn");
    EXPECT_EQ(Names{"You have no garrison card.\nBuy one in the shop?"}, dialogs());
    ASSERT_TRUE(overlay_test::pressDialog());
    frame();
    EXPECT_EQ(Names{"ShoppeLayer"}, standIns.loaded);
    EXPECT_TRUE(calls("island.use_garrison_card").empty());
}

TEST_F(ContestIslandLayerTest, AWonIslandBattleIsToldOnceTheSailsPartAndEveryRecordIsCleared)
{
    struct Case {
        const char* what;
        const char* record;
        const char* tip;
    };
    // The gain is told only for type 6 with result 1, and add_type picks the wording. The lost
    // fight and the type 2 battle stay silent, yet their records must go as well.
    const Case cases[] = {
        {"won in copper", R"({"type": 6, "base": {"result": {"result": 1}}, "add_type": "copper", "add_num": 900})",
         "Island taken! 900 copper for your coffers."},
        {"won in experience", R"({"type": 6, "base": {"result": {"result": 1}}, "add_type": "exp", "add_num": 40})",
         "Island taken! 40 experience for your crew."},
        {"lost", R"({"type": 6, "base": {"result": {"result": 0}}})", ""},
        {"another battle", R"({"type": 2, "base": {"result": {"result": 1}}})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        battle() = json(c.record);
        // Tips of earlier rounds may still be in the container, so each round compares with its
        // own starting count.
        const int before = tipCount();
        enterContest("copper", gradeOneRooms());
        seconds(1.0f);
        EXPECT_EQ(before, tipCount()) << "not under the opening effect";
        // With the second already passed this makes 3.5 seconds after entry, by which time the
        // opening effect has given way to the tip.
        seconds(2.5f);
        if (std::string(c.tip).empty()) {
            EXPECT_EQ(before, tipCount()) << "no tip";
        } else {
            EXPECT_EQ(c.tip, tip());
        }
        EXPECT_TRUE(battle().isNull()) << "cleared";

        const int shown = tipCount();
        // A second visit of the same 3.5 seconds would show the tip again if the record had
        // survived the first.
        enterContest("copper", gradeOneRooms());
        seconds(3.5f);
        EXPECT_EQ(shown, tipCount()) << "told once";
    }
}

}  // namespace
