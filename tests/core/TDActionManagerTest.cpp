/*
 * Checks how actions are stepped, finished, paused, found and removed by running them on nodes and
 * advancing time by hand. A call to step drives one pass over the targets, and recording actions
 * and probes write what happens into a shared journal or into their own value lists, which the
 * tests compare with exact sequences. An action's first step reports progress 0 whatever time is
 * passed, so many tests spend one step before the interesting one. Creation references stay in the
 * frame's pool until drainPool, so tests about lifetime drain it first and tests that read an
 * action afterwards do not.
 */
#include "engine/core/TDActionManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>

#include "engine/core/TDActionInstant.h"
#include "engine/core/TDActionInterval.h"
#include "tests/core/ActionProbes.h"
#include "tests/support/LogCapture.h"

namespace tide {
namespace {

using test::ActionTest;
using test::Journal;
using test::MortalNode;
using test::Probe;
using test::RecordingAction;

using ActionManagerTest = ActionTest;

TEST_F(ActionManagerTest, IntervalActionsFollowTheTimeModel)
{
    struct Case {
        const char* name;
        float duration;
        std::vector<float> steps;
        std::vector<float> updates;  // one per step; the action is gone after the last
    };
    // With duration 0.5 and steps of 0.125, the first step counts as 0 and each later one adds
    // 0.125 / 0.5 = 0.25, so five steps are needed, not four. These fractions are exact in binary,
    // which lets the float lists be compared with plain equality. In the last case 7.0 / 1.0 is
    // cut to 1.
    const Case cases[] = {
        {"first step adds nothing, done at t = 1",
         0.5f,
         {0.125f, 0.125f, 0.125f, 0.125f, 0.125f},
         {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
        {"duration 0 spans two steps", 0.0f, {0.5f, 0.001f}, {0.0f, 1.0f}},
        {"a negative duration is done at once", -1.0f, {0.5f}, {0.0f}},
        {"an overlong step clamps to 1", 1.0f, {0.1f, 7.0f}, {0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDNode* node = runningNode();
        RecordingAction* action = RecordingAction::create("A", c.duration, nullptr);
        node->runAction(action);
        // The count is taken before each step, so an action that ends too early fails here, while
        // the check after the loop catches one that ends too late.
        for (size_t i = 0; i < c.steps.size(); ++i) {
            EXPECT_EQ(node->numberOfRunningActions(), 1u) << "before step " << i;
            step(c.steps[i]);
        }
        // The manager has dropped the action by now; the pointer can still be read because the
        // pool has not been drained since its creation.
        EXPECT_EQ(action->values, c.updates);
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
    }
    // A zero duration is stored as FLT_EPSILON, so progress can be divided out. That is why the
    // second case above jumps from 0 to 1 on a step of only 0.001.
    RecordingAction* zero = RecordingAction::create("Z", 0.0f, nullptr);
    EXPECT_FLOAT_EQ(zero->getDuration(), FLT_EPSILON);
}

TEST_F(ActionManagerTest, AFinishedActionIsStoppedThenReleasedInItsLastStep)
{
    TDNode* node = runningNode();
    node->runAction(RecordingAction::create("A", 0.1f, &journal));
    step(0.0f);
    step(0.1f);
    EXPECT_EQ(journal, (Journal{"A.start", "A.update(0)", "A.update(1)", "A.stop"}));
    // The frame's pool still held the creation reference; draining it frees the action.
    drainPool();
    EXPECT_EQ(journal.back(), "A.destroyed");
}

// Time that passes while the node is off the tree is not counted. Of the five steps, the first and
// fourth fall in such gaps; the second starts the clock at 0, the third gives 0.25 and the fifth
// continues to 0.5.
TEST_F(ActionManagerTest, ANodeOffTheTreeHoldsItsActionsPausedAndKeepsTheirProgress)
{
    TDNode* node = TDNode::create();
    RecordingAction* action = RecordingAction::create("A", 1.0f, nullptr);
    node->runAction(action);
    step(0.25f);
    EXPECT_TRUE(action->values.empty());

    node->onEnter();
    step(0.25f);
    step(0.25f);
    node->onExit();
    step(0.25f);
    node->onEnter();
    step(0.25f);
    EXPECT_EQ(action->values, (std::vector<float>{0.0f, 0.25f, 0.5f}));
    node->onExit();
}

// A pause only takes hold on a target that has actions at that moment. Here the early pause leaves
// no trace, so the flag given to addAction decides: false lets the first action step, and true
// holds the later one.
TEST_F(ActionManagerTest, PausingATargetWithoutActionsIsNotRemembered)
{
    TDNode* node = runningNode();
    manager()->pauseTarget(node);
    RecordingAction* action = RecordingAction::create("A", 1.0f, nullptr);
    manager()->addAction(action, node, false);
    step(0.1f);
    EXPECT_EQ(action->values.size(), 1u);
    // Once its last action ended, the next takes the paused state it is given.
    manager()->removeAllActionsFromTarget(node);
    RecordingAction* later = RecordingAction::create("B", 1.0f, nullptr);
    manager()->addAction(later, node, true);
    step(0.1f);
    EXPECT_TRUE(later->values.empty());
    EXPECT_TRUE(manager()->isTargetPaused(node));
}

TEST_F(ActionManagerTest, TargetsStepInArrivalOrderAndEachTargetsActionsInTheOrderAdded)
{
    TDNode* first = runningNode();
    TDNode* second = runningNode();
    // Order comes from the first action a target receives, not from when the node was created:
    // second gets S1 before first gets F1. S2 then joins second's own list, so it steps ahead of
    // F1.
    second->runAction(RecordingAction::create("S1", 1.0f, &journal));
    first->runAction(RecordingAction::create("F1", 1.0f, &journal));
    second->runAction(RecordingAction::create("S2", 1.0f, &journal));
    journal.clear();
    step(0.1f);
    EXPECT_EQ(journal, (Journal{"S1.update(0)", "S2.update(0)", "F1.update(0)"}));
}

TEST_F(ActionManagerTest, ATargetWhoseActionsEndedJoinsTheEndOfTheOrderAndOneActionCanBeListedTwice)
{
    TDNode* first = runningNode();
    TDNode* second = runningNode();
    first->runAction(RecordingAction::create("F", 0.1f, &journal));
    second->runAction(RecordingAction::create("S", 10.0f, &journal));
    step(0.0f);
    step(0.1f);
    EXPECT_EQ(first->numberOfRunningActions(), 0u);

    // Both entries share one clock. In a single pass the first entry makes the opening step at 0
    // and the second adds 0.1, giving 0.1 / 10 = 0.01. S has run since before, so it stands at 0.2
    // / 10 = 0.02 and goes first.
    RecordingAction* twice = RecordingAction::create("T", 10.0f, &journal);
    first->runAction(twice);
    first->runAction(twice);
    EXPECT_EQ(first->numberOfRunningActions(), 2u);
    journal.clear();
    step(0.1f);
    EXPECT_EQ(journal, (Journal{"S.update(0.02)", "T.update(0)", "T.update(0.01)"}));
}

TEST_F(ActionManagerTest, ADestructorThatEndsTheNextTargetsActionsDoesNotDerailThePass)
{
    // A node whose destructor stops the actions of a node it looks after, as a screen's may.
    class Keeper : public TDNode {
    public:
        ~Keeper() override { ward->stopAllActions(); }
        TDNode* ward = nullptr;
    };
    TDNode* parent = runningNode();
    Keeper* keeper = new Keeper();
    keeper->autorelease();
    parent->addChild(keeper);
    TDNode* ward = runningNode();
    TDNode* last = runningNode();
    keeper->ward = ward;
    Probe* probe = new Probe("probe", &journal);
    // Passing false for cleanup keeps removeChild from stopping the keeper's sequence, which is
    // still running this very callback.
    probe->hook = [parent, keeper](TDNode*) { parent->removeChild(keeper, false); };
    keeper->runAction(TDSequence::create(TDDelayTime::create(0.1f),
                                         TDCallFunc::create(probe, callfunc_selector(Probe::call)), nullptr));
    // From here the call action alone keeps the probe alive, so probe.destroyed in the journal
    // marks the moment the sequence is freed.
    probe->release();
    ward->runAction(RecordingAction::create("W", 10.0f, &journal));
    last->runAction(RecordingAction::create("L", 10.0f, &journal));
    // Draining leaves the parent and the manager as the keeper's holders. Without it the pool
    // would keep the keeper alive past the pass, and its destructor would not run in the middle of
    // it.
    drainPool();
    step(0.0f);
    journal.clear();
    // The keeper's sequence ends; its target goes at the end of its turn, and with it the
    // ward's element, which was the next one in the pass.
    step(0.1f);
    EXPECT_EQ(journal, (Journal{"probe.call", "probe.destroyed", "W.destroyed", "L.update(0.01)"}));
    EXPECT_EQ(ward->numberOfRunningActions(), 0u);
    // A further pass shows that the order of targets is still intact: only L is left, and it moves
    // on to 0.2 / 10 = 0.02.
    journal.clear();
    step(0.1f);
    EXPECT_EQ(journal, (Journal{"L.update(0.02)"}));
}

TEST_F(ActionManagerTest, AnActionWhoseReleaseStopsItsOwnNodeLeavesTheListWhole)
{
    // The callback's receiver is held only by the action and, when it goes, stops every
    // action of the node: once while the pass finishes the sequence, once when the game
    // stops the sequence itself.
    for (bool inPass : {true, false}) {
        SCOPED_TRACE(inPass ? "the sequence ends in the pass" : "the sequence is stopped from outside");
        journal.clear();
        TDNode* node = runningNode();
        Probe* receiver = new Probe("receiver", &journal);
        // Freeing the sequence destroys the receiver, which calls back into stopAllActions on the
        // same node while the manager is still removing that sequence. B must then be freed once,
        // and the node's count must reach 0.
        receiver->onDestroyed = [node] { node->stopAllActions(); };
        TDSequence* sequence = TDSequence::create(
            TDDelayTime::create(0.1f), TDCallFunc::create(receiver, callfunc_selector(Probe::call)), nullptr);
        receiver->release();
        node->runAction(sequence);
        node->runAction(RecordingAction::create("B", 10.0f, &journal));
        drainPool();
        step(0.0f);
        journal.clear();
        if (inPass) {
            step(0.1f);
            EXPECT_EQ(journal, (Journal{"receiver.call", "receiver.destroyed", "B.destroyed"}));
        } else {
            node->stopAction(sequence);
            EXPECT_EQ(journal, (Journal{"receiver.destroyed", "B.destroyed"}));
        }
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
        // One more pass runs over what the nested removal left behind, in both variants.
        step(0.1f);
    }
}

TEST_F(ActionManagerTest, AddingANullActionOrTargetIsRefusedWithALogLine)
{
    TDNode* node = runningNode();
    test::LogCapture log;
    manager()->addAction(nullptr, node, false);
    // Each call lacks one argument, so neither may leave an entry behind; the count and the step
    // that follow show that nothing was listed.
    manager()->addAction(RecordingAction::create("A", 1.0f, nullptr), nullptr, false);
    EXPECT_TRUE(log.contains("TDActionManager::addAction: the action"));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    step(0.1f);
}

TEST_F(ActionManagerTest, StoppingEveryActionOfItsOwnNodeFromAStepKeepsTheStepAliveAndOthersRunning)
{
    TDNode* node = runningNode();
    TDNode* other = runningNode();
    RecordingAction* stopper = RecordingAction::create("A", 1.0f, &journal);
    // The first frame reports 0 and passes the guard untouched, so the stop comes in the second
    // frame, at 0.1, when B and C have both been stepped once.
    stopper->onUpdate = [node](float t) {
        if (t > 0.0f) {
            node->stopAllActions();
        }
    };
    node->runAction(stopper);
    node->runAction(RecordingAction::create("B", 1.0f, &journal));
    other->runAction(RecordingAction::create("C", 1.0f, &journal));
    // Only the manager holds them now.
    drainPool();
    step(0.1f);
    journal.clear();
    step(0.1f);
    // B goes at once; A only once its step has returned; C still runs in the same frame.
    EXPECT_EQ(journal, (Journal{"A.update(0.1)", "B.destroyed", "A.destroyed", "C.update(0.1)"}));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    journal.clear();
    step(0.1f);
    EXPECT_EQ(journal, (Journal{"C.update(0.2)"}));
}

TEST_F(ActionManagerTest, AnActionThatStopsItselfDoesNotMakeTheNextOneSkipAFrame)
{
    TDNode* node = runningNode();
    RecordingAction* self = RecordingAction::create("A", 1.0f, &journal);
    // Removing the entry being stepped moves B into its place. The pass has to allow for that
    // shift, or B would get its first update a frame late.
    self->onUpdate = [node, self](float) { node->stopAction(self); };
    node->runAction(self);
    node->runAction(RecordingAction::create("B", 1.0f, &journal));
    journal.clear();
    step(0.1f);
    EXPECT_EQ(journal, (Journal{"A.update(0)", "B.update(0)"}));
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
}

TEST_F(ActionManagerTest, ActionsAddedDuringAPassStepNowOnlyWhereTheirTargetsTurnIsStillAhead)
{
    TDNode* early = runningNode();
    TDNode* late = runningNode();
    TDNode* fresh = runningNode();
    early->runAction(RecordingAction::create("E", 10.0f, &journal));
    RecordingAction* spawner = RecordingAction::create("L", 10.0f, &journal);
    late->runAction(spawner);
    // The guard makes the spawner add its actions once only: its next update is 0.1 / 10 = 0.01.
    // The journal entry for an update is written before this hook runs, which is why L.update(0)
    // stands ahead of the three starts.
    spawner->onUpdate = [&](float t) {
        if (t != 0.0f) {
            return;
        }
        late->runAction(RecordingAction::create("L2", 1.0f, &journal));   // same node: now
        fresh->runAction(RecordingAction::create("F", 1.0f, &journal));   // a new target: now
        early->runAction(RecordingAction::create("E2", 1.0f, &journal));  // its turn has passed
    };
    journal.clear();
    step(0.1f);
    EXPECT_EQ(journal, (Journal{"E.update(0)", "L.update(0)", "L2.start", "F.start", "E2.start", "L2.update(0)",
                                "F.update(0)"}));
    journal.clear();
    step(0.1f);
    EXPECT_EQ(journal.front(), "E.update(0.01)");
    EXPECT_EQ(journal[1], "E2.update(0)");
}

TEST_F(ActionManagerTest, AnActionAddedRightAfterStoppingItsOwnNodeWaitsForTheNextFrame)
{
    TDNode* node = runningNode();
    RecordingAction* restarter = RecordingAction::create("A", 1.0f, &journal);
    // Unlike an action simply added to the node being stepped, which runs in the same pass, one
    // added after stopAllActions is started at once but gets its first update in the next pass.
    restarter->onUpdate = [&](float) {
        node->stopAllActions();
        node->runAction(RecordingAction::create("N", 1.0f, &journal));
    };
    node->runAction(restarter);
    journal.clear();
    step(0.1f);
    EXPECT_EQ(journal, (Journal{"A.update(0)", "N.start"}));
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    journal.clear();
    step(0.1f);
    EXPECT_EQ(journal, (Journal{"N.update(0)"}));
}

TEST_F(ActionManagerTest, AnActionRestartedOnASecondNodeLeavesBothListsWhenDone)
{
    TDNode* first = runningNode();
    TDNode* second = runningNode();
    RecordingAction* shared = RecordingAction::create("S", 0.2f, &journal);
    // The second runAction restarts the same object, so both lists advance one clock and 0.2 is
    // reached well within the four steps. Each list must end the action for itself, hence two
    // stops, though the action remembers only the node it was last started on.
    first->runAction(shared);
    second->runAction(shared);
    for (int i = 0; i < 4; ++i) {
        step(0.1f);
    }
    EXPECT_EQ(first->numberOfRunningActions(), 0u);
    EXPECT_EQ(second->numberOfRunningActions(), 0u);
    const long stops = std::count(journal.begin(), journal.end(), "S.stop");
    EXPECT_EQ(stops, 2);
}

TEST_F(ActionManagerTest, TagsFindAndRemoveTheFirstActionAddedWithThem)
{
    TDNode* node = runningNode();
    RecordingAction* first = RecordingAction::create("A", 1.0f, nullptr);
    RecordingAction* second = RecordingAction::create("B", 1.0f, nullptr);
    first->setTag(7);
    second->setTag(7);
    node->runAction(first);
    node->runAction(second);
    EXPECT_EQ(node->getActionByTag(7), first);
    EXPECT_EQ(node->getActionByTag(8), nullptr);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), second);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);

    // An action since started on another node is still found in the first node's list, but
    // removal by tag asks for the node it was last started on.
    TDNode* other = runningNode();
    RecordingAction* shared = RecordingAction::create("S", 1.0f, nullptr);
    shared->setTag(9);
    node->runAction(shared);
    other->runAction(shared);
    EXPECT_EQ(node->getActionByTag(9), shared);
    // The lookup above searches the node's own list, but this removal goes to the other node, so
    // the count stays at 2: second and shared.
    node->stopActionByTag(9);
    EXPECT_EQ(node->numberOfRunningActions(), 2u);
    other->stopActionByTag(9);
    EXPECT_EQ(other->numberOfRunningActions(), 0u);
    node->stopAction(shared);  // its start target is the other node: nothing to find
    EXPECT_EQ(node->numberOfRunningActions(), 2u);
    // Stopping everything works on the node's own list whatever the start target, so it also
    // clears the shared action that stopAction could not reach. The final count of 1 is second
    // alone, added again below.
    node->stopAllActions();
    node->runAction(second);

    // Look-ups and removals for unknown targets, actions and tags do nothing.
    TDNode* stranger = TDNode::create();
    EXPECT_EQ(stranger->getActionByTag(7), nullptr);
    stranger->stopActionByTag(7);
    stranger->stopAction(first);
    manager()->removeAction(nullptr);
    manager()->removeAllActionsFromTarget(nullptr);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
}

TEST_F(ActionManagerTest, TheTimeScaleSpeedsUpEveryAction)
{
    TDNode* node = runningNode();
    RecordingAction* action = RecordingAction::create("A", 1.0f, nullptr);
    node->runAction(action);
    // The first step still counts as 0, so its 0.1 is lost. Each 0.25 then becomes 0.5, which puts
    // the action at half after the second step and at its end after the third.
    director->getScheduler()->setTimeScale(2.0f);
    step(0.1f);
    step(0.25f);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    step(0.25f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_EQ(action->values.back(), 1.0f);
}

TEST_F(ActionManagerTest, ActionsStepBeforeEveryOtherUpdate)
{
    class Watcher : public TDNode {
    public:
        void update(float) override { seen = getPositionX(); }
        float seen = -1.0f;
    };
    Watcher* watcher = new Watcher();
    watcher->autorelease();
    watcher->onEnter();
    // Even at one above the smallest priority, the watcher must see the position set in the same
    // frame: 0.5 of the way to 100 is 50. If actions stepped after it, it would still read 0.
    watcher->scheduleUpdateWithPriority(INT_MIN + 1);
    watcher->runAction(TDMoveBy::create(1.0f, TDPoint(100, 0)));
    step(0.0f);
    step(0.5f);
    EXPECT_FLOAT_EQ(watcher->seen, 50.0f);
    watcher->unscheduleUpdate();
}

TEST_F(ActionManagerTest, ANodeWithRunningActionsLivesUntilTheyEnd)
{
    TDNode* parent = runningNode();
    MortalNode* node = MortalNode::create("node", &journal);
    parent->addChild(node);
    Probe* probe = new Probe("probe", &journal);
    node->runAction(TDSequence::create(TDDelayTime::create(0.2f),
                                       TDCallFunc::create(probe, callfunc_selector(Probe::call)), nullptr));
    // The probe may still be given its hook below, because the call action inside the sequence
    // holds it.
    probe->release();
    // The callback takes the node out of the tree and out of every hand but the manager's.
    probe->hook = [parent, node](TDNode*) { parent->removeChild(node, false); };
    drainPool();
    step(0.0f);
    step(0.1f);
    EXPECT_TRUE(journal.empty());
    step(0.1f);
    // The order matters: the finished sequence is freed first, taking the probe with it, and only
    // then does the manager let go of the node it was stepping.
    EXPECT_EQ(journal, (Journal{"probe.call", "probe.destroyed", "node.destroyed"}));
}

TEST_F(ActionManagerTest, CleanupAndANewManagerDropANodesActions)
{
    TDNode* node = runningNode();
    node->runAction(RecordingAction::create("A", 1.0f, &journal));
    node->cleanup();
    EXPECT_EQ(node->numberOfRunningActions(), 0u);

    node->runAction(RecordingAction::create("B", 1.0f, &journal));
    TDActionManager* other = new TDActionManager();
    node->setActionManager(other);
    // The node keeps the new manager alive after this release, so it can still be compared below.
    // The old manager is asked directly for its count, since the node would now ask the new one.
    other->release();
    EXPECT_EQ(manager()->numberOfRunningActionsInTarget(node), 0u);
    EXPECT_EQ(node->getActionManager(), other);
    node->setActionManager(manager());
}

TEST_F(ActionManagerTest, RunningANullActionIsRefusedWithALogLine)
{
    TDNode* node = runningNode();
    test::LogCapture log;
    // The null comes back to the caller as the result, and the node's list stays empty.
    EXPECT_EQ(node->runAction(nullptr), nullptr);
    EXPECT_TRUE(log.contains("TDNode::runAction: the action must not be null"));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace tide
