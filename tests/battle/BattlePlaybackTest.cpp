#include <gtest/gtest.h>

#include "battle/BattleScene.h"
#include "tests/battle/BattleStage.h"
#include "tests/fixtures/battles/BattleFixtures.h"
#include "battle/JsonMembers.h"

namespace tide::test {
namespace {

class BattlePlaybackTest : public BattleStageTest {};

TEST_F(BattlePlaybackTest, EveryStoredRecordPlaysToItsEnd)
{
    for (const StoredBattle& battle : storedBattles()) {
        SCOPED_TRACE(battle.file);
        JsonCore::Value value = battle.value;
        if (battle.localFile) {
            value = jsonMember(jsonMember(value, "data"), "battle_data");
            value["type"] = JsonCore::Value(battle.type);
        }
        ASSERT_NE(stage(value), nullptr);
        const int intro = ticksUntilPlaying();
        const int play = ticksUntilResult();
        std::printf("%s intro %d play %d: %s\n", battle.file.c_str(), intro, play, finalState().c_str());
    }
}

}  // namespace
}  // namespace tide::test
