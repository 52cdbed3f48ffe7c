// The island contest scene: what the registry makes for kind 10, its opening effect, the guide
// of its offer, and the view kept from one visit to the next.
#include "screens/pvp/ContestIslandScene.h"

#include <gtest/gtest.h>

#include "data/BattleDisplayTables.h"
#include "engine/core/TDUserDefault.h"
#include "engine/layouts/TDLayerPanZoom.h"
#include "engine/render/TDHierarchiesSprite.h"
#include "screens/pvp/ContestIslandLayer.h"
#include "screens/pvp/LoadAllIslandLayer.h"
#include "state/scene/SceneKind.h"
#include "state/scene/SceneRegistry.h"
#include "tests/screens/pvp/IslandTestSupport.h"

namespace {

using arena_test::Names;

// Checks the scene as a whole: how it is made, its opening effect, its guide, and the view written
// to the user defaults on leaving and read back on entry. Most tests enter through enterContest;
// the registry test makes a scene without running it.
class ContestIslandSceneTest : public island_test::IslandTest {
protected:
    // Null both when nothing carries the tag and when the tagged node is of another class.
    static tide::extension::TDHierarchiesSprite* effect()
    {
        return dynamic_cast<tide::extension::TDHierarchiesSprite*>(
            contest()->getChildByTag(ContestIslandScene::kEffectTag));
    }
    static float savedFloat(const char* key) { return tide::TDUserDefault::sharedUserDefault()->getFloatForKey(key); }
};

TEST_F(ContestIslandSceneTest, TheRegistryMakesAContestSceneOfKindTenHoldingMapAndPanel)
{
    SceneRequest request;
    request.kind = kSceneKindContestIsland;
    tide::TDScene* made = SceneRegistry::shared().make(request);
    ASSERT_NE(nullptr, made);
    auto* kinded = dynamic_cast<KindedScene*>(made);
    ASSERT_NE(nullptr, kinded);
    EXPECT_EQ(kSceneKindContestIsland, kinded->sceneKind());
    auto* island = dynamic_cast<ContestIslandScene*>(made);
    ASSERT_NE(nullptr, island);
    ASSERT_NE(nullptr, island->map());
    ASSERT_NE(nullptr, island->panel());
    EXPECT_EQ(island, island->map()->getParent());
    EXPECT_EQ(island, island->panel()->getParent());
    EXPECT_LT(island->getChildren()->indexOfObject(island->map()), island->getChildren()->indexOfObject(island->panel()))
        << "the panel draws above the map";
}

TEST_F(ContestIslandSceneTest, TheOpeningEffectIsTheTransitionRowOrElseTheFirst)
{
    // The table is a global that the cases overwrite, so the shipped rows are copied here and put
    // back at the end.
    const JsonCore::Array shipped = EffectTable;
    struct Case {
        const char* what;
        const char* rows;
        const char* animation;  // part of the effect's animation file name; "" for no effect
    };
    // The row is chosen by its id, fx_transition, wherever it stands; failing that, the first row
    // serves. A row whose files cannot be read counts as no effect, just like an empty table.
    const Case cases[] = {
        {"the transition row", R"([{"id": "fx_slash", "spr": "fx_slash.sprites", "ani": "fx_slash.hanims"},
                                   {"id": "fx_transition", "spr": "fx_transition.sprites", "ani": "fx_transition.hanims"}])",
         "fx_transition"},
        {"no transition row: the first", R"([{"id": "fx_start", "spr": "fx_start.sprites", "ani": "fx_start.hanims"},
                                             {"id": "fx_slash", "spr": "fx_slash.sprites", "ani": "fx_slash.hanims"}])",
         "fx_start"},
        {"files that do not read", R"([{"id": "fx_transition", "spr": "nowhere.sprites", "ani": "nowhere.hanims"}])", ""},
        {"an empty table", "[]", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EffectTable = json(c.rows).getArray();
        enterContest("copper", gradeOneRooms());
        if (std::string(c.animation).empty()) {
            // Asks for the tag directly, since effect() would also return null for a tagged node
            // of the wrong class.
            EXPECT_EQ(nullptr, contest()->getChildByTag(ContestIslandScene::kEffectTag));
            ASSERT_NE(nullptr, map()) << "the scene is built without its effect";
            continue;
        }
        ASSERT_NE(nullptr, effect());
        EXPECT_NE(std::string::npos, effect()->getAnimationFileName().find(c.animation));
        // The tag's value doubles as the effect's z order.
        EXPECT_EQ(ContestIslandScene::kEffectTag, effect()->getZOrder());
        seconds(5.0f);
        EXPECT_NE(nullptr, effect()) << "the effect stays after its run";
    }
    EffectTable = shipped;
}

TEST_F(ContestIslandSceneTest, EnteringShowsTheGuideOfTheOffer)
{
    struct Case {
        const char* offer;
        int kind;
    };
    // Only the experience offer has guide 20. Copper, an empty offer and an unknown one all lead
    // to 21.
    for (const Case& c : {Case{"exp", 20}, Case{"copper", 21}, Case{"", 21}, Case{"gold", 21}}) {
        SCOPED_TRACE(c.offer);
        guide.calls.clear();
        // Both guides are open, so the single arm and show in the log prove the choice was made by
        // the offer and not by what was left to do.
        guide.unfinished = {20, 21};
        enterContest(c.offer, gradeOneRooms());
        EXPECT_EQ((Names{"arm " + std::to_string(c.kind), "show " + std::to_string(c.kind)}), guide.calls);
    }
}

TEST_F(ContestIslandSceneTest, AFirstVisitShowsGradeOneAtThreeQuartersFromTheCorner)
{
    // No view has been stored in this test, so these are the values of a first visit.
    enterContest("copper", gradeOneRooms());
    EXPECT_EQ(1, panel()->grade());
    tide::extension::TDLayerPanZoom* sea = map()->sea();
    ASSERT_NE(nullptr, sea);
    EXPECT_FLOAT_EQ(0.75f, sea->getScale());
    EXPECT_FLOAT_EQ(0.0f, sea->getPositionX());
    EXPECT_FLOAT_EQ(0.0f, sea->getPositionY());
}

TEST_F(ContestIslandSceneTest, TheViewIsSavedOnLeavingAndRestoredWithinBounds)
{
    enterContest("copper", gradeOneRooms());
    tide::extension::TDLayerPanZoom* sea = map()->sea();
    // A scale inside the range and a place the sea can take at that scale, so both must come back
    // unchanged.
    sea->setScale(1.2f);
    sea->setPosition(tide::TDPoint(-300, -200));
    // Changing the grade asks for its rooms, and this answers that request.
    reply("island.get_list", R"({"code": 0, "data": {"error": 0, "room_list": [], "garrison_cd": 0}})");
    ASSERT_TRUE(press("GradeRoomBtn#3"));
    settle();
    // Leaving is what writes the view; grade, scale and place are stored together.
    press("CloseBtn");
    EXPECT_EQ(3, tide::TDUserDefault::sharedUserDefault()->getIntegerForKey("IslandRoomIndex"));
    EXPECT_FLOAT_EQ(1.2f, savedFloat("Island_Scale"));
    EXPECT_FLOAT_EQ(-300.0f, savedFloat("Island_XPos"));
    EXPECT_FLOAT_EQ(-200.0f, savedFloat("Island_YPos"));
    EXPECT_EQ(kSceneKindMainCity, currentSceneKind) << "the close button leaves for the city";

    // A new scene is built here, so the values can only have come from the user defaults.
    enterContest("copper", gradeOneRooms());
    EXPECT_EQ(3, panel()->grade());
    EXPECT_FLOAT_EQ(1.2f, map()->sea()->getScale());
    EXPECT_FLOAT_EQ(-300.0f, map()->sea()->getPositionX());
    EXPECT_FLOAT_EQ(-200.0f, map()->sea()->getPositionY());

    // A scale beyond the range and a place off the sea come back inside.
    struct Case {
        float scale;
        tide::TDPoint place;
        float shownScale;
        tide::TDPoint shownPlace;
    };
    // Scale is held to 0.5 to 1.5 first, and the place is then held to what that scale allows. At
    // 0.75 an x of -5000 stops at -480, while at 0.5 it returns to 0. A place above 0 comes back
    // to 0. A stored scale of 0 is raised to 0.5 and does not bring back the 0.75 of a first
    // visit.
    const Case cases[] = {
        {4.0f, tide::TDPoint(200, 100), 1.5f, tide::TDPoint(0, 0)},
        {0.0f, tide::TDPoint(-5000, -5000), 0.5f, tide::TDPoint(0, 0)},
        {0.75f, tide::TDPoint(-5000, 40), 0.75f, tide::TDPoint(-480, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        tide::TDUserDefault* defaults = tide::TDUserDefault::sharedUserDefault();
        defaults->setFloatForKey("Island_Scale", c.scale);
        defaults->setFloatForKey("Island_XPos", c.place.x);
        defaults->setFloatForKey("Island_YPos", c.place.y);
        enterContest("copper", gradeOneRooms());
        EXPECT_FLOAT_EQ(c.shownScale, map()->sea()->getScale());
        EXPECT_FLOAT_EQ(c.shownPlace.x, map()->sea()->getPositionX());
        EXPECT_FLOAT_EQ(c.shownPlace.y, map()->sea()->getPositionY());
    }
}

}  // namespace
