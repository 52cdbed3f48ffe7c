// The arena scene: what the scene registry makes for kind 7, and the arena guide it starts.
#include "screens/pvp/ArenaScene.h"

#include <gtest/gtest.h>

#include "screens/pvp/ArenaLayer.h"
#include "screens/pvp/ArenaLoadStep.h"
#include "screens/pvp/ArenaState.h"
#include "shell/kit/RecordView.h"
#include "state/scene/SceneKind.h"
#include "state/scene/SceneRegistry.h"
#include "tests/screens/pvp/ArenaTestSupport.h"

namespace {

using arena_test::Names;

class ArenaSceneTest : public arena_test::ArenaScreenTest {};

TEST_F(ArenaSceneTest, TheRegistryMakesAnArenaSceneOfKindSevenHoldingTheHall)
{
    // Two entry modes are tried so that the hall's visibility can show that the request's mode
    // reached it.
    for (int mode : {4, 6}) {
        SCOPED_TRACE(mode);
        tide::TDScene* made = SceneRegistry::shared().make(SceneRequest{kSceneKindArena, mode, ""});
        ASSERT_NE(nullptr, made);
        auto* kinded = dynamic_cast<KindedScene*>(made);
        ASSERT_NE(nullptr, kinded);
        EXPECT_EQ(kSceneKindArena, kinded->sceneKind());
        auto* arena = dynamic_cast<ArenaScene*>(made);
        ASSERT_NE(nullptr, arena);
        ASSERT_NE(nullptr, arena->hall());
        EXPECT_EQ(arena, arena->hall()->getParent());
        // The hall starts hidden when the player comes from a battle and visible otherwise, which
        // makes the mode readable from outside.
        EXPECT_EQ(mode != ArenaLayer::kEntryFromBattle, arena->hall()->isVisible()) << "the hall has the entry mode";
    }
}

TEST_F(ArenaSceneTest, EachSceneOwnsTheArenaStateFromItsStepsSeason)
{
    // The season is put into the load step before the scene is created, because the scene fills
    // its state from there.
    ArenaLoadStep::shared()->season = json(R"({"start_time": 7})");
    director->replaceScene(ArenaScene::create(4));
    frames(2);
    EXPECT_EQ(7, RecordView(arenaState().season)["start_time"].asInt());
    // This entry is a marker: it has to be gone in the next scene's state, while the season is
    // still 7.
    arenaState().opponents.pushBack(JsonCore::Value(1));
    // The next visit (a battle between) starts afresh but for the season.
    director->replaceScene(ArenaScene::create(ArenaLayer::kEntryFromBattle));
    frames(2);
    EXPECT_EQ(0u, arenaState().opponents.getSize());
    EXPECT_EQ(7, RecordView(arenaState().season)["start_time"].asInt());
    // Going back to the fixture's scene lets the arena scene leave the stage before the fixture is
    // torn down.
    director->replaceScene(scene);
    frames(2);
}

TEST_F(ArenaSceneTest, EnteringShowsTheArenaGuideWhileItIsUnfinished)
{
    for (bool unfinished : {false, true}) {
        SCOPED_TRACE(unfinished);
        // The calls are cleared in each round, so a guide started in one cannot be counted in the
        // next.
        guide.calls.clear();
        guide.unfinished = unfinished ? std::set<int>{17} : std::set<int>{};
        director->replaceScene(ArenaScene::create(4));
        frames(3);  // on stage, the guide's pass scheduled, run
        // An unfinished guide is armed first and shown after; a finished one must bring no call at
        // all.
        EXPECT_EQ(unfinished ? (Names{"arm 17", "show 17"}) : Names{}, guide.calls);
    }
    director->replaceScene(scene);
    frames(2);
}

}  // namespace
