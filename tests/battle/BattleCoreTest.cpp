/*
 * Plays short scripted battles tick by tick and checks how the core moves through its states,
 * phases and steps, and what it leaves behind at the result. Each test builds a record with
 * battleOf, stages it, and then drives it with tick and the ticksUntil helpers, reading state, hit
 * points, popups or log lines between ticks. The fixture's phase counters measure how long the
 * core stays in a phase, one of them with the battle's actions held still. The speed index lives
 * in the shared player record, so it is set before staging and put back in TearDown.
 */
#include "battle/BattleCore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "battle/BattleHud.h"
#include "battle/BattleHudDoors.h"
#include "battle/BattleResultLayer.h"
#include "battle/HeroUnit.h"
#include "engine/core/TDActionManager.h"
#include "engine/core/TDScheduler.h"
#include "engine/render/TDHierarchiesSprite.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/battle/BattleStage.h"
#include "tests/support/BattleRecordBuilder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/OpenScreens.h"

namespace tide::test {
namespace {

// Each side gets one warrior, which the steps name a_1 and b_1. The target b_1 starts with 5000
// hit points, so a test can count the strikes that landed: two of -100 leave 4800. The outcome is
// a fixed victory that does not depend on the steps, so an empty list still makes a record with a
// result.
JsonCore::Value battleOf(const std::vector<BattleStep>& steps, int type = kBattleTypeArena)
{
    BattleRecordBuilder battle(type);
    battle.leader(0, 1).unit(0, warrior(1, "card_captain", "troop_sword", 800, 1000));
    battle.leader(1, 1).unit(1, warrior(1, "card_pirate", "troop_sword", 5000));
    for (const BattleStep& step : steps) {
        battle.step(step);
    }
    battle.outcome(victory(2));
    return battle.record();
}

class BattleCoreTest : public BattleStageTest {
protected:
    void TearDown() override
    {
        // The player record outlives the test, so a speed index raised by one test would carry
        // over into the battles of the next.
        PlayerLoadData::sharedPlayerLoadData()->record.fightSpeedIndex = 1;
        BattleStageTest::TearDown();
    }
    float timeScale() const { return director->getScheduler()->getTimeScale(); }
    // Ticks while the phase stays: how many ticks saw it.
    int ticksInPhase(int phase)
    {
        // There is no limit on this wait, so a caller may only ask for a phase that the battle is
        // in or still has ahead.
        while (core()->getPhase() != phase) {
            tick();
        }
        // Counting starts before the next tick, so a phase that is left on the very next tick
        // gives 1, not 0.
        int ticks = 0;
        while (core()->getPhase() == phase) {
            ++ticks;
            tick();
        }
        return ticks;
    }
    // The same with every action of the battle paused once the phase has started its work,
    // so that nothing it waits for reports; the actions go on when the phase has moved.
    int ticksInStalledPhase(int phase)
    {
        while (core()->getPhase() != phase) {
            tick();
        }
        int ticks = 0;
        while (core()->getPhase() == phase) {
            // Nothing is paused before the phase reports itself busy, so its work does start. The
            // pause is repeated on each tick because a node added since the last pass would still
            // run its actions.
            if (core()->isPhaseBusy()) {
                pauseActions(core(), true);
            }
            ++ticks;
            tick();
        }
        // The held actions run on after their phase is over; the watchdog test relies on this for
        // its final hit points.
        pauseActions(core(), false);
        return ticks;
    }
    void pauseActions(TDNode* node, bool paused)
    {
        // Actions are paused per target, so holding the core alone would leave those of its
        // children running; hence the walk through the whole tree.
        TDActionManager* actions = director->getActionManager();
        paused ? actions->pauseTarget(node) : actions->resumeTarget(node);
        // A node may have no child array at all, which ends the recursion.
        if (TDArray* children = node->getChildren()) {
            for (TDObject* child : *children) {
                pauseActions(static_cast<TDNode*>(child), paused);
            }
        }
    }

    // The core's hand-overs: the result popups open on the battle.
    static int resultsOpened() { return static_cast<int>(screensUnder<BattleResultLayer>().size()); }
};

// Plays at speed 2 so that the two time scales can be told apart: 2.0 during play and 1.0 at the
// result. At a play speed of 1 the reset would not show.
TEST_F(BattleCoreTest, TheStatesFollowInOrderUpToTheResultAtTimeScaleOne)
{
    PlayerLoadData::sharedPlayerLoadData()->record.level = 20;
    PlayerLoadData::sharedPlayerLoadData()->record.fightSpeedIndex = 2;
    ASSERT_NE(stage(battleOf({strike(1, "a_1", {"b_1"}, {-100})})), nullptr);
    EXPECT_FLOAT_EQ(core()->getPlaySpeed(), 2.0f);
    // Only changes are recorded, so each later entry is a state that some tick ended in.
    std::vector<int> states = {core()->getBattleState()};
    float playingScale = 0.0f;
    // The bound turns a battle that never reaches its result into a failed comparison instead of
    // an endless loop.
    for (int ticks = 0; ticks < 3000 && states.back() != kBattleStateResult; ++ticks) {
        tick();
        const int state = core()->getBattleState();
        if (state != states.back()) {
            states.push_back(state);
        }
        if (state == kBattleStatePlaying) {
            playingScale = timeScale();
        }
    }
    // Ready and finishing are set by actions early in a frame, and the same frame's tick
    // moves on from them.
    EXPECT_EQ(states,
              (std::vector<int>{kBattleStateIdle, kBattleStateStarting, kBattleStatePlaying, kBattleStateResult}));
    EXPECT_FLOAT_EQ(playingScale, 2.0f);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    EXPECT_EQ(resultsOpened(), 1);
    // One step was scripted, so the index ends at 1, one past the last step.
    EXPECT_EQ(core()->getStepIndex(), core()->getStepCount());
    // The core's own delays are stopped; later ticks change nothing.
    EXPECT_EQ(director->getActionManager()->numberOfRunningActionsInTarget(core()), 0u);
    for (int i = 0; i < 120; ++i) {
        tick();
    }
    EXPECT_EQ(core()->getBattleState(), kBattleStateResult);
    EXPECT_EQ(resultsOpened(), 1);
}

// An empty script meets the end condition as play begins, so one further tick is enough to reach
// the result.
TEST_F(BattleCoreTest, ARecordWithoutStepsFinishesOnTheFirstTickOfPlay)
{
    ASSERT_NE(stage(battleOf({})), nullptr);
    // The tick in the frame the start effect ends already finds the script over.
    ASSERT_GE(ticksUntilPlaying(), 0);
    EXPECT_EQ(core()->getStepCount(), 0);
    EXPECT_EQ(core()->getBattleState(), kBattleStateFinishing);
    tick();
    EXPECT_EQ(core()->getBattleState(), kBattleStateResult);
    EXPECT_EQ(resultsOpened(), 1);
}

// Neither strike names a skill, so the phase has nothing to wait for. The second step is measured
// too, because it enters the phase from a finished step and not from the start of play. The absent
// log line shows that the core moved on by itself and not through the watchdog.
TEST_F(BattleCoreTest, APlainStepWithoutASkillPassesTheSkillPhaseInOneTick)
{
    LogCapture log;
    ASSERT_NE(stage(battleOf({strike(1, "a_1", {"b_1"}, {-100}), strike(2, "a_1", {"b_1"}, {-100})})), nullptr);
    ASSERT_GE(ticksUntilPlaying(), 0);
    EXPECT_EQ(ticksInPhase(kPhaseAwaitSkill), 1);
    ASSERT_GE(ticksUntilStep(1), 0);
    EXPECT_EQ(ticksInPhase(kPhaseAwaitSkill), 1);
    ASSERT_GE(ticksUntilResult(), 0);
    EXPECT_FALSE(log.contains("for a report; moved on"));
    EXPECT_EQ(core()->unitById("b_1")->getHp(), 4800);
}

// The limit is 60 ticks divided by the time scale, and the phase moves on at the first tick beyond
// it: 61 at scale 1, and 60 / 2 + 1 = 31 at scale 2.
TEST_F(BattleCoreTest, TheWatchdogMovesAStalledPhaseOnAfterSixtyTicksOverTheTimeScale)
{
    ASSERT_NE(stage(battleOf({strike(1, "a_1", {"b_1"}, {-100}), strike(2, "a_1", {"b_1"}, {-100})})), nullptr);
    ASSERT_GE(ticksUntilPlaying(), 0);
    LogCapture log;
    EXPECT_EQ(ticksInStalledPhase(kPhaseAttack), 61);
    // The abandoned phase may leave no awaited items behind.
    EXPECT_EQ(core()->getItemsTotal(), 0);
    EXPECT_TRUE(log.contains("BattleCore: phase 7 of step 0 waited 61 ticks for a report; moved on"));

    ASSERT_GE(ticksUntilStep(1), 0);
    director->getScheduler()->setTimeScale(2.0f);
    EXPECT_EQ(ticksInStalledPhase(kPhaseAttack), 31);
    // The hits still land once the battle moves again.
    ASSERT_GE(ticksUntilResult(), 0);
    EXPECT_EQ(core()->unitById("b_1")->getHp(), 4800);
}

// The skip comes in step 1, after the first strike has landed, so 5000 - 100 = 4900 has to last to
// the end. The step index jumps from 1 to 3, the step count, just as if the script had been played
// out.
TEST_F(BattleCoreTest, ASkipJumpsPastTheRemainingStepsAtTimeScaleOne)
{
    ASSERT_NE(stage(battleOf({strike(1, "a_1", {"b_1"}, {-100}), strike(2, "a_1", {"b_1"}, {-100}),
                              strike(3, "a_1", {"b_1"}, {-100})})),
              nullptr);
    ASSERT_GE(ticksUntilPlaying(), 0);
    ASSERT_GE(ticksUntilStep(1), 0);
    // A scale other than 1 is needed to see that the result resets it.
    director->getScheduler()->setTimeScale(4.0f);
    core()->setBattleState(kBattleStateSkipRequested);
    tick();
    EXPECT_EQ(core()->getBattleState(), kBattleStateFinishing);
    EXPECT_EQ(core()->getStepIndex(), 3);
    tick();
    EXPECT_EQ(core()->getBattleState(), kBattleStateResult);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    EXPECT_EQ(resultsOpened(), 1);
    // The remaining steps are not shown: the target keeps what the first one left.
    for (int i = 0; i < 300; ++i) {
        tick();
    }
    EXPECT_EQ(core()->unitById("b_1")->getHp(), 4900);
    EXPECT_EQ(core()->getBattleState(), kBattleStateResult);
}

// The skip arrives while the show still runs, so the show's end comes after the result and must
// not overwrite that state.
TEST_F(BattleCoreTest, ASkipDuringASkillShowIsNotUndoneByTheShowsEnd)
{
    BattleStep step = strike(1, "a_1", {"b_1"}, {-100});
    step.actorSkillCandidates = {"sk_guard"};
    ASSERT_NE(stage(battleOf({step, strike(2, "a_1", {"b_1"}, {-100})})), nullptr);
    ASSERT_GE(ticksUntilPlaying(), 0);
    ASSERT_GE(ticksUntilState(kBattleStateSkillPause, 600), 0);
    core()->setBattleState(kBattleStateSkipRequested);
    tick();
    tick();
    EXPECT_EQ(core()->getBattleState(), kBattleStateResult);
    // The show's panel and effect end on their own; the battle stays finished.
    for (int i = 0; i < 600; ++i) {
        tick();
    }
    EXPECT_EQ(core()->getBattleState(), kBattleStateResult);
    EXPECT_EQ(resultsOpened(), 1);
    // These two are checked only after the 600 ticks, since the show's own end releases them and
    // not the skip.
    EXPECT_EQ(core()->getChildByTag(101), nullptr);
    EXPECT_EQ(core()->getEffectSlots().used(), 0);
}

// A show that cannot open could never report its end, so the core has to pass over the skill
// without pausing. The strike itself must still land, leaving 5000 - 100 = 4900.
TEST_F(BattleCoreTest, AShowWhoseLayoutsAreMissingEndsThePauseAtOnce)
{
    // The battle's skill layouts are gone from the resource root.
    std::filesystem::remove(sandbox.bundlePath() + "res/tdb");
    // Where res/tdb is a link, as writeBattleResources makes it, the removal drops just the link
    // and the built layouts stay in place. A real folder replaces it so that layouts can be linked
    // one by one.
    std::filesystem::create_directories(sandbox.bundlePath() + "res/tdb");
    for (const char* layout : {"12_guanka_dz", "31_zhandou_shanghai", "31_zhandou_kapai_fx"}) {
        const std::string name = std::string(layout) + ".tdbi";
        if (std::filesystem::exists(std::string(HARBOUR_BUNDLE_DIR) + "res/tdb/" + name)) {
            std::filesystem::create_symlink(std::string(HARBOUR_BUNDLE_DIR) + "res/tdb/" + name,
                                            sandbox.bundlePath() + "res/tdb/" + name);
        }
    }
    BattleStep step = strike(1, "a_1", {"b_1"}, {-100});
    step.actorSkillCandidates = {"sk_guard"};
    LogCapture log;
    ASSERT_NE(stage(battleOf({step})), nullptr);
    ASSERT_GE(ticksUntilPlaying(), 0);
    int pausedTicks = 0;
    while (core()->getBattleState() != kBattleStateResult && pausedTicks < 100) {
        tick();
        // Only ticks that end in the pause are counted, so one opened and closed within a single
        // tick counts as none. The limit of 100 ends the loop if the pause holds.
        pausedTicks += core()->getBattleState() == kBattleStateSkillPause ? 1 : 0;
    }
    EXPECT_EQ(pausedTicks, 0);
    EXPECT_TRUE(log.contains("BattleCore: the skill overlay cannot be shown; skill sk_guard is skipped"));
    EXPECT_EQ(core()->unitById("b_1")->getHp(), 4900);
}

TEST_F(BattleCoreTest, EffectsTakeTheFirstFreeSlotAndFreeItWhenTheyEnd)
{
    ASSERT_NE(stage(battleOf({})), nullptr);
    BattleCore* battle = core();
    EXPECT_EQ(battle->getEffectSlots().used(), 0);
    battle->playEffectAt("fx_blast", TDPoint(600, 200));
    battle->playEffectAt("fx_screen", TDPoint(100, 200));
    // The tag is 20000 plus the slot number, so two effects started in a row into empty slots are
    // found under 20000 and 20001.
    auto* blast = static_cast<extension::TDHierarchiesSprite*>(battle->getChildByTag(20000));
    auto* screen = static_cast<extension::TDHierarchiesSprite*>(battle->getChildByTag(20001));
    ASSERT_NE(blast, nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(blast->getZOrder(), 20000);
    // On the right half an effect faces left; a full-screen one stands in the middle.
    EXPECT_TRUE(blast->isFlipX());
    EXPECT_FLOAT_EQ(blast->getPosition().x, 600.0f);
    EXPECT_FLOAT_EQ(blast->getPosition().y, 230.0f);
    EXPECT_FALSE(screen->isFlipX());
    // The given point (100, 200) is ignored here: 480 and 320 are half of the 960 x 640 field.
    EXPECT_FLOAT_EQ(screen->getPosition().x, 480.0f);
    EXPECT_FLOAT_EQ(screen->getPosition().y, 320.0f);
    EXPECT_EQ(battle->getEffectSlots().used(), 2);
    for (int i = 0; i < 40; ++i) {
        tick();
    }
    EXPECT_EQ(battle->getEffectSlots().used(), 0);
    EXPECT_EQ(battle->getChildByTag(20000), nullptr);

    // With every slot taken no effect is shown, and nothing waits for one.
    LogCapture log;
    // All slots are free at this point and no tick runs between the calls, so the first
    // kEffectSlotCount effects fill them and the last call finds none.
    for (int i = 0; i < kEffectSlotCount + 1; ++i) {
        battle->playEffectAt("fx_blast", TDPoint(480, 200));
    }
    EXPECT_EQ(battle->getEffectSlots().used(), kEffectSlotCount);
    EXPECT_NE(battle->getBattleState(), kBattleStateSkillPause);
}

}  // namespace
}  // namespace tide::test
