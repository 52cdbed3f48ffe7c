// The ladder scene: what the scene registry makes for kind 9, and the ladder guide it starts.
#include "screens/pvp/HighLadderScene.h"

#include <gtest/gtest.h>

#include "screens/pvp/HighLadderLayer.h"
#include "state/scene/SceneKind.h"
#include "state/scene/SceneRegistry.h"
#include "tests/screens/pvp/ArenaTestSupport.h"

namespace {

using arena_test::Names;

// Adds nothing to the shared arena fixture; the separate name just gives these tests a suite of
// their own.
class HighLadderSceneTest : public arena_test::ArenaScreenTest {};

TEST_F(HighLadderSceneTest, TheRegistryMakesALadderSceneOfKindNineHoldingTheHall)
{
    SceneRequest request;
    request.kind = kSceneKindHighLadder;
    // The registry hands back a plain engine scene, so the two casts below prove its class: first
    // that it can tell its kind, then that it is the ladder scene.
    tide::TDScene* made = SceneRegistry::shared().make(request);
    ASSERT_NE(nullptr, made);
    auto* kinded = dynamic_cast<KindedScene*>(made);
    ASSERT_NE(nullptr, kinded);
    EXPECT_EQ(kSceneKindHighLadder, kinded->sceneKind());
    auto* ladder = dynamic_cast<HighLadderScene*>(made);
    ASSERT_NE(nullptr, ladder);
    ASSERT_NE(nullptr, ladder->hall());
    EXPECT_EQ(ladder, ladder->hall()->getParent());
}

TEST_F(HighLadderSceneTest, EnteringShowsTheLadderGuideWhileItIsUnfinished)
{
    for (bool unfinished : {false, true}) {
        SCOPED_TRACE(unfinished);
        // Both passes record into the same list, so it is emptied before each scene enters.
        guide.calls.clear();
        guide.unfinished = unfinished ? std::set<int>{19} : std::set<int>{};
        director->replaceScene(HighLadderScene::create());
        frames(3);  // on stage, the guide's pass scheduled, run
        EXPECT_EQ(unfinished ? (Names{"arm 19", "show 19"}) : Names{}, guide.calls);
    }
    // Puts the fixture's own scene back, so the last ladder scene is not left running when the
    // test ends.
    director->replaceScene(scene);
    frames(2);
}

}  // namespace
