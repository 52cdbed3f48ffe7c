// Starting a fight from a reply or a recorded file on the headless director: what the battle
// load data holds afterwards, the switch to the battle behind the black fade, and the screen
// that stays when there is no battle to start.
#include "battle/BattleHandOff.h"

#include <gtest/gtest.h>

#include "battle/BattleRecord.h"
#include "engine/render/TDTransitionFade.h"
#include "state/scene/SceneKind.h"
#include "state/scene/SceneLoadSteps.h"
#include "state/scene/TransitionScene.h"
#include "tests/shell/KitTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SingletonResets.h"

namespace {

// The battle record and the scene kinds are process-wide and a started fight changes them. The
// tests below compare the kind with -1 to show that nothing was started, so they depend on this
// starting state.
TIDE_TEST_RESET(battleHandOff)
{
    BattleSceneLoadData::sharedBattleSceneLoadData()->reset();
    currentSceneKind = -1;
    previousSceneKind = -1;
}

JsonCore::Value json(const char* text)
{
    JsonCore::Value value;
    value.loadFromString(text);
    return value;
}

class BattleHandOffTest : public tide::test::KitTest {
protected:
    JsonCore::Value& record() { return BattleSceneLoadData::sharedBattleSceneLoadData()->battleRecord; }

    // The battle's transition scene in its black fade, once the director has taken it.
    TransitionScene* switchedToBattle()
    {
        // A frame of no length lets the director take up the scene it was handed without moving
        // the fade on, so the fade is still the running scene when it is looked at.
        frame(0.0f);
        auto* fade = dynamic_cast<tide::TDTransitionFade*>(director->getRunningScene());
        if (fade == nullptr) {
            return nullptr;
        }
        EXPECT_FLOAT_EQ(kSceneSwitchFade, fade->getDuration());
        EXPECT_EQ(0, fade->getColor().r + fade->getColor().g + fade->getColor().b);
        // The fade wraps the scene it leads to, so the transition scene is found inside it and is
        // not yet the running scene itself.
        return dynamic_cast<TransitionScene*>(fade->getInScene());
    }
};

TEST_F(BattleHandOffTest, AReplysBattleIsCopiedWithItsTypeAndExtrasAndTheBattleComesInBehindTheFade)
{
    record() = json(R"({"old": 1, "type": 0})");
    JsonCore::Value reply = json(R"({"battle_data": {"base": {"result": {"result": 1}}, "type": 5}})");
    JsonCore::Object extras;
    extras["defendeName"] = "Captain Rook";
    extras["first_encounter"] = false;
    // Both the reply (5) and the extras (9) carry a type of their own, and the record must end
    // with the fight's, 2. The type therefore has to be written after the extras are merged in.
    extras["type"] = 9;

    ASSERT_TRUE(startFight(reply["battle_data"], kBattleTypeArena, extras));
    EXPECT_EQ(kSceneKindBattle, currentSceneKind) << "the kind changes before anything is shown";
    EXPECT_EQ(json(R"({"base": {"result": {"result": 1}}, "type": 2, "defendeName": "Captain Rook",
                       "first_encounter": false})"),
              record())
        << "nothing of the earlier battle stays, and the type is the fight's";
    // Emptying the reply after the start would empty the record too if the two shared their data.
    reply["battle_data"]["base"].setNull();
    EXPECT_EQ(1, record()["base"]["result"]["result"].getInt()) << "a copy, not the reply's";

    TransitionScene* transition = switchedToBattle();
    ASSERT_NE(nullptr, transition);
    EXPECT_EQ(-1, transition->getTargetInt());
    EXPECT_EQ("", transition->getTargetString());
}

TEST_F(BattleHandOffTest, TheBattleMayBeTheRecordItself)
{
    record() = json(R"({"base": {"run": [1, 2]}, "type": 0})");
    // Source and target are the same value here. A start that cleared the record before copying
    // the battle would lose "base"; instead only the type changes, from 0 to 7.
    ASSERT_TRUE(startFight(record(), kBattleTypeSeaMonster));
    EXPECT_EQ(json(R"({"base": {"run": [1, 2]}, "type": 7})"), record());
}

TEST_F(BattleHandOffTest, WithoutABattleTheRecordStaysAsItWasAndSoDoesTheScreen)
{
    // Only a JSON object counts as a battle, so null, an array, a string and a number are each
    // refused.
    const char* const notBattles[] = {"null", "[1, 2]", R"("battle")", "3"};
    for (const char* text : notBattles) {
        SCOPED_TRACE(text);
        record() = json(R"({"old": 1})");
        tide::test::LogCapture log;
        EXPECT_FALSE(startFight(json(text), kBattleTypeIsland));
        EXPECT_TRUE(log.contains("fight of type 6: no battle to start; the screen stays")) << log.text();
        EXPECT_EQ(json(R"({"old": 1})"), record()) << "a finished battle keeps its way back";
        EXPECT_EQ(-1, currentSceneKind);
        // A scene switch would show only once the director has run a frame, so the running scene
        // is compared after one.
        frame(0.0f);
        EXPECT_EQ(scene, director->getRunningScene());
    }
}

TEST_F(BattleHandOffTest, ARecordedFightComesFromItsFileOrNotAtAll)
{
    // The file is laid out like a whole reply, and only the part under "data" and "battle_data"
    // goes into the record.
    sandbox.write("bundle/download/json/mission_3.json", R"({"data": {"battle_data": {"base": {"run": []}}}})");
    JsonCore::Object extras;
    extras["boss_music"] = 0;
    ASSERT_TRUE(startRecordedFight("mission_3", kBattleTypeMission, extras));
    EXPECT_EQ(json(R"({"base": {"run": []}, "type": 0, "boss_music": 0})"), record());
    EXPECT_NE(nullptr, switchedToBattle());

    // The successful start above changed the kind, so it is put back to let the loop show that a
    // refused start leaves it alone.
    currentSceneKind = -1;
    // The first name has no file, and the second carries a path to a folder above; both end in the
    // same refusal.
    for (const char* name : {"mission_4", "../mission_3"}) {
        SCOPED_TRACE(name);
        tide::test::LogCapture log;
        EXPECT_FALSE(startRecordedFight(name, kBattleTypeMission));
        EXPECT_TRUE(log.contains("no recorded battle")) << log.text();
        // Unlike a refused startFight, which leaves the earlier record standing, a missing
        // recording leaves the record null.
        EXPECT_TRUE(record().isNull());
        EXPECT_EQ(-1, currentSceneKind);
    }
}

}  // namespace
