#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "battle/BattleCore.h"
#include "battle/BattleHud.h"
#include "battle/HeroUnit.h"
#include "engine/core/TDWeakRef.h"
#include "engine/render/TDLabelProtocol.h"
#include "tests/battle/BattleStage.h"
#include "tests/support/BattleRecordBuilder.h"

namespace tide::test {
namespace {

// A number the HUD floated: its form (0 heal, 1 damage, 2 skill damage, 3 the zero mark) and
// its text.
struct Number {
    int form;
    std::string text;
    bool operator==(const Number& other) const { return form == other.form && text == other.text; }
};

std::ostream& operator<<(std::ostream& out, const Number& number)
{
    return out << "{" << number.form << ", \"" << number.text << "\"}";
}

struct StepCase {
    std::string what;
    BattleStep step;
    std::vector<int> phases;        // as seen after each tick, up to the first close
    std::map<std::string, int> hp;  // after the step
    std::vector<Number> numbers;    // floated, in order
    bool shakes = false;
    bool pauses = false;  // a skill show paused playback
};

void PrintTo(const StepCase& c, std::ostream* out)
{
    *out << c.what;
}

// Two units on the player's side (a swordsman and an archer) against a swordsman and an
// archer.
JsonCore::Value oneStepRecord(const BattleStep& step)
{
    BattleRecordBuilder battle(kBattleTypeArena);
    battle.leader(0, 1).unit(0, warrior(1, "card_captain", "troop_sword", 800, 1000));
    battle.unit(0, warrior(2, "card_archer", "troop_bow", 600));
    battle.leader(1, 1).unit(1, warrior(1, "card_pirate", "troop_sword", 500));
    battle.unit(1, warrior(2, "card_corsair", "troop_bow", 300));
    battle.step(step);
    battle.outcome(victory(3));
    return battle.record();
}

BattleStep withActorChanges(BattleStep step, std::vector<int> changes)
{
    step.actorHpChanges = std::move(changes);
    return step;
}

BattleStep withActorSkill(BattleStep step, std::vector<std::string> candidates)
{
    step.actorSkillCandidates = std::move(candidates);
    return step;
}

// As a frame sees them: phase 0 passes as the step loads, and phase 9 closes in the frame
// whose reports end the hits.
const std::vector<int> kPlainPhases = {1, 2, 3, 4, 5, 6, 7, 8, 26, 27};

class BattleStepsTest : public BattleStageTest {
protected:
    // Plays the one step of the record, noting the phases, numbers, pause and shake.
    void playStep(const StepCase& c)
    {
        ASSERT_NE(stage(oneStepRecord(c.step)), nullptr);
        ASSERT_GE(ticksUntilPlaying(), 0);
        phases.clear();
        numbers.clear();
        seen.clear();
        shook = false;
        paused = false;
        // The step was loaded by the tick of the frame in which play began.
        phases.push_back(core()->getPhase());
        for (int ticks = 0; ticks < 3000 && core()->getBattleState() != kBattleStateResult; ++ticks) {
            tick();
            BattleCore* battle = core();
            const int phase = battle->getPhase();
            if (battle->getStepIndex() == 0 && (phases.empty() || phases.back() < 27) &&
                (phases.empty() || phases.back() != phase)) {
                phases.push_back(phase);
            }
            paused = paused || battle->getBattleState() == kBattleStateSkillPause;
            shook = shook || battle->getShakeAmount() > 0.0f;
            noteNumbers(battle->getHud());
        }
    }

    void noteNumbers(BattleHud* hud)
    {
        TDArray* children = hud->getChildren();
        if (children == nullptr) {
            return;
        }
        for (TDObject* object : *children) {
            auto* node = static_cast<TDNode*>(object);
            if (node->getTag() != BattleHud::kDamageNumberTag || isSeen(node)) {
                continue;
            }
            seen.emplace_back(node);
            // The number layout's groups: damage, skill damage, heal, the zero mark.
            const int formOfGroup[] = {1, 2, 0, 3};
            for (int tag = 0; tag <= 3; ++tag) {
                TDNode* group = node->getChildByTag(tag);
                if (group != nullptr && group->isVisible()) {
                    auto* label = dynamic_cast<TDLabelProtocol*>(group->getChildByTag(0));
                    numbers.push_back({formOfGroup[tag], tag == 3 || label == nullptr ? "" : label->getString()});
                }
            }
        }
    }

    bool isSeen(TDNode* node) const
    {
        for (const TDWeakRef& ref : seen) {
            if (ref.get() == node) {
                return true;
            }
        }
        return false;
    }

    std::vector<int> phases;
    std::vector<Number> numbers;
    std::vector<TDWeakRef> seen;
    bool shook = false;
    bool paused = false;
};

std::vector<StepCase> stepCases()
{
    return {
        {"a melee strike", strike(1, "a_1", {"b_1"}, {-300}), kPlainPhases, {{"b_1", 200}}, {{1, "-300"}}},
        {"a ranged strike", strike(1, "a_2", {"b_1"}, {-120}), kPlainPhases, {{"b_1", 380}}, {{1, "-120"}}},
        // The archer's attack outlasts its arrows: its report must not skip the hits.
        {"a ranged strike on two targets hits both",
         strike(1, "a_2", {"b_1", "b_2"}, {-100, -100}),
         kPlainPhases,
         {{"b_1", 400}, {"b_2", 200}},
         {{1, "-100"}, {1, "-100"}}},
        {"a strike below 0 hp shakes",
         strike(1, "a_1", {"b_1"}, {-700}),
         kPlainPhases,
         {{"b_1", 0}},
         {{1, "-700"}},
         true},
        {"a strike ending at 0 hp does not shake",
         strike(1, "a_1", {"b_1"}, {-500}),
         kPlainPhases,
         {{"b_1", 0}},
         {{1, "-500"}}},
        {"no damage shows the zero mark", strike(1, "a_1", {"b_1"}, {0}), kPlainPhases, {{"b_1", 500}}, {{3, ""}}},
        {"the attacker's own change is shown with a plus and capped",
         withActorChanges(strike(1, "a_1", {"b_1"}, {-100}), {400}),
         kPlainPhases,
         {{"b_1", 400}, {"a_1", 1000}},
         {{1, "-100"}, {0, "+400"}}},
        {"a special skill of the actors shows the skill form",
         withActorSkill(strike(1, "a_1", {"b_1"}, {-250}), {"sk_guard", "sp_fury", "sk_storm"}),
         kPlainPhases,
         {{"b_1", 250}},
         {{2, "-250"}},
         false,
         true},
        {"an action step of side 0 heals after its skill",
         skillShow(1, 0, {"a_1"}, {"sk_guard"}, {150}),
         {20, 21, 22, 26, 27},
         {{"a_1", 950}},
         {{0, "+150"}},
         false,
         true},
        // With nobody hit both of the hits' reports are made: the phase rises twice.
        {"a target no unit has is skipped",
         strike(1, "a_1", {"b_9"}, {-100}),
         {1, 2, 3, 4, 5, 6, 7, 10, 26, 27},
         {{"b_1", 500}},
         {}},
        {"a suppressed skill of side 1 is counted, not shown",
         skillShow(1, 1, {"b_1"}, {"-sk_guard"}, {0}),
         {23, 24, 25, 26, 27},
         {{"b_1", 500}},
         {}},
    };
}

class BattleStepKindsTest : public BattleStepsTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(BattleStepKindsTest, TheStepRunsItsPhasesAndShowsItsNumbers)
{
    const StepCase& c = GetParam();
    SCOPED_TRACE(c.what);
    playStep(c);
    EXPECT_EQ(phases, c.phases);
    EXPECT_EQ(numbers, c.numbers);
    EXPECT_EQ(shook, c.shakes);
    EXPECT_EQ(paused, c.pauses);
    for (const auto& [id, hp] : c.hp) {
        ASSERT_NE(core()->unitById(id), nullptr) << id;
        EXPECT_EQ(core()->unitById(id)->getHp(), hp) << id;
    }
    EXPECT_EQ(core()->getBattleState(), kBattleStateResult);
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfStep, BattleStepKindsTest, ::testing::ValuesIn(stepCases()));

TEST_F(BattleStepsTest, TheTurnCounterShowsTheTurnsLeftAndStepsFollowHalfASecondApart)
{
    BattleRecordBuilder battle(kBattleTypeArena);
    battle.leader(0, 1).unit(0, warrior(1, "card_captain", "troop_sword", 800));
    battle.leader(1, 1).unit(1, warrior(1, "card_pirate", "troop_sword", 5000));
    battle.step(strike(4, "a_1", {"b_1"}, {-10}));
    battle.step(strike(0, "a_1", {"b_1"}, {-10}));
    battle.step(strike(7, "a_1", {"b_1"}, {-10}));
    ASSERT_NE(stage(battle.record()), nullptr);
    EXPECT_EQ(core()->getMaxTurns(), 25);
    EXPECT_EQ(core()->getTurnsLeft(), 25);
    ASSERT_GE(ticksUntilPlaying(), 0);

    std::vector<int> turnsLeft;
    for (int step = 0; step < 3; ++step) {
        ASSERT_GE(ticksUntilStep(step), 0);
        turnsLeft.push_back(core()->getTurnsLeft());
        // The step closes, then the next one follows 0.5 s later (30 ticks at speed 1).
        while (!core()->isStepFinished()) {
            tick();
        }
        int waited = 0;
        while (core()->getStepIndex() == step) {
            tick();
            ++waited;
        }
        EXPECT_NEAR(waited, 30, 1);
    }
    // "l" absent leaves the counter where it was.
    EXPECT_EQ(turnsLeft, (std::vector<int>{21, 21, 18}));
    EXPECT_EQ(core()->unitById("b_1")->getHp(), 4970);
}

}  // namespace
}  // namespace tide::test
