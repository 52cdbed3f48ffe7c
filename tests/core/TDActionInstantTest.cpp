/*
 * Checks the actions that take no time: callbacks in their four forms, show and hide. A Probe
 * receives the calls and writes them, and its own destruction, to the journal, so that one list
 * shows the order of both. The tests give an action to a running node, advance the scheduler by
 * hand with step and read the journal or the node afterwards. A lone instant action runs in the
 * first step after runAction; behind a move or a delay it runs in the step that ends it.
 */
#include "engine/core/TDActionInstant.h"

#include <gtest/gtest.h>

#include "engine/core/TDActionInterval.h"
#include "tests/core/ActionProbes.h"

namespace tide {
namespace {

using test::ActionTest;
using test::Journal;
using test::Probe;
using test::RecordingAction;

using InstantActionTest = ActionTest;

TEST_F(InstantActionTest, ACallbackRunsOnceAtTheNextPassAndFreesWhatOnlyItHeld)
{
    TDNode* node = runningNode();
    Probe* screen = new Probe("screen", &journal);
    node->runAction(TDCallFunc::create(screen, callfunc_selector(Probe::call)));
    // From here the callback alone keeps the probe alive, and once the pool is drained the node's
    // running action is all that keeps the callback.
    screen->release();
    drainPool();
    EXPECT_TRUE(journal.empty());
    step(0.1f);
    // The finished action is let go within the same step and takes the probe with it. The screen
    // pointer dangles from then on, so what follows reads the journal alone.
    EXPECT_EQ(journal, (Journal{"screen.call", "screen.destroyed"}));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    step(0.1f);
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(InstantActionTest, CallbacksReceiveTheNodeTheDataOrTheObjectTheyWereGiven)
{
    TDNode* node = runningNode();
    Probe* probe = new Probe("p", &journal);
    TDObject* payload = new TDObject();
    int data = 0;
    // The delay holds this callback back, so the first step shows the other two by themselves, in
    // the order they were added.
    node->runAction(TDSequence::create(TDDelayTime::create(0.1f),
                                       TDCallFuncN::create(probe, callfuncN_selector(Probe::callN)), nullptr));
    node->runAction(TDCallFuncND::create(probe, callfuncND_selector(Probe::callND), &data));
    node->runAction(TDCallFuncO::create(probe, callfuncO_selector(Probe::callO), payload));
    step(0.0f);
    EXPECT_EQ(journal, (Journal{"p.callND", "p.callO"}));
    EXPECT_EQ(probe->lastData, &data);
    EXPECT_EQ(probe->lastObject, payload);
    step(0.1f);
    EXPECT_EQ(journal.back(), "p.callN");
    EXPECT_EQ(probe->lastNode, node);
    probe->release();
    payload->release();

    // The three share one type hash, that of the plain call-back's type name.
    const long hash = static_cast<long>(typeNameHash("N4tide10TDCallFuncE"));
    EXPECT_EQ(hash, 3692258008L);  // the rule applied to this name, worked out apart
    // Made to read the hash and never run, so the null receivers are not called.
    EXPECT_EQ(TDCallFuncN::create(nullptr, nullptr)->getClassTypeHash(), hash);
    EXPECT_EQ(TDCallFuncND::create(nullptr, nullptr, nullptr)->getClassTypeHash(), hash);
    EXPECT_EQ(TDCallFuncO::create(nullptr, nullptr, nullptr)->getClassTypeHash(), hash);
}

TEST_F(InstantActionTest, AHideInASequenceLandsInTheStepTheMoveEndsBeforeTheCallback)
{
    TDNode* node = runningNode();
    Probe* probe = new Probe("p", &journal);
    // Starts as true, so a hook that never ran would fail the check below.
    bool visibleAtCall = true;
    // Read during the call, because after the step the node is hidden whichever of the two came
    // first.
    probe->hook = [&](TDNode*) { visibleAtCall = node->isVisible(); };
    node->runAction(TDSequence::create(TDMoveBy::create(0.5f, TDPoint(10, 0)), TDHide::create(),
                                       TDCallFunc::create(probe, callfunc_selector(Probe::call)), nullptr));
    probe->release();
    step(0.0f);
    step(0.25f);
    EXPECT_TRUE(node->isVisible());
    step(0.25f);
    EXPECT_FALSE(node->isVisible());
    EXPECT_FALSE(visibleAtCall);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.0f);
    EXPECT_EQ(journal, (Journal{"p.call"}));

    node->runAction(TDShow::create());
    step(0.1f);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(InstantActionTest, ACallbackThatStopsItsOwnNodeEndsTheSequenceSafely)
{
    TDNode* node = runningNode();
    Probe* probe = new Probe("p", &journal);
    // Removes the very sequence that is calling this hook, so the sequence has to outlive its
    // removal until the step is over.
    probe->hook = [node](TDNode*) { node->stopAllActions(); };
    node->runAction(TDSequence::create(RecordingAction::create("move", 0.2f, &journal),
                                       TDCallFunc::create(probe, callfunc_selector(Probe::call)), nullptr));
    probe->release();
    // Without this the pool would still hold the sequence, and the two destructions would be
    // missing from the journal.
    drainPool();
    step(0.0f);
    step(0.2f);
    // The sequence and everything it held go once the step has returned.
    EXPECT_EQ(journal, (Journal{"move.start", "move.update(0)", "move.update(1)", "move.stop", "p.call",
                                "move.destroyed", "p.destroyed"}));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    step(0.2f);
    EXPECT_EQ(journal.size(), 7u);
}

TEST_F(InstantActionTest, ReversesAndCopiesDoTheSameThingAgain)
{
    EXPECT_NE(dynamic_cast<TDShow*>(TDHide::create()->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<TDHide*>(TDShow::create()->reverse()), nullptr);

    TDNode* node = runningNode();
    Probe* probe = new Probe("p", &journal);
    TDCallFunc* callback = TDCallFunc::create(probe, callfunc_selector(Probe::call));
    callback->setTag(3);
    // A callback has nothing to undo: its reverse is another object with the same tag and
    // receiver, and running it calls the probe again.
    TDFiniteTimeAction* reversed = callback->reverse();
    EXPECT_NE(reversed, callback);
    EXPECT_EQ(reversed->getTag(), 3);
    EXPECT_EQ(static_cast<TDCallFunc*>(reversed)->getTargetCallback(), probe);
    node->runAction(reversed);
    step(0.1f);
    EXPECT_EQ(journal, (Journal{"p.call"}));

    // Copies of the node and data call-backs hand over the same node and data.
    int data = 0;
    TDCallFuncND* withData = TDCallFuncND::create(probe, callfuncND_selector(Probe::callND), &data);
    TDObject* dataCopy = withData->copy();
    // copy hands its reference to the test; this passes it to the pool.
    dataCopy->autorelease();
    node->runAction(static_cast<TDAction*>(dataCopy));
    step(0.1f);
    EXPECT_EQ(probe->lastData, &data);
    EXPECT_EQ(probe->lastNode, node);

    // A call-back with an object and its copy each keep the object alive.
    TDObject* payload = new TDObject();
    TDCallFuncO* withObject = TDCallFuncO::create(probe, callfuncO_selector(Probe::callO), payload);
    // One reference is the test's own, the other the callback's. The copy adds a third and gives
    // it back when it is destroyed.
    EXPECT_EQ(payload->retainCount(), 2u);
    TDObject* copy = withObject->copy();
    EXPECT_EQ(payload->retainCount(), 3u);
    EXPECT_EQ(static_cast<TDCallFuncO*>(copy)->getObject(), payload);
    copy->release();
    EXPECT_EQ(payload->retainCount(), 2u);
    payload->release();
    probe->release();
}

}  // namespace
}  // namespace tide
