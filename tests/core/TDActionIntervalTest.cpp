/*
 * Checks the actions that take time: sequences, spawns, repeats and those that move, turn, scale,
 * skew, fade or tint a node. A typical test gives an action to a running node, advances the
 * scheduler by hand and reads the node, the journal or the number of running actions. The first
 * step after runAction sets the action's clock to 0 whatever its length, so many tests open with
 * step(0.0f) and count time from there. Many step lengths are binary fractions such as 0.125,
 * whose sums are exact, so an action ends in a predictable step. Reverses and copies come last.
 */
#include "engine/core/TDActionInterval.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "engine/core/TDActionEase.h"
#include "engine/core/TDActionInstant.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDNodeRGBA.h"
#include "tests/core/ActionProbes.h"
#include "tests/support/LogCapture.h"

namespace tide {
namespace {

using test::ActionTest;
using test::Journal;
using test::Probe;
using test::RecordingAction;

using IntervalActionTest = ActionTest;

TEST_F(IntervalActionTest, ADelayThenACallbackEndsInTheStepThatCallsBack)
{
    TDNode* node = runningNode();
    Probe* probe = new Probe("p", &journal);
    node->runAction(TDSequence::create(TDDelayTime::create(0.5f),
                                       TDCallFunc::create(probe, callfunc_selector(Probe::call)), nullptr));
    probe->release();
    // The first of these steps sets the clock to 0, so four of them bring it to 0.375. The fifth
    // reaches 0.5, which ends the delay and calls back in the same step, as the callback adds no
    // time of its own.
    for (int i = 0; i < 4; ++i) {
        step(0.125f);
    }
    EXPECT_TRUE(journal.empty());
    step(0.125f);
    EXPECT_EQ(journal, (Journal{"p.call"}));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(IntervalActionTest, InstantMembersOfASequenceRunOnceEachAtTheRightStep)
{
    struct Case {
        const char* name;
        int members;  // callbacks in the sequence (one is padded with the no-op)
        int stepsToEnd;
    };
    for (const Case& c : {Case{"two callbacks", 2, 2}, Case{"one callback", 1, 2}}) {
        SCOPED_TRACE(c.name);
        // The journal is shared by both cases, so the calls of the one before must go.
        journal.clear();
        TDNode* node = runningNode();
        Probe* a = new Probe("a", &journal);
        TDSequence* sequence = TDSequence::create(TDCallFunc::create(a, callfunc_selector(Probe::call)), nullptr);
        if (c.members == 2) {
            Probe* b = new Probe("b", &journal);
            sequence = TDSequence::create(TDCallFunc::create(a, callfunc_selector(Probe::call)),
                                          TDCallFunc::create(b, callfunc_selector(Probe::call)), nullptr);
            b->release();
        }
        a->release();
        node->runAction(sequence);
        step(0.1f);
        EXPECT_EQ(journal, c.members == 2 ? (Journal{"a.call", "b.call"}) : (Journal{"a.call"}));
        // The first step leaves the clock at 0 yet already runs all the callbacks, while the
        // sequence still counts as running. The second step moves the clock on and ends it without
        // calling anyone again.
        EXPECT_EQ(node->numberOfRunningActions(), 1u);
        step(0.1f);
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
        EXPECT_EQ(journal.size(), static_cast<size_t>(c.members));
    }
}

TEST_F(IntervalActionTest, OneLargeStepRunsTheFirstHalfToItsEndBeforeTheSecondStarts)
{
    TDNode* node = runningNode();
    Probe* probe = new Probe("p", &journal);
    node->runAction(TDSequence::create(RecordingAction::create("move", 1.0f, &journal),
                                       TDCallFunc::create(probe, callfunc_selector(Probe::call)), nullptr));
    probe->release();
    step(0.0f);
    // Drops the start and the update(0), so that the list below holds the large step alone.
    journal.clear();
    // Five times the length of the move: the time is cut off at 1, so the move receives its exact
    // end and is stopped before the callback runs.
    step(5.0f);
    EXPECT_EQ(journal, (Journal{"move.update(1)", "move.stop", "p.call"}));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(IntervalActionTest, TimeGoingBackAcrossTheSplitRewindsTheSecondHalf)
{
    TDNode* node = TDNode::create();
    TDSequence* sequence = TDSequence::create(RecordingAction::create("A", 1.0f, &journal),
                                              RecordingAction::create("B", 1.0f, &journal), nullptr);
    // Driven by hand without the manager, so the node need not be running. Two parts of one second
    // each put the split at 0.5.
    sequence->startWithTarget(node);
    // This jumps straight past the split. A is still started, taken to 1 and stopped, so that its
    // effect is complete before B starts at (0.75 - 0.5) / 0.5 = 0.5.
    sequence->update(0.75f);
    // Going back takes B to 0 and stops it, then starts A afresh at 0.25 / 0.5 = 0.5.
    sequence->update(0.25f);
    EXPECT_EQ(journal, (Journal{"A.start", "A.update(1)", "A.stop", "B.start", "B.update(0.5)", "B.update(0)", "B.stop",
                                "A.start", "A.update(0.5)"}));
    // Below 0 (an overshooting ease) is still the first half.
    journal.clear();
    // A is already the running half, so it is not started again and just receives -0.25 / 0.5 =
    // -0.5.
    sequence->update(-0.25f);
    EXPECT_EQ(journal, (Journal{"A.update(-0.5)"}));
}

TEST_F(IntervalActionTest, CompositeFactoriesChainFromTheLeftAndRefuseNothingToChain)
{
    // The argument lists end with a null, so a lone null is an empty list. That gives null rather
    // than an empty composite, as an empty array does.
    EXPECT_EQ(TDSequence::create(nullptr), nullptr);
    EXPECT_EQ(TDSpawn::create(nullptr), nullptr);
    EXPECT_EQ(TDSequence::createWithArray(TDArray::create()), nullptr);
    EXPECT_EQ(TDSpawn::createWithArray(TDArray::create()), nullptr);

    TDSequence* three =
        TDSequence::create(TDDelayTime::create(1), TDDelayTime::create(2), TDDelayTime::create(4), nullptr);
    EXPECT_FLOAT_EQ(three->getDuration(), 7.0f);
    TDArray* array = TDArray::create();
    array->addObject(TDDelayTime::create(1));
    array->addObject(TDDelayTime::create(3));
    // The same delays go into a sequence, 1 + 3 = 4, and a spawn, the longer of 1 and 3. Sharing
    // them is harmless here because neither composite is run.
    EXPECT_FLOAT_EQ(TDSequence::createWithArray(array)->getDuration(), 4.0f);
    EXPECT_FLOAT_EQ(TDSpawn::createWithArray(array)->getDuration(), 3.0f);
    EXPECT_FLOAT_EQ(TDSpawn::create(TDDelayTime::create(2), nullptr)->getDuration(), 2.0f);

    // Has to exist before the call whose message it is to catch.
    test::LogCapture log;
    EXPECT_EQ(TDSequence::createWithTwoActions(TDDelayTime::create(1), nullptr), nullptr);
    EXPECT_TRUE(log.contains("TDSequence: both actions are needed"));
}

TEST_F(IntervalActionTest, ASpawnLastsAsLongAsItsLongerPartAndTheShorterHoldsItsEnd)
{
    // runningNode makes a plain TDNode, which has no opacity to fade. This node is therefore
    // entered and left by hand.
    TDNodeRGBA* node = TDNodeRGBA::create();
    node->onEnter();
    TDSpawn* spawn = TDSpawn::create(TDMoveBy::create(1.0f, TDPoint(100, 0)), TDFadeOut::create(0.25f), nullptr);
    EXPECT_FLOAT_EQ(spawn->getDuration(), 1.0f);
    node->runAction(spawn);
    step(0.0f);
    step(0.25f);
    // A quarter of the way through the spawn the fade is over, while the move has covered 25 of
    // its 100.
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_FLOAT_EQ(node->getPositionX(), 25.0f);
    step(0.5f);
    // The fade has been finished for half a second and must still hold its end value.
    EXPECT_EQ(node->getOpacity(), 0);
    step(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    node->onExit();
}

TEST_F(IntervalActionTest, ARepeatRestartsItsActionAtEveryBoundaryFromWhereTheNodeStands)
{
    TDNode* node = runningNode();
    node->runAction(TDRepeat::create(TDMoveBy::create(1.0f, TDPoint(100, 0)), 3));
    step(0.0f);
    // Moved by someone else mid-way: the repeat carries on from there.
    const float expected[] = {50, 100, 150, 1200, 1250, 1300};
    for (float x : expected) {
        step(0.5f);
        EXPECT_FLOAT_EQ(node->getPositionX(), x);
        // In the middle of the second pass the node is shifted by 1000. The pass adds its
        // remaining 50 to where it finds the node, giving 1200, and the third starts there, giving
        // 1250 and 1300.
        if (x == 150) {
            node->setPositionX(1150);
        }
    }
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(IntervalActionTest, ARepeatEndsExactlyOnTimeWhateverItsCount)
{
    // Summed shares drift above 1 for ten repetitions and below for twelve.
    for (unsigned int times : {3u, 10u, 12u}) {
        SCOPED_TRACE(times);
        TDNode* node = runningNode();
        TDRepeat* repeat = TDRepeat::create(TDMoveBy::create(0.125f, TDPoint(10, 0)), times);
        node->runAction(repeat);
        step(0.0f);
        int steps = 0;
        // The limit ends the loop if the repeat never does; the longest case needs 24 steps.
        while (node->numberOfRunningActions() > 0 && steps < 100) {
            // Half of one repetition, so ten repetitions must take exactly 20 steps. Ending one
            // step early or late through rounding fails the count below.
            step(0.0625f);
            ++steps;
        }
        EXPECT_EQ(steps, static_cast<int>(times) * 2);
        EXPECT_NEAR(node->getPositionX(), 10.0f * times, 1e-3f);
    }
}

TEST_F(IntervalActionTest, AFinishedRepeatHoldsItsEndWhileAnEaseSwingsAroundIt)
{
    // The elastic ease passes 1 early and then swings below it; the repeat's last sequence
    // is done and stopped by then and must stay so.
    TDNode* node = runningNode();
    // Five sequences of 0.2 seconds last one second, so a step of 0.05 moves the ease's time on by
    // 0.05.
    node->runAction(TDEaseElasticOut::create(
        TDRepeat::create(TDSequence::create(TDMoveBy::create(0.1f, TDPoint(10, 0)), TDDelayTime::create(0.1f), nullptr),
                         5),
        0.3f));
    step(0.0f);
    int steps = 0;
    while (node->numberOfRunningActions() > 0 && steps < 40) {
        step(0.05f);
        ++steps;
        // Step 1 gives 2^-0.5 * sin(-30 degrees) + 1, about 0.65. Step 2 gives 2^-1 * sin(30
        // degrees) + 1 = 1.25, which already completes all five moves. At step 5 the curve is down
        // to about 0.91, and x must not follow it.
        if (steps >= 2) {
            EXPECT_FLOAT_EQ(node->getPositionX(), 50.0f) << "after step " << steps;
        }
    }
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50.0f);
}

TEST_F(IntervalActionTest, ARepeatedInstantActionRunsOncePerRepetition)
{
    for (unsigned int times : {1u, 3u}) {
        SCOPED_TRACE(times);
        journal.clear();
        TDNode* node = runningNode();
        Probe* probe = new Probe("p", &journal);
        TDRepeat* repeat = TDRepeat::create(TDCallFuncN::create(probe, callfuncN_selector(Probe::callN)), times);
        // The repeat, held by the pool, keeps the probe through its callback, so probe may still
        // be read below.
        probe->release();
        // Copied before the original runs and run after it has finished, so the copy must count
        // its repetitions for itself.
        TDRepeat* copy = static_cast<TDRepeat*>(repeat->copy());
        copy->autorelease();
        node->runAction(repeat);
        step(0.1f);
        // The inner action takes no time, so a single step runs all the repetitions and ends the
        // repeat.
        EXPECT_EQ(journal.size(), times);
        EXPECT_EQ(probe->lastNode, node);
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
        node->runAction(copy);
        step(0.1f);
        EXPECT_EQ(journal.size(), 2 * times);
    }
}

TEST_F(IntervalActionTest, ARepeatForeverCarriesItsOvershootIntoTheNextCycle)
{
    TDNode* node = runningNode();
    RecordingAction* inner = RecordingAction::create("R", 1.0f, nullptr);
    node->runAction(TDRepeatForever::create(inner));
    step(0.375f);
    step(0.375f);
    step(0.375f);
    step(0.375f);
    // The clock goes 0, 0.375, 0.75, 1.125. The last step finishes the cycle at 1, restarts it at
    // 0 and carries the extra 0.125 on, so no time is lost between cycles.
    EXPECT_EQ(inner->values, (std::vector<float>{0.0f, 0.375f, 0.75f, 1.0f, 0.0f, 0.125f}));
    EXPECT_EQ(node->numberOfRunningActions(), 1u);

    TDNode* spinner = runningNode();
    spinner->runAction(TDRepeatForever::create(TDRotateBy::create(1.0f, 360)));
    for (int i = 0; i < 4; ++i) {
        step(0.375f);
    }
    // 1.125 turns of 360 degrees: the second turn starts from the end of the first, so the angle
    // grows past 360.
    EXPECT_FLOAT_EQ(spinner->getRotation(), 405.0f);
    // These actions never end by themselves and have to be taken off the nodes.
    spinner->stopAllActions();
    node->stopAllActions();
}

TEST_F(IntervalActionTest, ARepeatForeverInsideAnotherCompositeDoesNothing)
{
    TDNode* node = runningNode();
    RecordingAction* inner = RecordingAction::create("R", 1.0f, nullptr);
    TDRepeatForever* forever = TDRepeatForever::create(inner);
    // With no length of its own it gets no share of the sequence's time, which is the 0.5 seconds
    // of the delay.
    EXPECT_FLOAT_EQ(forever->getDuration(), 0.0f);
    node->runAction(TDSequence::create(forever, TDDelayTime::create(0.5f), nullptr));
    step(0.0f);
    step(0.5f);
    // The sequence runs to its end without the inner action receiving one update.
    EXPECT_TRUE(inner->values.empty());
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(IntervalActionTest, PropertyActionsInterpolateFromWhatTheNodeHadAtStart)
{
    struct Case {
        const char* name;
        std::function<void(TDNode*)> prepare;
        std::function<TDActionInterval*()> make;
        std::function<float(TDNode*)> read;
        float half;
        float end;
    };
    // Where two values matter, read packs them into one number: scale to goes from 2 to 4 and 1,
    // so half way it reads 3 * 10 + 1.5 = 31.5. Skew first reduces the start: 200 counts as 20,
    // and from there to -170 the short way is +170, giving 105 half way and 190 at the end, the
    // same angle as -170. For y, 400 counts as 40 and falls through 20 to 0.
    const Case cases[] = {
        {"rotate by", [](TDNode* n) { n->setRotation(10); }, [] { return TDRotateBy::create(2, 90); },
         [](TDNode* n) { return n->getRotationY(); }, 55, 100},
        {"rotate by, two axes", [](TDNode*) {}, [] { return TDRotateBy::create(2, 10, -20); },
         [](TDNode* n) { return n->getRotationX() * 100 + n->getRotationY(); }, 500 - 10, 1000 - 20},
        {"move to", [](TDNode* n) { n->setPosition(10, 10); }, [] { return TDMoveTo::create(2, TDPoint(30, 50)); },
         [](TDNode* n) { return n->getPositionY(); }, 30, 50},
        {"scale to", [](TDNode* n) { n->setScale(2); }, [] { return TDScaleTo::create(2, 4, 1); },
         [](TDNode* n) { return n->getScaleX() * 10 + n->getScaleY(); }, 31.5f, 41},
        {"scale by", [](TDNode* n) { n->setScale(2); }, [] { return TDScaleBy::create(2, 3); },
         [](TDNode* n) { return n->getScaleY(); }, 4, 6},
        {"skew to, short way round", [](TDNode* n) { n->setSkewX(200); }, [] { return TDSkewTo::create(2, -170, 0); },
         [](TDNode* n) { return n->getSkewX(); }, 105, 190},
        {"skew to, y reduced by 360", [](TDNode* n) { n->setSkewY(400); }, [] { return TDSkewTo::create(2, 0, 0); },
         [](TDNode* n) { return n->getSkewY(); }, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new node for each case, so no case starts from what another left behind.
        TDNode* node = runningNode();
        c.prepare(node);
        node->runAction(c.make());
        step(0.0f);
        step(1.0f);
        EXPECT_FLOAT_EQ(c.read(node), c.half);
        step(1.0f);
        EXPECT_FLOAT_EQ(c.read(node), c.end);
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
    }
}

TEST_F(IntervalActionTest, TwoMovesOnOneNodeAddUp)
{
    TDNode* node = runningNode();
    node->runAction(TDMoveBy::create(1.0f, TDPoint(100, 0)));
    node->runAction(TDMoveTo::create(1.0f, TDPoint(0, 50)));
    step(0.0f);
    step(0.5f);
    // Both actions write the same position, but each adds its own change to what it finds there.
    // The move-to worked out its change at the start, from (0, 0) to (0, 50), so it does not pull
    // x back to 0.
    EXPECT_FLOAT_EQ(node->getPositionX(), 50.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 25.0f);
    step(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 50.0f);
}

TEST_F(IntervalActionTest, FadesAndTintsTruncateAndLeaveNodesWithoutColourAlone)
{
    TDNodeRGBA* node = TDNodeRGBA::create();
    node->onEnter();
    node->setOpacity(200);
    node->setColor(tdc3(0, 100, 255));
    node->runAction(TDFadeTo::create(1.0f, 100));
    node->runAction(TDTintTo::create(1.0f, 255, 0, 0));
    step(0.0f);
    step(0.25f);
    // 200 + (100 - 200) * 0.25 = 175. The colour parts are cut down to whole numbers, not rounded.
    EXPECT_EQ(node->getOpacity(), 175);
    EXPECT_EQ(node->getColor().r, 63);  // 63.75
    EXPECT_EQ(node->getColor().g, 75);
    EXPECT_EQ(node->getColor().b, 191);  // 191.25
    step(0.75f);
    EXPECT_EQ(node->getOpacity(), 100);
    EXPECT_TRUE(node->getColor() == tdc3(255, 0, 0));

    node->runAction(TDFadeIn::create(1.0f));
    step(0.0f);
    step(0.5f);
    // 255 * 0.5 = 127.5, cut to 127. Fade-in counts from 0 although the node stood at 100.
    EXPECT_EQ(node->getOpacity(), 127);
    node->stopAllActions();
    node->runAction(TDFadeOut::create(1.0f));
    step(0.0f);
    step(0.25f);
    // 255 * 0.75 = 191.25, cut to 191. Fade-out likewise counts from 255 and not from the 127 it
    // found.
    EXPECT_EQ(node->getOpacity(), 191);
    node->onExit();

    TDNode* plain = runningNode();
    plain->runAction(TDFadeTo::create(0.5f, 0));
    step(0.0f);
    step(0.5f);
    // A node without opacity is no error: the fade runs out its time and ends normally.
    EXPECT_EQ(plain->numberOfRunningActions(), 0u);
}

TEST_F(IntervalActionTest, ReversesUndoWhereTheyExistAndAreNullWhereNot)
{
    TDNode* node = runningNode();
    node->setPosition(10, 10);
    node->setScale(2);

    TDMoveTo* moveTo = TDMoveTo::create(1.0f, TDPoint(30, 10));
    // The change is worked out at the start, so it is still zero and this reverse moves nothing.
    TDActionInterval* beforeStart = moveTo->reverse();
    node->runAction(moveTo);
    // runAction has already started the move, so the change is now (20, 0) and this reverse moves
    // by -20.
    TDActionInterval* afterStart = moveTo->reverse();
    // Taken off before any step, so the move itself has not shifted the node from (10, 10).
    node->stopAllActions();
    node->runAction(beforeStart);
    node->runAction(afterStart);
    node->runAction(TDSequence::create(TDScaleBy::create(1.0f, 4), TDScaleBy::create(1.0f, 4)->reverse(), nullptr));
    node->runAction(TDSequence::create(TDRotateBy::create(0.5f, 30), TDRotateBy::create(0.5f, 30)->reverse(), nullptr));
    step(0.0f);
    step(1.0f);
    step(1.0f);
    // 10 + 0 - 20 = -10 from the two reverses together. The scale goes from 2 to 8 and back, and
    // the rotation to 30 and back.
    EXPECT_FLOAT_EQ(node->getPositionX(), -10.0f);
    EXPECT_FLOAT_EQ(node->getScale(), 2.0f);
    EXPECT_FLOAT_EQ(node->getRotation(), 0.0f);

    EXPECT_NE(dynamic_cast<TDFadeOut*>(TDFadeIn::create(1)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<TDFadeIn*>(TDFadeOut::create(1)->reverse()), nullptr);
    EXPECT_FLOAT_EQ(TDDelayTime::create(3)->reverse()->getDuration(), 3.0f);
    EXPECT_NE(dynamic_cast<ExtraAction*>(ExtraAction::create()->reverse()), nullptr);
    EXPECT_EQ(TDSkewTo::create(1, 1, 1)->reverse(), nullptr);
    EXPECT_EQ(TDScaleTo::create(1, 1)->reverse(), nullptr);
    EXPECT_EQ(TDFadeTo::create(1, 1)->reverse(), nullptr);
    EXPECT_EQ(TDTintTo::create(1, 1, 1, 1)->reverse(), nullptr);
    // One member without a reverse makes the whole composite return null, so callers must check
    // before running the result.
    EXPECT_EQ(TDSequence::create(TDDelayTime::create(1), TDFadeTo::create(1, 1), nullptr)->reverse(), nullptr);
    EXPECT_EQ(TDSpawn::create(TDDelayTime::create(1), TDFadeTo::create(1, 1), nullptr)->reverse(), nullptr);
    EXPECT_EQ(TDRepeat::create(TDFadeTo::create(1, 1), 2)->reverse(), nullptr);
    EXPECT_EQ(TDRepeatForever::create(TDFadeTo::create(1, 1))->reverse(), nullptr);

    // A sequence reverses its halves and their order.
    TDSequence* sequence = TDSequence::create(RecordingAction::create("A", 1, &journal),
                                              RecordingAction::create("B", 2, &journal), nullptr);
    TDActionInterval* reversed = sequence->reverse();
    reversed->startWithTarget(node);
    journal.clear();
    // B lasts 2 of the 3 seconds, so the reversed sequence splits at 2/3 and 0.1 falls in B's
    // half.
    reversed->update(0.1f);
    EXPECT_EQ(journal.front(), "B~.start");
}

TEST_F(IntervalActionTest, CopiesKeepParametersAndTagButStartFresh)
{
    TDNode* node = runningNode();
    TDSequence* original =
        TDSequence::create(TDMoveBy::create(1.0f, TDPoint(10, 0)), TDDelayTime::create(1.0f), nullptr);
    original->setTag(5);
    node->runAction(original);
    step(0.0f);
    step(0.5f);
    // Taken while the original is half way through its move; the copy must bring neither target
    // nor elapsed time with it.
    TDSequence* copy = static_cast<TDSequence*>(original->copy());
    copy->autorelease();
    EXPECT_EQ(copy->getTag(), 5);
    EXPECT_FLOAT_EQ(copy->getDuration(), 2.0f);
    EXPECT_EQ(copy->getTarget(), nullptr);
    EXPECT_FLOAT_EQ(copy->getElapsed(), 0.0f);
    node->stopAllActions();

    TDNode* other = runningNode();
    other->runAction(copy);
    step(0.0f);
    step(1.0f);
    EXPECT_FLOAT_EQ(other->getPositionX(), 10.0f);
    // Still where the original was stopped: running the copy has moved its own node alone.
    EXPECT_FLOAT_EQ(node->getPositionX(), 5.0f);

    for (TDObject* object : std::initializer_list<TDObject*>{
             TDRotateBy::create(1, 2), TDMoveTo::create(1, TDPoint(1, 1)), TDSkewTo::create(1, 1, 1),
             TDScaleTo::create(1, 2), TDScaleBy::create(1, 2), TDFadeIn::create(1), TDFadeOut::create(1),
             TDFadeTo::create(1, 1), TDTintTo::create(1, 1, 1, 1), TDSpawn::create(TDDelayTime::create(1), nullptr),
             TDRepeat::create(TDDelayTime::create(1), 2), TDRepeatForever::create(TDDelayTime::create(1))}) {
        TDObject* duplicate = object->copy();
        // Compares the exact class, so a copy that came out as a base class would be caught.
        EXPECT_EQ(typeid(*duplicate), typeid(*object));
        duplicate->release();
    }

    // A move-to's delta is taken at start: a copy of a started one reverses to no move.
    TDNode* mover = runningNode();
    TDMoveTo* moveTo = TDMoveTo::create(1.0f, TDPoint(30, 0));
    mover->runAction(moveTo);
    TDMoveTo* moveCopy = static_cast<TDMoveTo*>(moveTo->copy());
    moveCopy->autorelease();
    mover->stopAllActions();
    mover->setPosition(5, 0);
    mover->runAction(moveCopy->reverse());
    step(0.0f);
    step(1.0f);
    // Had the copy kept the change of (30, 0), its reverse would have ended at 5 - 30 = -25.
    EXPECT_FLOAT_EQ(mover->getPositionX(), 5.0f);
}

}  // namespace
}  // namespace tide
