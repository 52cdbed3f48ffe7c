// Countdown and cool-down binders on a screen of the headless scene, the clock stepped a
// second at a time: the texts at the edges of a countdown, what each end does, the groups of
// a cool-down, pausing off the scene, and a screen that goes before its binder's next tick.
#include "shell/kit/TimeBinders.h"

#include <gtest/gtest.h>

#include <string>

#include "base/TDTime.h"
#include "engine/core/TDLayer.h"
#include "engine/render/TDLabelTTF.h"
#include "foundation/GameUtils.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/LogCapture.h"

using tide::TDLabelTTF;
using tide::TDLayer;
using tide::TDNode;

namespace {

// A group that counts how often its visibility is written.
class CountingNode : public TDNode {
public:
    static CountingNode* create()
    {
        auto* node = new CountingNode();
        node->init();
        // The pool holds the new node, so it must be added to a parent before the pool is next
        // drained.
        node->autorelease();
        return node;
    }
    void setVisible(bool visible) override
    {
        // Counts every call, also one that repeats the present value, so that needless writes can
        // be seen.
        ++writes;
        TDNode::setVisible(visible);
    }
    int writes = 0;
};

class TimeBindersTest : public tide::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        screen = TDLayer::create();
        scene->addChild(screen);
        label = TDLabelTTF::create();
        label->setString("layout text");
        screen->addChild(label);
    }

    // An end time the test moves, read through a source that counts its reads.
    EndTimeSource endIn(int seconds)
    {
        // There is a single end for the whole fixture: calling endIn again also moves the end for
        // binders attached earlier.
        end = getCurrentSeconds() + seconds;
        // The source reads the member at each call, so a test can move the end under a running
        // binder. It captures the fixture, not a copy of the time.
        return [this] {
            ++endReads;
            return end;
        };
    }
    void second() { frame(1.0f); }
    // The next frame: timers scheduled since the last one start counting from here.
    void nextFrame() { frame(0.0f); }
    // Steps the clock to its next whole second, so that seconds stepped from here are whole
    // seconds of getCurrentSeconds.
    void alignClock()
    {
        timeval now{};
        tide::getTimeOfDay(&now, nullptr);
        // At 250000 microseconds past the second it steps 0.75 s. On a whole second it must not
        // step, or the clock would run a full second ahead.
        if (now.tv_usec != 0) {
            frame(static_cast<float>(1000000 - now.tv_usec) / 1000000.0f);
        }
    }
    std::string text() const { return label->getString(); }

    TDLayer* screen = nullptr;
    TDLabelTTF* label = nullptr;
    int end = 0;
    int endReads = 0;
};

TEST_F(TimeBindersTest, ACountdownShowsTheSecondsLeftAtOnceAndEverySecondOfTheClock)
{
    struct Case {
        int left;
        const char* attached;
        const char* afterOneSecond;
        int remainingAfter;
    };
    // With 0 left, the text stays at zeros after a second while remaining goes on to -1: only the
    // text stops at zero.
    const Case cases[] = {
        {59, "00:00:59", "00:00:58", 58},
        {1, "00:00:01", "00:00:00", 0},
        {0, "00:00:00", "00:00:00", -1},
        {3601, "01:00:01", "01:00:00", 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        // The end is set in whole seconds. Started partway through one, the 0.9 s step below could
        // cross into the next second and change what is left.
        alignClock();
        label->setString("layout text");
        CountdownBinder* binder = CountdownBinder::attach(screen, label, endIn(c.left));
        ASSERT_NE(nullptr, binder);
        EXPECT_EQ(c.attached, text());
        EXPECT_EQ(c.left, binder->remaining());
        EXPECT_FALSE(binder->isVisible()) << "a binder draws nothing";
        // Lets the binder's timer start, so that the 0.9 s and 0.1 s steps add up to exactly one
        // tick.
        nextFrame();
        frame(0.9f);
        EXPECT_EQ(c.attached, text()) << "no tick before a second has passed";
        frame(0.1f);
        EXPECT_EQ(c.afterOneSecond, text());
        EXPECT_EQ(c.remainingAfter, binder->remaining());
        // Every case writes to the same label, so the old binder must go before the next is
        // attached.
        binder->removeFromParentAndCleanup(true);
    }
}

TEST_F(TimeBindersTest, TheFormatIsTheScreensAndTheThresholdSaysWhenTheTimeIsUp)
{
    CountdownOptions days;
    // Replaces the whole text, so the format can build on the usual one and add words to it.
    days.format = [](int seconds) { return formatCountdown(seconds) + " left"; };
    CountdownBinder::attach(screen, label, endIn(2), days);
    nextFrame();
    EXPECT_EQ("00:00:02 left", text());

    // Threshold 0: zero seconds still run, so "00:00:00" shows for a tick before the end.
    TDLabelTTF* lastLabel = TDLabelTTF::create();
    screen->addChild(lastLabel);
    int ended = 0;
    CountdownOptions lastTick;
    lastTick.threshold = 0;
    lastTick.atEnd = CountdownEnd::Stop;
    lastTick.onEnded = [&ended] { ++ended; };
    // A fixed end of its own, because endIn would also move the end that the first binder is still
    // reading.
    const int secondEnd = getCurrentSeconds() + 1;
    CountdownBinder* binder = CountdownBinder::attach(
        screen, lastLabel, [secondEnd] { return secondEnd; }, lastTick);
    nextFrame();
    // Brings the time left to 0, which threshold 0 still counts as running.
    second();
    EXPECT_EQ("00:00:00", std::string(lastLabel->getString()));
    EXPECT_EQ(0, ended);
    // At -1 the time is below the threshold, so the end is reported and ticking stops.
    second();
    EXPECT_EQ(1, ended);
    EXPECT_FALSE(binder->isTicking());
}

TEST_F(TimeBindersTest, EachEndDoesItsOwnThingAndTellsTheScreenOnceAnEnd)
{
    struct Case {
        CountdownEnd atEnd;
        const char* textAtEnd;
        bool visibleAtEnd;
        bool tickingAtEnd;
        // After the end time moves 10 s ahead and a second passes.
        const char* textWhenMoved;
        bool visibleWhenMoved;
    };
    // With 2 s to run, the first tick shows 00:00:01 and the second finds 0 left, which is the
    // end. ShowZero then writes the zeros, while Hide and Stop leave the last text as it was.
    // After the end moves, Hide goes on writing the text but does not make the label visible
    // again.
    const Case cases[] = {
        {CountdownEnd::ShowZero, "00:00:00", true, true, "00:00:09", true},
        {CountdownEnd::Hide, "00:00:01", false, true, "00:00:09", false},
        {CountdownEnd::Stop, "00:00:01", true, false, "00:00:01", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.atEnd));
        // The Hide case leaves the shared label hidden, so each case starts by showing it.
        label->setVisible(true);
        int ended = 0;
        CountdownOptions options;
        options.atEnd = c.atEnd;
        options.onEnded = [&ended] { ++ended; };
        CountdownBinder* binder = CountdownBinder::attach(screen, label, endIn(2), options);
        nextFrame();
        second();
        EXPECT_EQ(0, ended);
        second();
        // One second beyond the end, to show that a tick that finds the time still up does not
        // report it again.
        second();
        EXPECT_EQ(1, ended) << "told once, however many ticks find the time up";
        EXPECT_EQ(c.textAtEnd, text());
        EXPECT_EQ(c.visibleAtEnd, label->isVisible());
        EXPECT_EQ(c.tickingAtEnd, binder->isTicking());

        end = getCurrentSeconds() + 10;
        second();
        EXPECT_EQ(c.textWhenMoved, text());
        EXPECT_EQ(c.visibleWhenMoved, label->isVisible());
        // Puts the end at the present second, so the next tick finds the time up once more. A
        // binder that is still ticking reports again; a stopped one stays at 1.
        end = getCurrentSeconds();
        second();
        EXPECT_EQ(c.tickingAtEnd ? 2 : 1, ended) << "a new end is told again";
        binder->removeFromParentAndCleanup(true);
    }
}

TEST_F(TimeBindersTest, ATimeAlreadyUpIsToldFromTheFirstTickNotFromInsideAttach)
{
    int ended = 0;
    CountdownOptions options;
    options.atEnd = CountdownEnd::Stop;
    // The screen closes itself when told, as an expired shop does.
    options.onEnded = [this, &ended] {
        ++ended;
        // Removes the screen, and the binder with it, from inside the binder's own tick, so the
        // tick must survive losing its parent.
        screen->removeFromParentAndCleanup(true);
    };
    tide::TDWeakRef watched(screen);
    // The end lies 3 s in the past, yet attach must return before the screen is told; otherwise
    // the caller would get back a binder whose screen had already closed.
    ASSERT_NE(nullptr, CountdownBinder::attach(screen, label, endIn(-3), options));
    EXPECT_EQ(0, ended);
    EXPECT_EQ("layout text", text()) << "a stopping countdown keeps its last text";
    nextFrame();
    EXPECT_EQ(0, ended);
    second();
    EXPECT_EQ(1, ended);
    // The removed screen may still be held by the pool, so it is drained before the weak reference
    // is checked.
    drainPool();
    EXPECT_TRUE(watched.expired());
    second();
    EXPECT_EQ(1, ended);
}

TEST_F(TimeBindersTest, ALateTickReachesNothingOnceTheScreenHasGone)
{
    // Held by the test, so its text can still be read after the screen and its other children have
    // gone. The release at the end balances this.
    label->retain();
    CountdownBinder::attach(screen, label, endIn(30));
    nextFrame();
    tide::TDWeakRef watched(screen);
    screen->removeFromParentAndCleanup(true);
    drainPool();
    ASSERT_TRUE(watched.expired());
    // Taken after the screen has gone, so any later read of the end can only come from a tick that
    // should not happen.
    const int reads = endReads;
    frames(3, 1.0f);
    EXPECT_EQ(reads, endReads);
    EXPECT_EQ("00:00:30", text());
    label->release();
}

TEST_F(TimeBindersTest, BindersPauseWhileTheirScreenIsOffTheScene)
{
    // Not added to the scene yet, so its binder's timer should not run.
    TDLayer* offstage = TDLayer::create();
    TDLabelTTF* offLabel = TDLabelTTF::create();
    offstage->addChild(offLabel);
    CountdownBinder* binder = CountdownBinder::attach(offstage, offLabel, endIn(10));
    ASSERT_NE(nullptr, binder);
    EXPECT_EQ(1, endReads) << "shown once when attached";
    frames(3, 1.0f);
    EXPECT_EQ(1, endReads);
    scene->addChild(offstage);
    nextFrame();
    second();
    EXPECT_EQ(2, endReads);
    // Of the 10 s, 3 passed off the scene and 1 on it, leaving 6. The text comes from the clock,
    // not from a count of ticks.
    EXPECT_EQ("00:00:06", std::string(offLabel->getString())) << "the clock went on while it was paused";
}

TEST_F(TimeBindersTest, NothingIsBoundWithoutAScreenALabelOrAnEndTime)
{
    TDNode* notALabel = TDNode::create();
    struct Case {
        TDNode* screen;
        TDNode* label;
        bool endTime;
        const char* log;
    };
    const Case cases[] = {
        {nullptr, label, true, "countdown: no screen"},
        {screen, nullptr, true, "countdown: no label"},
        {screen, notALabel, true, "countdown: the label shows no text"},
        {screen, label, false, "countdown: no end time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        tide::test::LogCapture log;
        // An empty source stands for a missing end time. Each case lacks just one thing, so the
        // log line must name that one.
        EXPECT_EQ(nullptr, CountdownBinder::attach(c.screen, c.label, c.endTime ? endIn(5) : EndTimeSource()));
        EXPECT_TRUE(log.contains(c.log)) << log.text();
    }
    tide::test::LogCapture log;
    EXPECT_EQ(nullptr, CooldownGroupBinder::attach(nullptr, CooldownNodes(), endIn(5), "10"));
    EXPECT_TRUE(log.contains("cool-down groups: no screen")) << log.text();
    // None of the refused calls touched the label.
    EXPECT_EQ("layout text", text());
}

TEST_F(TimeBindersTest, ARefreshRunsAtOnceThenEverySecondOnTheSceneAndMayCloseTheScreen)
{
    int refreshes = 0;
    RefreshBinder* binder = RefreshBinder::attach(screen, [&refreshes] { ++refreshes; });
    ASSERT_NE(nullptr, binder);
    EXPECT_EQ(1, refreshes) << "at once";
    nextFrame();
    frames(3, 1.0f);
    // One call from attach and one for each of the three seconds.
    EXPECT_EQ(4, refreshes);
    // Runs the refresh straight away, without waiting for the timer.
    binder->tickNow();
    EXPECT_EQ(5, refreshes);

    // Off the scene it waits; a refresh that closes its screen ends the ticks.
    screen->retain();
    // Removed without cleanup, so the timers are paused rather than ended. The retain above keeps
    // the screen alive while it has no parent.
    screen->removeFromParentAndCleanup(false);
    frames(2, 1.0f);
    EXPECT_EQ(5, refreshes);
    scene->addChild(screen);
    // The refresh runs inside attach, so the screen is off the scene before the call returns. This
    // time the removal cleans up, which also ends the first binder's timer.
    RefreshBinder::attach(screen, [this] { screen->removeFromParentAndCleanup(true); });
    EXPECT_EQ(nullptr, screen->getParent());
    nextFrame();
    frames(3, 1.0f);
    EXPECT_EQ(5, refreshes) << "the first binder went with its screen too";
    screen->release();

    tide::test::LogCapture log;
    EXPECT_EQ(nullptr, RefreshBinder::attach(screen, nullptr));
    EXPECT_EQ(nullptr, RefreshBinder::attach(nullptr, [] {}));
    EXPECT_TRUE(log.contains("refresh: no refresh to call; nothing is bound")) << log.text();
    EXPECT_TRUE(log.contains("refresh: no screen")) << log.text();
}

TEST_F(TimeBindersTest, ARefreshAtItsOwnPaceRunsAtOnceThenOnceAnInterval)
{
    int refreshes = 0;
    ASSERT_NE(nullptr, RefreshBinder::attach(screen, [&refreshes] { ++refreshes; }, 3.0f));
    EXPECT_EQ(1, refreshes) << "at once";
    nextFrame();
    // Two of the three seconds have passed, so only the call from attach has been made.
    frames(2, 1.0f);
    EXPECT_EQ(1, refreshes) << "not before its interval";
    frame(1.0f);
    EXPECT_EQ(2, refreshes);
    frames(6, 1.0f);
    // Six more seconds hold two intervals of 3 s, taking the count from 2 to 4.
    EXPECT_EQ(4, refreshes);

    tide::test::LogCapture log;
    // Zero and negative intervals are both refused, and the refresh is not run even once.
    EXPECT_EQ(nullptr, RefreshBinder::attach(screen, [] {}, 0.0f));
    EXPECT_EQ(nullptr, RefreshBinder::attach(screen, [] {}, -1.0f));
    EXPECT_TRUE(log.contains("refresh: an interval of 0 s; nothing is bound")) << log.text();
}

// Builds on the countdown fixture for its clock, its screen and the shared end time. The cost
// label sits inside the idle group and the countdown inside the cooling one, so hiding a group
// hides its label too. Both groups count their visibility writes.
class CooldownGroupBinderTest : public TimeBindersTest {
protected:
    void SetUp() override
    {
        TimeBindersTest::SetUp();
        idle = CountingNode::create();
        cooling = CountingNode::create();
        screen->addChild(idle);
        screen->addChild(cooling);
        cost = TDLabelTTF::create();
        countdown = TDLabelTTF::create();
        idle->addChild(cost);
        cooling->addChild(countdown);
    }
    CooldownNodes nodes() const { return CooldownNodes{idle, cooling, cost, countdown}; }

    CountingNode* idle = nullptr;
    CountingNode* cooling = nullptr;
    TDLabelTTF* cost = nullptr;
    TDLabelTTF* countdown = nullptr;
};

TEST_F(CooldownGroupBinderTest, TheGroupsFollowTheTimeLeftWithOneSecondStillCooling)
{
    struct Case {
        int left;
        bool cooling;
        const char* countdownText;
    };
    // The change falls between 1 and 0: one second left still cools, none left does not.
    const Case cases[] = {{-5, false, ""}, {0, false, ""}, {1, true, "00:00:01"}, {59, true, "00:00:59"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        // Both labels are emptied first, so one that stays empty shows that only the label of the
        // visible group is written.
        cost->setString("");
        countdown->setString("");
        CooldownGroupBinder* binder = CooldownGroupBinder::attach(screen, nodes(), endIn(c.left), "1500");
        ASSERT_NE(nullptr, binder);
        EXPECT_EQ(c.cooling, binder->isCooling());
        // A cool-down long past reports its negative time, here -5, not 0.
        EXPECT_EQ(c.left, binder->remaining());
        EXPECT_EQ(!c.cooling, idle->isVisible());
        EXPECT_EQ(c.cooling, cooling->isVisible());
        EXPECT_EQ(c.cooling ? "" : "1500", std::string(cost->getString()));
        EXPECT_EQ(c.countdownText, std::string(countdown->getString()));
        binder->removeFromParentAndCleanup(true);
    }
}

TEST_F(CooldownGroupBinderTest, ACoolDownEndingSwitchesWithinASecondWritingVisibilityOnlyOnChange)
{
    CooldownGroupBinder* binder = CooldownGroupBinder::attach(screen, nodes(), endIn(2), "1500");
    nextFrame();
    // Attaching hides the idle group with one write, since nodes start visible.
    EXPECT_EQ(1, idle->writes);
    EXPECT_EQ(0, cooling->writes) << "already visible";
    second();
    EXPECT_EQ("00:00:01", std::string(countdown->getString()));
    EXPECT_EQ(1, idle->writes);
    // Two seconds after attach nothing is left, so this tick swaps the groups.
    second();
    EXPECT_FALSE(binder->isCooling());
    EXPECT_TRUE(idle->isVisible());
    EXPECT_FALSE(cooling->isVisible());
    EXPECT_EQ("1500", std::string(cost->getString()));
    second();
    // One write to hide the group at attach and one to show it at the end. The extra second added
    // none, because the state had not changed.
    EXPECT_EQ(2, idle->writes);
    EXPECT_EQ(1, cooling->writes);

    // A new cool-down from a reply shows at once when the screen asks.
    end = getCurrentSeconds() + 3600;
    // Without this call the new end would show only at the next tick.
    binder->tickNow();
    EXPECT_TRUE(binder->isCooling());
    EXPECT_EQ("01:00:00", std::string(countdown->getString()));
}

TEST_F(CooldownGroupBinderTest, OneLabelCanShowTheCostAndTheCountdownAndMissingNodesAreSkipped)
{
    CooldownNodes shared;
    // With a single label for both texts, whichever state holds must be the one to write it, or
    // the cost and the countdown would overwrite each other. The groups are left null and are
    // skipped.
    shared.costLabel = label;
    shared.countdownLabel = label;
    CooldownGroupBinder::attach(screen, shared, endIn(2), "800");
    nextFrame();
    EXPECT_EQ("00:00:02", text());
    frames(2, 1.0f);
    EXPECT_EQ("800", text());

    tide::test::LogCapture log;
    CooldownNodes wrong;
    // A plain node that cannot show text. It is logged and passed over, and the binder still
    // attaches, unlike a countdown, which is refused without a proper label.
    wrong.costLabel = idle;
    CooldownGroupBinder* binder = CooldownGroupBinder::attach(screen, wrong, endIn(-1), "800");
    ASSERT_NE(nullptr, binder);
    EXPECT_TRUE(log.contains("cool-down groups: the cost label node")) << log.text();
}

// The cost's currency is marked beside the cost while it shows: on a label it shares with the
// countdown, the mark goes while the countdown runs and comes back with the cost.
TEST_F(CooldownGroupBinderTest, TheCostsCurrencyIsMarkedOnlyBesideTheCost)
{
    CooldownNodes shared;
    shared.costLabel = label;
    shared.countdownLabel = label;
    CooldownGroupBinder* binder = CooldownGroupBinder::attach(screen, shared, endIn(2), "800");
    ASSERT_NE(nullptr, binder);
    // Named while the countdown runs, so the binder has to remember the currency until the cost
    // appears.
    binder->markCostCurrency("copper");
    EXPECT_EQ(0u, label->getChildrenCount()) << "a countdown shows";
    // The clock moves 2 s over these steps, so the cool-down is over by the second one and the
    // remembered mark is added as a child of the label.
    frames(2, 1.0f);
    EXPECT_EQ("800", text());
    EXPECT_EQ(1u, label->getChildrenCount());
    end = getCurrentSeconds() + 60;
    binder->tickNow();
    // The mark is taken off with the cost, so it never stands beside a countdown.
    EXPECT_EQ(0u, label->getChildrenCount());

    // Named while the cost shows, it is marked at once.
    CooldownGroupBinder* idleBinder = CooldownGroupBinder::attach(screen, nodes(), endIn(-1), "1500");
    ASSERT_NE(nullptr, idleBinder);
    // This binder has separate labels and a time already up. The mark must go on the cost label
    // alone and needs no tick to appear.
    idleBinder->markCostCurrency("copper");
    EXPECT_EQ(1u, cost->getChildrenCount());
    EXPECT_EQ(0u, countdown->getChildrenCount());
}

}  // namespace
