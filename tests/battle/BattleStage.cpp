/*
 * Runs whole battles on a test director and reads their state. Set-up lays out the resources, then
 * loads the tables and lends the HUD a pointer to the record; stage() fills that record, then
 * switches scenes. The ticksUntil helpers drive time through tick() and check before each one, so
 * a condition that already holds costs 0 ticks.
 */
#include "tests/battle/BattleStage.h"

#include <cstdio>
#include <map>

#include "battle/BattleHudDoors.h"
#include "battle/BattleScene.h"
#include "battle/HeroUnit.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDDictionary.h"
#include "engine/core/TDScheduler.h"
#include "tests/battle/BattleFigures.h"
#include "tests/battle/BattleTestSupport.h"

namespace tide::test {

std::string digestOf(const std::string& text)
{
    uint64_t hash = 1469598103934665603ull;
    // unsigned char keeps byte 0xE9 at 233; as a signed char it would be sign-extended and change
    // the upper bits of the hash.
    for (unsigned char c : text) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

void BattleStageTest::SetUp()
{
    ScreenTest::SetUp();
    writeResources();
    useResourceRoot(sandbox.bundlePath());
    loadBattleTables();
    setHudBattleRecordSource(&record);
}

void BattleStageTest::writeResources()
{
    writeBattleResources(sandbox.bundlePath(), HARBOUR_BUNDLE_DIR, storedBattlesPath() + "/data");
}

void DemoBattleStageTest::writeResources()
{
    sandbox.linkBuiltBundle(HARBOUR_BUNDLE_DIR);
}

void BattleStageTest::TearDown()
{
    // The source points into this fixture, so it is withdrawn before the fixture goes.
    setHudBattleRecordSource(nullptr);
    director->getScheduler()->setTimeScale(1.0f);
    ScreenTest::TearDown();
}

BattleScene* BattleStageTest::stage(const JsonCore::Value& battle)
{
    // Assigned first, so the HUD's source already holds this battle when the scene is built.
    record = battle;
    BattleScene* battleScene = BattleScene::create();
    if (battleScene != nullptr) {
        director->replaceScene(battleScene);
        scene = battleScene;
        tick();
    }
    return battleScene;
}

BattleCore* BattleStageTest::core() const
{
    auto* battleScene = dynamic_cast<BattleScene*>(director->getRunningScene());
    return battleScene != nullptr ? battleScene->getBattleCore() : nullptr;
}

void BattleStageTest::tick()
{
    // The director switches scenes only in a drawn frame.
    TDArray* scenes = director->getSceneStack();
    // After replaceScene the stack's top differs from the running scene; that is the switch still
    // waiting.
    if (scenes != nullptr && scenes->count() > 0 && scenes->lastObject() != director->getRunningScene()) {
        drawnTick();
        return;
    }
    stepUndrawn(director, kTick);
    drainPool();
}

void BattleStageTest::drawnTick()
{
    frame(kTick);
    drainPool();
}

int BattleStageTest::ticksUntilState(int state, int limit)
{
    for (int ticks = 0; ticks <= limit; ++ticks) {
        if (core() != nullptr && core()->getBattleState() == state) {
            return ticks;
        }
        tick();
    }
    return -1;
}

int BattleStageTest::ticksUntilStep(int stepIndex, int limit)
{
    for (int ticks = 0; ticks <= limit; ++ticks) {
        BattleCore* battle = core();
        // A result also ends the wait, so a return of 0 or more does not prove the step was
        // reached: in a battle of one step, asking for step 5 returns once the battle is over.
        if (battle != nullptr && ((battle->getStepIndex() >= stepIndex && !battle->isStepFinished()) ||
                                  battle->getBattleState() == kBattleStateResult)) {
            return ticks;
        }
        tick();
    }
    return -1;
}

int BattleStageTest::ticksUntilPlaying(int limit)
{
    for (int ticks = 0; ticks <= limit; ++ticks) {
        BattleCore* battle = core();
        // Gives up at once, while ticksUntilState goes on ticking until a battle appears.
        if (battle == nullptr) {
            return -1;
        }
        if (battle->getBattleState() >= kBattleStatePlaying) {
            return ticks;
        }
        tick();
    }
    return -1;
}

std::string BattleStageTest::finalState() const
{
    std::string text;
    BattleCore* battle = core();
    if (battle == nullptr) {
        return "no battle";
    }
    // Sorted by id, so the text does not depend on the order of the warriors; one without a unit
    // is left out. a_1 at 950 of 1000 gives "a_1=950/1000 ".
    std::map<std::string, std::string> units;
    for (int side = 0; side < kBattleSideCount; ++side) {
        for (const BattleWarrior& warrior : battle->getBattle().sides[side].warriors) {
            if (SamuriUnit* unit = battle->unitById(warrior.unitId)) {
                units[warrior.unitId] = std::to_string(unit->getHp()) + "/" + std::to_string(unit->getMaxHp());
            }
        }
    }
    for (const auto& [id, hp] : units) {
        text += id + "=" + hp + " ";
    }
    text += "turns=" + std::to_string(battle->getTurnsLeft()) + " state=" + std::to_string(battle->getBattleState());
    return text;
}

}  // namespace tide::test
