/*
 * Steps a scheduler by hand and checks which callbacks run, in what order and with what elapsed
 * time. Recorders append to one shared log, keep the time arguments separately, and can run hooks
 * that change the schedule in the middle of a step. Within a step the per-frame updates run first,
 * by priority, and the selector timers follow, grouped by target. A timer's first tick only starts
 * its clock, so an every-frame timer fires once less than the number of steps it sees. The
 * scheduler holds a reference to its targets, which the retain counts make visible.
 */
#include "engine/core/TDScheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/LogCapture.h"

namespace tide {
namespace {

// Records every call as "name:dt" in a shared log, and can run a hook inside a callback.
class Recorder : public TDObject {
public:
    Recorder(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}

    void update(float dt) override { record("update", dt); }
    void tickA(float dt)
    {
        record("a", dt);
        if (m_onA) {
            m_onA();
        }
    }
    void tickB(float dt)
    {
        record("b", dt);
        if (m_onB) {
            m_onB();
        }
    }
    void tickC(float dt) { record("c", dt); }

    std::function<void()> m_onA;
    std::function<void()> m_onB;
    std::function<void()> m_onUpdate;
    std::vector<float> m_args;

private:
    void record(const char* what, float dt)
    {
        // Entries look like "r.a" or "r.update"; the time goes into m_args, so order and timing
        // can be checked independently.
        m_log->push_back(m_name + "." + what);
        m_args.push_back(dt);
        if (std::string(what) == "update" && m_onUpdate) {
            m_onUpdate();
        }
    }

    std::string m_name;
    std::vector<std::string>* m_log;
};

class SchedulerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Unscheduling comes first so that the scheduler lets go of its targets; the releases
        // below then give up the test's own references.
        scheduler->unscheduleAll();
        scheduler->release();
        for (Recorder* recorder : recorders) {
            recorder->release();
        }
    }

    Recorder* make(const std::string& name)
    {
        Recorder* recorder = new Recorder(name, &log);
        // The reference from creation is kept here until TearDown. A retain count of 1 in a test
        // therefore means that the scheduler no longer holds the recorder.
        recorders.push_back(recorder);
        return recorder;
    }

    void steps(int count, float dt)
    {
        for (int i = 0; i < count; ++i) {
            scheduler->update(dt);
        }
    }

    std::vector<std::string> log;
    std::vector<Recorder*> recorders;
    TDScheduler* scheduler = new TDScheduler();
};

// A timer is identified by its target and selector together, so the same constant serves to
// schedule it and to unschedule it.
const SEL_SCHEDULE kTickA = schedule_selector(Recorder::tickA);
const SEL_SCHEDULE kTickB = schedule_selector(Recorder::tickB);
const SEL_SCHEDULE kTickC = schedule_selector(Recorder::tickC);

TEST_F(SchedulerTest, AnEveryFrameTimerFiresOnEachTickAfterItsFirstWithTheScaledStep)
{
    Recorder* r = make("r");
    scheduler->scheduleSelector(kTickA, r, 0.0f, false);
    scheduler->setTimeScale(0.5f);
    steps(4, 0.1f);
    // Four steps give three firings because the first one starts the clock. Each argument is 0.1
    // times the time scale 0.5, which is 0.05.
    ASSERT_EQ(r->m_args.size(), 3u);
    for (float arg : r->m_args) {
        EXPECT_FLOAT_EQ(arg, 0.05f);
    }
}

TEST_F(SchedulerTest, ATimerWithRepeatTwoFiresThreeTimesAndThenReleasesItsTarget)
{
    Recorder* r = make("r");
    // The repeat value counts the firings after the first, so 2 means three in all. The 40 steps
    // cover 10 seconds, far more than three intervals need, which shows that the timer really
    // stops.
    scheduler->scheduleSelector(kTickA, r, 1.0f, 2, 0.0f, false);
    EXPECT_EQ(r->retainCount(), 2u);
    steps(40, 0.25f);
    EXPECT_EQ(r->m_args.size(), 3u);
    EXPECT_EQ(r->retainCount(), 1u);
}

TEST_F(SchedulerTest, DelayedAndOneShotTimersFireOnceAtTheRightTick)
{
    struct Case {
        float delay;
        int ticksBeforeFiring;  // ticks of 0.5 s with no firing
        float minArgument;
    };
    // With a delay of 2.0 the first tick starts the clock and the next three bring it to 1.5, so
    // the fifth tick reaches 2.0 and fires. Without a delay the second tick already fires.
    const Case cases[] = {{2.0f, 4, 2.0f}, {0.0f, 1, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        Recorder* r = make("r");
        scheduler->scheduleSelector(kTickA, r, 0.0f, 0, c.delay, false);
        steps(c.ticksBeforeFiring, 0.5f);
        EXPECT_TRUE(r->m_args.empty());
        steps(1, 0.5f);
        ASSERT_EQ(r->m_args.size(), 1u);
        EXPECT_GE(r->m_args[0], c.minArgument);
        // Ten more ticks prove that the timer is finished and not merely waiting for another
        // interval.
        steps(10, 0.5f);
        EXPECT_EQ(r->m_args.size(), 1u);
        EXPECT_EQ(r->retainCount(), 1u);
    }
}

TEST_F(SchedulerTest, ADelayedTimerCarriesTheExcessOverTheDelayIntoItsFirstInterval)
{
    struct Case {
        const char* name;
        unsigned int repeat;
        std::vector<float> expected;
    };
    // Ticks of 0.4 s, delay 1.0, interval 0.5: the delay ends at 1.2 with 0.2 carried over.
    const Case cases[] = {
        {"forever", kRepeatForever, {1.2f, 0.6f, 0.8f}},
        {"repeat 1", 1, {1.2f, 0.6f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder* r = make("r");
        scheduler->scheduleSelector(kTickA, r, 0.5f, c.repeat, 1.0f, false);
        // Tick 1 starts the clock, and ticks 2 to 4 reach 1.2, which fires. The 0.2 beyond the
        // delay plus 0.4 makes 0.6 at tick 5, which fires again. That firing carries nothing over:
        // ticks 6 and 7 count 0.4 and 0.8 from zero, so the third argument is 0.8 and not 0.9.
        steps(7, 0.4f);
        ASSERT_EQ(r->m_args.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_NEAR(r->m_args[i], c.expected[i], 1e-5f) << "firing " << i;
        }
        // A timer that repeats forever still holds its target, while one that has used up its
        // repeats has let go of it.
        EXPECT_EQ(r->retainCount(), c.repeat == kRepeatForever ? 2u : 1u);
        // Without this the endless timer would keep firing during the steps of the next case.
        scheduler->unscheduleAllForTarget(r);
    }
}

TEST_F(SchedulerTest, AnUpdateScheduledDuringTheStepRunsAtOnceOnlyInAListNotYetWalked)
{
    Recorder* a = make("a");
    Recorder* tail = make("tail");
    Recorder* positive = make("positive");
    Recorder* negative = make("negative");
    a->m_onUpdate = [&] {
        scheduler->scheduleUpdateForTarget(tail, 0, false);       // behind the tail being called
        scheduler->scheduleUpdateForTarget(positive, 5, false);   // a list still ahead
        scheduler->scheduleUpdateForTarget(negative, -1, false);  // a list already walked
        a->m_onUpdate = nullptr;
    };
    scheduler->scheduleUpdateForTarget(a, 0, false);
    steps(1, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a.update", "positive.update"}));
    log.clear();
    steps(1, 0.1f);
    // The second step shows the settled order: priority -1, then the two at 0 in the order they
    // were scheduled, then 5.
    EXPECT_EQ(log, (std::vector<std::string>{"negative.update", "a.update", "tail.update", "positive.update"}));
}

TEST_F(SchedulerTest, SchedulingTheSameSelectorAgainKeepsOneTimerWithTheNewInterval)
{
    Recorder* r = make("r");
    scheduler->scheduleSelector(kTickA, r, 10.0f, false);
    scheduler->scheduleSelector(kTickA, r, 1.0f, false);
    // One reference from the test and one from the scheduler: scheduling again added neither a
    // timer nor a reference.
    EXPECT_EQ(r->retainCount(), 2u);
    steps(5, 1.0f);  // first tick only starts the clock
    // With the old interval of 10 seconds nothing would have fired within five steps of one
    // second.
    EXPECT_EQ(r->m_args.size(), 4u);
}

TEST_F(SchedulerTest, ATimerThatUnschedulesItselfLetsTheNextTimerOfItsTargetRunInTheSameFrame)
{
    Recorder* r = make("r");
    r->m_onA = [&] { scheduler->unscheduleSelector(kTickA, r); };
    scheduler->scheduleSelector(kTickA, r, 0.0f, false);
    scheduler->scheduleSelector(kTickB, r, 0.0f, false);
    // Step 1 starts both clocks. In step 2 a fires and removes itself, and b must still get its
    // turn; in step 3 only b is left.
    steps(3, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"r.a", "r.b", "r.b"}));
}

TEST_F(SchedulerTest, UnschedulingAnEarlierTimerFromACallbackSkipsNoLaterTimer)
{
    Recorder* r = make("r");
    // The removed timer lies before the one being run, so the walk over this target's timers has
    // to allow for the shift and still reach c. Step 2 logs a, b and c, and step 3 logs b and c.
    r->m_onB = [&] { scheduler->unscheduleSelector(kTickA, r); };
    scheduler->scheduleSelector(kTickA, r, 0.0f, false);
    scheduler->scheduleSelector(kTickB, r, 0.0f, false);
    scheduler->scheduleSelector(kTickC, r, 0.0f, false);
    steps(3, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"r.a", "r.b", "r.c", "r.b", "r.c"}));
}

TEST_F(SchedulerTest, ATargetUnschedulingEverythingFromItsOwnTimerIsReleasedSafelyAfterTheStep)
{
    Recorder* r = make("r");
    Recorder* other = make("o");
    // When this runs in step 2, b is due as well but must no longer fire. The update for r has
    // already run twice by then, and the other target carries on unaffected in steps 2 and 3.
    r->m_onA = [&] { scheduler->unscheduleAllForTarget(r); };
    scheduler->scheduleSelector(kTickA, r, 0.0f, false);
    scheduler->scheduleSelector(kTickB, r, 0.0f, false);
    scheduler->scheduleUpdateForTarget(r, 0, false);
    scheduler->scheduleSelector(kTickC, other, 0.0f, false);
    steps(3, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"r.update", "r.update", "r.a", "o.c", "o.c"}));
    EXPECT_EQ(r->retainCount(), 1u);
}

TEST_F(SchedulerTest, UpdatesRunByPriorityAndEqualPrioritiesInSchedulingOrderBeforeAnyTimer)
{
    Recorder* p5 = make("p5");
    Recorder* n1a = make("n1a");
    Recorder* z = make("z");
    Recorder* n1b = make("n1b");
    Recorder* timer = make("t");
    // Scheduled ahead of all the updates, to show that timers come after them regardless. It is
    // missing from the first step's entries because that step starts its clock.
    scheduler->scheduleSelector(kTickA, timer, 0.0f, false);
    scheduler->scheduleUpdateForTarget(p5, 5, false);
    scheduler->scheduleUpdateForTarget(n1a, -1, false);
    scheduler->scheduleUpdateForTarget(z, 0, false);
    scheduler->scheduleUpdateForTarget(n1b, -1, false);
    steps(2, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"n1a.update", "n1b.update", "z.update", "p5.update", "n1a.update",
                                             "n1b.update", "z.update", "p5.update", "t.a"}));
}

TEST_F(SchedulerTest, SchedulingAnUpdateAgainChangesNeitherItsPriorityNorItsPausedState)
{
    Recorder* a = make("a");
    Recorder* b = make("b");
    scheduler->scheduleUpdateForTarget(a, 10, true);
    scheduler->scheduleUpdateForTarget(b, 5, false);
    // The target already has an update, so both the new priority and the false for paused are
    // ignored: a stays paused at priority 10.
    scheduler->scheduleUpdateForTarget(a, -10, false);
    steps(1, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"b.update"}));
    scheduler->resumeTarget(a);
    log.clear();
    steps(1, 0.1f);
    // Had -10 been accepted, a would come before b here.
    EXPECT_EQ(log, (std::vector<std::string>{"b.update", "a.update"}));
}

TEST_F(SchedulerTest, APausedTargetsTimersDoNotAccumulateTime)
{
    Recorder* r = make("r");
    scheduler->scheduleSelector(kTickA, r, 1.0f, false);
    steps(1, 0.1f);  // starts the clock
    scheduler->pauseTarget(r);
    EXPECT_TRUE(scheduler->isTargetPaused(r));
    steps(10, 0.5f);
    EXPECT_TRUE(r->m_args.empty());
    scheduler->resumeTarget(r);
    // Only 0.5 seconds have counted so far. The 5 seconds stepped while paused are lost, so the
    // timer needs one more step to reach its interval.
    steps(1, 0.5f);
    EXPECT_TRUE(r->m_args.empty());
    steps(1, 0.5f);
    ASSERT_EQ(r->m_args.size(), 1u);
    EXPECT_FLOAT_EQ(r->m_args[0], 1.0f);
}

TEST_F(SchedulerTest, UnscheduleAllWithMinPriorityZeroKeepsOnlyNegativeUpdates)
{
    Recorder* neg = make("neg");
    Recorder* system = make("sys");
    Recorder* zero = make("zero");
    Recorder* pos = make("pos");
    Recorder* timer = make("t");
    scheduler->scheduleUpdateForTarget(system, kPrioritySystem, false);
    scheduler->scheduleUpdateForTarget(neg, -3, false);
    scheduler->scheduleUpdateForTarget(zero, 0, false);
    scheduler->scheduleUpdateForTarget(pos, 3, false);
    scheduler->scheduleSelector(kTickA, timer, 0.0f, false);
    // Updates of priority 0 and above go, and so does the selector timer, which has no priority to
    // compare. Of the two that stay, the system priority runs ahead of -3.
    scheduler->unscheduleAllWithMinPriority(0);
    steps(2, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"sys.update", "neg.update", "sys.update", "neg.update"}));
    EXPECT_EQ(timer->retainCount(), 1u);
    EXPECT_EQ(zero->retainCount(), 1u);
}

TEST_F(SchedulerTest, AnUpdateRemovedDuringTheStepIsNotCalledAgainAndRescheduledOnlyClearsTheMark)
{
    Recorder* a = make("a");
    Recorder* b = make("b");
    Recorder* c = make("c");
    // b is due later in the same step, so the removal has to take effect at once, without costing
    // c its turn.
    a->m_onUpdate = [&] { scheduler->unscheduleUpdateForTarget(b); };
    scheduler->scheduleUpdateForTarget(a, 0, false);
    scheduler->scheduleUpdateForTarget(b, 0, false);
    scheduler->scheduleUpdateForTarget(c, 0, false);
    steps(1, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a.update", "c.update"}));
    // By the end of the step the scheduler has also given up its reference to the removed target.
    EXPECT_EQ(b->retainCount(), 1u);

    // Removed and scheduled again within one step: it stays, at its old place.
    a->m_onUpdate = [&] {
        scheduler->unscheduleUpdateForTarget(c);
        scheduler->scheduleUpdateForTarget(c, 7, false);
    };
    log.clear();
    steps(2, 0.1f);
    // The hook removes and reschedules c in both steps, yet c runs exactly once in each.
    EXPECT_EQ(log, (std::vector<std::string>{"a.update", "c.update", "a.update", "c.update"}));
}

TEST_F(SchedulerTest, TimersRunGroupedByTargetInTheOrderTargetsWereFirstScheduled)
{
    Recorder* first = make("1");
    Recorder* second = make("2");
    scheduler->scheduleSelector(kTickA, first, 0.0f, false);
    scheduler->scheduleSelector(kTickA, second, 0.0f, false);
    // The timer joins the group its target already has, so it runs before the timer of the second
    // target, although that one was scheduled earlier.
    scheduler->scheduleSelector(kTickB, first, 0.0f, false);
    steps(2, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"1.a", "1.b", "2.a"}));

    // A target whose entry went comes back last.
    scheduler->unscheduleAllForTarget(first);
    scheduler->scheduleSelector(kTickA, first, 0.0f, false);
    log.clear();
    steps(2, 0.1f);
    // In the first of these steps the new timer of first only starts its clock, so 2.a stands
    // alone; in the second both fire, with first now behind second.
    EXPECT_EQ(log, (std::vector<std::string>{"2.a", "2.a", "1.a"}));
}

TEST_F(SchedulerTest, ATimerAddedToANewTargetDuringTheStepStartsItsClockInThatStep)
{
    Recorder* r = make("r");
    Recorder* late = make("late");
    r->m_onA = [&] {
        // late is placed behind r, so the walk still reaches it in this step and it can fire in
        // the next one.
        scheduler->scheduleSelector(kTickA, late, 0.0f, false);
        r->m_onA = nullptr;
    };
    scheduler->scheduleSelector(kTickA, r, 0.0f, false);
    steps(3, 0.1f);  // start, r fires and adds late (clock starts), both fire
    EXPECT_EQ(log, (std::vector<std::string>{"r.a", "r.a", "late.a"}));
}

TEST_F(SchedulerTest, BadArgumentsAreLoggedOrIgnored)
{
    test::LogCapture capture;
    // The target is valid here, so the missing selector alone has to cause the logged message.
    scheduler->scheduleSelector(nullptr, make("r"), 0.0f, false);
    scheduler->scheduleUpdateForTarget(nullptr, 0, false);
    scheduler->unscheduleSelector(kTickA, nullptr);
    scheduler->unscheduleAllForTarget(nullptr);
    scheduler->unscheduleUpdateForTarget(nullptr);
    // A step after all the rejected calls checks that none of them left an entry behind that the
    // scheduler would trip over.
    steps(1, 0.1f);
    EXPECT_TRUE(capture.contains("TDScheduler::scheduleSelector: needs a selector and a target"));
    EXPECT_TRUE(capture.contains("TDScheduler::scheduleUpdateForTarget: needs a target"));
}

}  // namespace
}  // namespace tide
