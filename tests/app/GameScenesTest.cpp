/*
 * Checks that installGameScenes puts a GameScenes behind the scene factory door and makes the
 * battle HUD read the very record object that BattleSceneLoadData stores.
 */
#include "shell/startup/GameScenes.h"

#include <gtest/gtest.h>

#include "battle/BattleHudDoors.h"
#include "state/scene/SceneFlowDoors.h"
#include "state/scene/SceneLoadSteps.h"
#include "tests/support/PooledTest.h"

namespace {

class GameScenesTest : public tide::test::PooledTest {
protected:
    void TearDown() override
    {
        // The door, the record source and the stored record outlive a test, so they are cleared
        // here.
        installDoor<SceneFactoryDoor>(nullptr);
        setHudBattleRecordSource(nullptr);
        BattleSceneLoadData::sharedBattleSceneLoadData()->battleRecord = JsonCore::Value();
        PooledTest::TearDown();
    }
};

TEST_F(GameScenesTest, TheBattleKindPlaysTheRecordTheBattleLoadStepStored)
{
    installGameScenes();
    EXPECT_NE(nullptr, dynamic_cast<GameScenes*>(door<SceneFactoryDoor>()));
    JsonCore::Value& stored = BattleSceneLoadData::sharedBattleSceneLoadData()->battleRecord;
    stored["type"].setInt(3);
    // Compares addresses: an equal copy would not do.
    EXPECT_EQ(&stored, &hudBattleRecord());
}

}  // namespace
