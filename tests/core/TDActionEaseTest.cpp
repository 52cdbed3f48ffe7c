/*
 * Checks the easing wrappers by the time value they hand to the action inside them. The curve
 * tests go through eased, which builds an ease around a recording action, starts it, updates it
 * once and returns what arrived; the table's expected numbers are written out separately in double
 * precision. Later tests run eases on a node by scheduler steps and look at start and stop, values
 * outside 0 to 1, reverses and copies. What create returns is left to the pool, while what copy
 * returns belongs to the test and is released by hand.
 */
#include "engine/core/TDActionEase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/core/ActionProbes.h"

namespace tide {
namespace {

using test::ActionTest;
using test::Journal;
using test::RecordingAction;

using EaseActionTest = ActionTest;

// What the inner action receives for t: the ease made around a recording action, started
// and updated once.
float eased(const std::function<TDActionInterval*(TDActionInterval*)>& make, float t)
{
    // With a null journal the recorder notes nothing, but it still fills values, which is all that
    // is read here.
    RecordingAction* inner = RecordingAction::create("inner", 1.0f, nullptr);
    TDActionInterval* ease = make(inner);
    TDNode* node = TDNode::create();
    ease->startWithTarget(node);
    ease->update(t);
    // back() needs at least one value, so the ease must have passed its update on to the inner
    // action.
    return inner->values.back();
}

// The bounce curve written out in double precision.
double bounce(double t)
{
    // Four arcs of the same parabola, meeting at 1 / 2.75, 2 / 2.75 and 2.5 / 2.75. The later ones
    // are shifted to their lowest point and raised so that they touch 1 at both ends. For t = 0.5
    // the second arc applies: 0.5 - 0.54545 = -0.04545, squared and times 7.5625 is 0.015625, plus
    // 0.75 gives 0.765625.
    if (t < 1 / 2.75) {
        return 7.5625 * t * t;
    }
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

TEST_F(EaseActionTest, EveryCurveGivesItsValueAtChosenPoints)
{
    const double pi = 3.14159265358979;
    struct Case {
        const char* name;
        // A maker rather than a finished ease, since eased has to put its own recorder inside.
        std::function<TDActionInterval*(TDActionInterval*)> make;
        float t;
        double expected;
    };
    // Rates act as powers: in with rate 2 gives 0.5^2 = 0.25, out takes the inverse power,
    // 0.5^(1/2) = 0.7071. In-out squeezes the curve into each half: at 0.25 it gives 0.5 * (2 *
    // 0.25)^2 = 0.125, and 0.75 mirrors that to 0.875. Bounce in is bounce out turned round, so
    // 0.3 becomes 1 - bounce(0.7). The elastic rows subtract a quarter of the period, 0.075 for
    // 0.3 and 0.1125 for 0.45.
    const Case cases[] = {
        {"plain", [](TDActionInterval* a) { return TDActionEase::create(a); }, 0.3f, 0.3},
        {"in, rate 2", [](TDActionInterval* a) { return TDEaseIn::create(a, 2); }, 0.5f, 0.25},
        {"out, rate 2", [](TDActionInterval* a) { return TDEaseOut::create(a, 2); }, 0.5f, 0.70710677},
        {"in-out, rate 2, first half", [](TDActionInterval* a) { return TDEaseInOut::create(a, 2); }, 0.25f, 0.125},
        {"in-out, rate 2, second half", [](TDActionInterval* a) { return TDEaseInOut::create(a, 2); }, 0.75f, 0.875},
        {"elastic in at 0", [](TDActionInterval* a) { return TDEaseElasticIn::create(a, 0.3f); }, 0.0f, 0.0},
        {"elastic in at 0.8", [](TDActionInterval* a) { return TDEaseElasticIn::create(a, 0.3f); }, 0.8f,
         -std::pow(2.0, -2.0) * std::sin(2 * pi * (-0.2 - 0.075) / 0.3)},
        {"elastic out at 1", [](TDActionInterval* a) { return TDEaseElasticOut::create(a, 0.3f); }, 1.0f, 1.0},
        {"elastic out at 0.5", [](TDActionInterval* a) { return TDEaseElasticOut::create(a, 0.3f); }, 0.5f, 1.015625},
        {"elastic in-out at 0.25", [](TDActionInterval* a) { return TDEaseElasticInOut::create(a, 0.45f); }, 0.25f,
         -0.5 * std::pow(2.0, -5.0) * std::sin(2 * pi * (-0.5 - 0.1125) / 0.45)},
        {"elastic in-out at 0.75", [](TDActionInterval* a) { return TDEaseElasticInOut::create(a, 0.45f); }, 0.75f,
         std::pow(2.0, -5.0) * std::sin(2 * pi * (0.5 - 0.1125) / 0.45) * 0.5 + 1},
        {"bounce out at 0", [](TDActionInterval* a) { return TDEaseBounceOut::create(a); }, 0.0f, 0.0},
        {"bounce out at 1", [](TDActionInterval* a) { return TDEaseBounceOut::create(a); }, 1.0f, 1.0},
        {"bounce out, second arc", [](TDActionInterval* a) { return TDEaseBounceOut::create(a); }, 0.5f, bounce(0.5)},
        {"bounce out, third arc", [](TDActionInterval* a) { return TDEaseBounceOut::create(a); }, 0.8f, bounce(0.8)},
        {"bounce in", [](TDActionInterval* a) { return TDEaseBounceIn::create(a); }, 0.3f, 1 - bounce(0.7)},
        {"bounce in-out, first half", [](TDActionInterval* a) { return TDEaseBounceInOut::create(a); }, 0.2f,
         0.5 * (1 - bounce(0.6))},
        {"bounce in-out, second half", [](TDActionInterval* a) { return TDEaseBounceInOut::create(a); }, 0.7f,
         0.5 * bounce(0.4) + 0.5},
        {"back in", [](TDActionInterval* a) { return TDEaseBackIn::create(a); }, 0.5f, 0.25 * (1.35079 - 1.70158)},
        {"back out", [](TDActionInterval* a) { return TDEaseBackOut::create(a); }, 0.5f,
         0.25 * (2.70158 * -0.5 + 1.70158) + 1},
        {"back in-out, first half", [](TDActionInterval* a) { return TDEaseBackInOut::create(a); }, 0.25f,
         0.5 * 0.25 * (3.5949095 * 0.5 - 2.5949095)},
        {"back in-out, second half", [](TDActionInterval* a) { return TDEaseBackInOut::create(a); }, 0.75f,
         0.5 * 0.25 * (3.5949095 * -0.5 + 2.5949095) + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tolerance covers the gap between the engine's float results and the expected
        // doubles.
        EXPECT_NEAR(eased(c.make, c.t), c.expected, 2e-6);
    }
    // Exact in single precision where the curve lands on its end.
    EXPECT_EQ(eased([](TDActionInterval* a) { return TDEaseBounceOut::create(a); }, 1.0f), 1.0f);
    // 2^-5 * sin(2 pi * (0.5 - 0.075) / 0.3) + 1: the angle is 1.41667 turns, whose sine is 0.5,
    // so the result is 0.5 / 32 + 1 = 1.015625. A float holds that number exactly, which allows
    // the strict comparison.
    EXPECT_EQ(eased([](TDActionInterval* a) { return TDEaseElasticOut::create(a, 0.3f); }, 0.5f), 1.015625f);
    EXPECT_EQ(eased([](TDActionInterval* a) { return TDEaseElasticOut::create(a, 0.3f); }, 0.0f), 0.0f);
}

TEST_F(EaseActionTest, AZeroPeriodNeverDividesByZero)
{
    // The period is a divisor inside the sine, so 0 has to be replaced before use. Both must give
    // the very same float as a period of 0.3, hence EXPECT_EQ.
    const float in = eased([](TDActionInterval* a) { return TDEaseElasticIn::create(a, 0); }, 0.8f);
    const float out = eased([](TDActionInterval* a) { return TDEaseElasticOut::create(a, 0); }, 0.5f);
    EXPECT_EQ(in, eased([](TDActionInterval* a) { return TDEaseElasticIn::create(a, 0.3f); }, 0.8f));
    EXPECT_EQ(out, eased([](TDActionInterval* a) { return TDEaseElasticOut::create(a, 0.3f); }, 0.5f));

    // In-out takes 0.3 x 1.5 for good at its first update, and keeps it in its reverse.
    TDEaseElasticInOut* inOut = TDEaseElasticInOut::create(RecordingAction::create("i", 1, nullptr), 0);
    inOut->startWithTarget(TDNode::create());
    inOut->update(0.25f);
    EXPECT_EQ(inOut->getPeriod(), 0.3f * 1.5f);
    EXPECT_EQ(inOut->getPeriod(), 0.45000002f);
    // A division by zero would show up here as an infinity or a NaN.
    EXPECT_TRUE(std::isfinite(static_cast<RecordingAction*>(inOut->getInnerAction())->values.back()));
    // The reverse and the copy are taken after the update, so they carry the replaced period and
    // not the 0 given to create.
    EXPECT_EQ(static_cast<TDEaseElastic*>(inOut->reverse())->getPeriod(), 0.3f * 1.5f);
    TDObject* copy = inOut->copy();
    EXPECT_EQ(static_cast<TDEaseElastic*>(copy)->getPeriod(), 0.45000002f);
    copy->release();
}

TEST_F(EaseActionTest, ARateOfZeroJumpsForEaseInAndWaitsForEaseOut)
{
    for (float t : {0.0f, 0.5f}) {
        // A power of 0 gives 1 for any t, 0 included, so the inner action is at its end at once.
        // Ease-out uses the inverse of the rate, which is infinite here: 0 and 0.5 raised to it
        // give 0, while 1 stays 1, so the inner action waits at its start until the very end.
        EXPECT_EQ(eased([](TDActionInterval* a) { return TDEaseIn::create(a, 0); }, t), 1.0f);
        EXPECT_EQ(eased([](TDActionInterval* a) { return TDEaseOut::create(a, 0); }, t), 0.0f);
    }
    EXPECT_EQ(eased([](TDActionInterval* a) { return TDEaseOut::create(a, 0); }, 1.0f), 1.0f);
}

TEST_F(EaseActionTest, AnEaseRunsForItsInnerDurationAndOnlyUpdatesItsInnerAction)
{
    TDNode* node = runningNode();
    RecordingAction* inner = RecordingAction::create("inner", 1.0f, &journal);
    TDEaseIn* ease = TDEaseIn::create(inner, 2);
    EXPECT_FLOAT_EQ(ease->getDuration(), 1.0f);
    node->runAction(ease);
    // The first step after runAction sets the clock to 0 and sends t = 0; the two half-second
    // steps then give 0.5^2 = 0.25 and 1.
    step(0.0f);
    step(0.5f);
    step(0.5f);
    EXPECT_EQ(journal,
              (Journal{"inner.start", "inner.update(0)", "inner.update(0.25)", "inner.update(1)", "inner.stop"}));
    // The inner action gets update from the ease and not a step of its own, so its own clock stays
    // at 0.
    EXPECT_FLOAT_EQ(inner->getElapsed(), 0.0f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(EaseActionTest, AnOvershootingEaseDrivesASequenceBelowItsStart)
{
    TDNode* node = runningNode();
    node->runAction(TDEaseBackIn::create(
        TDSequence::create(TDMoveBy::create(1.0f, TDPoint(100, 0)), TDMoveBy::create(1.0f, TDPoint(0, 100)), nullptr)));
    step(0.0f);
    step(1.0f);  // t = 0.5: back-in gives about -0.0877, still the first half
    // Back-in at 0.5 gives 0.25 * (1.35079 - 1.70158) = -0.0876975. The sequence splits at 0.5, so
    // its first move receives twice that, about -0.1754, and stands at x = -17.54. The second move
    // has not started, which leaves y at 0.
    EXPECT_NEAR(node->getPositionX(), -0.0876975f * 2 * 100, 1e-3f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 0.0f);
    step(1.0f);
    EXPECT_NEAR(node->getPositionX(), 100.0f, 1e-4f);
    EXPECT_NEAR(node->getPositionY(), 100.0f, 1e-4f);
}

TEST_F(EaseActionTest, ReversesPairTheCurvesAndCopiesKeepTheirParameters)
{
    TDEaseIn* easeIn = TDEaseIn::create(TDMoveBy::create(1, TDPoint(3, 0)), 3);
    TDEaseIn* reversed = dynamic_cast<TDEaseIn*>(easeIn->reverse());
    ASSERT_NE(reversed, nullptr);
    // Reversing keeps the type and inverts the rate, 3 becoming 1/3.
    EXPECT_FLOAT_EQ(reversed->getRate(), 1.0f / 3);
    EXPECT_NE(dynamic_cast<TDMoveBy*>(reversed->getInnerAction()), nullptr);

    struct Pair {
        const char* name;
        TDActionInterval* ease;
        std::function<bool(TDActionInterval*)> reverseIs;
    };
    // All the eases below share this move. That works because none of them is run, so no two drive
    // it at once.
    TDMoveBy* move = TDMoveBy::create(1, TDPoint(1, 1));
    // Elastic, bounce and back swap their in and out forms when reversed, while the rate-based out
    // and in-out keep their type, as bounce and back in-out do.
    const Pair pairs[] = {
        {"out", TDEaseOut::create(move, 2), [](TDActionInterval* r) { return dynamic_cast<TDEaseOut*>(r) != nullptr; }},
        {"in-out", TDEaseInOut::create(move, 2),
         [](TDActionInterval* r) { return dynamic_cast<TDEaseInOut*>(r) != nullptr; }},
        {"elastic in", TDEaseElasticIn::create(move, 0.3f),
         [](TDActionInterval* r) { return dynamic_cast<TDEaseElasticOut*>(r) != nullptr; }},
        {"elastic out", TDEaseElasticOut::create(move, 0.3f),
         [](TDActionInterval* r) { return dynamic_cast<TDEaseElasticIn*>(r) != nullptr; }},
        {"bounce in", TDEaseBounceIn::create(move),
         [](TDActionInterval* r) { return dynamic_cast<TDEaseBounceOut*>(r) != nullptr; }},
        {"bounce out", TDEaseBounceOut::create(move),
         [](TDActionInterval* r) { return dynamic_cast<TDEaseBounceIn*>(r) != nullptr; }},
        {"bounce in-out", TDEaseBounceInOut::create(move),
         [](TDActionInterval* r) { return dynamic_cast<TDEaseBounceInOut*>(r) != nullptr; }},
        {"back in", TDEaseBackIn::create(move),
         [](TDActionInterval* r) { return dynamic_cast<TDEaseBackOut*>(r) != nullptr; }},
        {"back out", TDEaseBackOut::create(move),
         [](TDActionInterval* r) { return dynamic_cast<TDEaseBackIn*>(r) != nullptr; }},
        {"back in-out", TDEaseBackInOut::create(move),
         [](TDActionInterval* r) { return dynamic_cast<TDEaseBackInOut*>(r) != nullptr; }},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        EXPECT_TRUE(pair.reverseIs(pair.ease->reverse()));
        pair.ease->setTag(9);
        TDObject* copy = pair.ease->copy();
        // Only the plain ease copies its tag.
        EXPECT_EQ(static_cast<TDAction*>(copy)->getTag(), kActionTagInvalid);
        // typeid asks for the exact class, where a dynamic_cast would also accept a subclass.
        EXPECT_EQ(typeid(*copy), typeid(*pair.ease));
        // The copy needs an inner action of its own; a shared one would have its running state
        // overwritten by two eases.
        EXPECT_NE(static_cast<TDActionEase*>(copy)->getInnerAction(), move);
        copy->release();
    }
    TDActionEase* plain = TDActionEase::create(move);
    plain->setTag(9);
    TDObject* copy = plain->copy();
    EXPECT_EQ(static_cast<TDAction*>(copy)->getTag(), 9);
    copy->release();
    // A fade-to has no reverse, so the ease around it has none either and callers must expect
    // null.
    EXPECT_EQ(TDEaseIn::create(TDFadeTo::create(1, 1), 2)->reverse(), nullptr);
}

}  // namespace
}  // namespace tide
