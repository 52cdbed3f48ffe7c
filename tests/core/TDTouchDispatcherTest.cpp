/*
 * Drives a TDTouchDispatcher with hand-made touches and checks which receivers hear which phase,
 * and in what order. Receivers write a line per callback into one journal shared through the
 * fixture, so a test registers receivers, sends sets of touches and compares the journal with the
 * expected sequence. Targeted receivers are noted per touch with "#" and the touch ID, standard
 * ones per set with "*" and the set's size. Some receivers change the dispatcher from inside
 * began, which shows how changes made during a walk take effect only after it.
 */
#include "engine/core/TDTouchDispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/TDArray.h"
#include "engine/core/TDSet.h"
#include "engine/core/TDTouchHandler.h"
#include "tests/support/PooledTest.h"

namespace tide {
namespace {

using Journal = std::vector<std::string>;

// Takes its argument by value, so the caller's journal keeps the order in which the calls came.
Journal sorted(Journal journal)
{
    std::sort(journal.begin(), journal.end());
    return journal;
}

// A receiver that notes every phase it sees ("A.began#0") and can act inside began.
class TouchReceiver : public TDObject, public TDTouchDelegate {
public:
    // The journal is borrowed and must outlive every call the receiver gets. The claims flag is
    // the fixed answer to each began; false lets a test watch began without any later phase
    // following.
    TouchReceiver(std::string name, Journal* journal, bool claims = true)
        : m_name(std::move(name)), m_journal(journal), m_claims(claims)
    {
    }
    bool tdTouchBegan(TDTouch* touch, TDEvent*) override
    {
        // The note comes before the callback, so the journal holds this entry ahead of whatever
        // the callback causes.
        note("began", touch);
        if (m_onBegan) {
            m_onBegan();
        }
        return m_claims;
    }
    void tdTouchMoved(TDTouch* touch, TDEvent*) override { note("moved", touch); }
    void tdTouchEnded(TDTouch* touch, TDEvent*) override { note("ended", touch); }
    void tdTouchCancelled(TDTouch* touch, TDEvent*) override { note("cancelled", touch); }
    void tdTouchesBegan(TDSet* touches, TDEvent*) override { noteSet("began", touches); }
    void tdTouchesMoved(TDSet* touches, TDEvent*) override { noteSet("moved", touches); }
    void tdTouchesEnded(TDSet* touches, TDEvent*) override { noteSet("ended", touches); }

    // Empty unless a test sets it. It runs in the middle of the dispatcher's walk, so whatever it
    // does to the dispatcher is a change made during a dispatch.
    std::function<void()> m_onBegan;

private:
    void note(const char* phase, TDTouch* touch)
    {
        m_journal->push_back(m_name + "." + phase + "#" + std::to_string(touch->getID()));
    }
    void noteSet(const char* phase, TDSet* touches)
    {
        // A standard receiver gets all its touches in one call, so only their number is noted: two
        // touches give "std.began*2", without telling which two.
        m_journal->push_back(m_name + "." + phase + "*" + std::to_string(touches->count()));
    }
    std::string m_name;
    Journal* m_journal;
    bool m_claims;
};

class TDTouchDispatcherTest : public test::PooledTest {
protected:
    void SetUp() override
    {
        PooledTest::SetUp();
        dispatcher.init();
    }
    void TearDown() override
    {
        // Handlers hold a count on their receivers, so the receivers are let go here, before the
        // base class tears down.
        dispatcher.removeAllDelegates();
        PooledTest::TearDown();
    }
    TouchReceiver* receiver(const char* name, bool claims = true)
    {
        auto* r = new TouchReceiver(name, &journal, claims);
        // The pool takes over the count from new, so a test need not release the receiver; once
        // the pool is popped only the handlers' counts keep it alive.
        r->autorelease();
        return r;
    }
    TDSet* touchSet(std::initializer_list<TDTouch*> touches)
    {
        auto* set = new TDSet();
        set->autorelease();
        for (TDTouch* touch : touches) {
            set->addObject(touch);
        }
        return set;
    }
    TDTouch* touch(int id)
    {
        auto* t = new TDTouch();
        t->autorelease();
        // The x position follows from the ID, so touch(2) lies at (20, 20) and different IDs never
        // share a place.
        t->setTouchInfo(id, 10.0f * id, 20.0f);
        return t;
    }
    // Runs began, moved and ended for the set.
    void tap(TDSet* set)
    {
        // The event may be null here because the receivers ignore it.
        dispatcher.touchesBegan(set, nullptr);
        dispatcher.touchesMoved(set, nullptr);
        dispatcher.touchesEnded(set, nullptr);
    }

    TDTouchDispatcher dispatcher;
    // Grows across dispatches, so a test that looks at a later step clears it first.
    Journal journal;
};

TEST_F(TDTouchDispatcherTest, LowerPriorityFirstAndLastAddedFirstAmongEquals)
{
    // None of the three claims the touch, so each sees began. B leads with -10; of the two at 0, C
    // was added later and so comes before A.
    dispatcher.addTargetedDelegate(receiver("A", false), 0, false);
    dispatcher.addTargetedDelegate(receiver("B", false), -10, false);
    dispatcher.addTargetedDelegate(receiver("C", false), 0, false);
    dispatcher.touchesBegan(touchSet({touch(0)}), nullptr);
    EXPECT_EQ((Journal{"B.began#0", "C.began#0", "A.began#0"}), journal);
}

TEST_F(TDTouchDispatcherTest, ClaimAndSwallowAsATable)
{
    struct Case {
        const char* what;
        bool swallows;
        Journal expected;
    };
    const Case cases[] = {
        {"a swallowing claimer hides the touch from later handlers",
         true,
         {"front.began#0", "front.moved#0", "front.ended#0"}},
        {"a non-swallowing claimer shares it with the next claimer",
         false,
         {"front.began#0", "back.began#0", "front.moved#0", "back.moved#0", "front.ended#0", "back.ended#0"}},
    };
    // Dispatcher and journal carry over from one case to the next, so both are emptied first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal.clear();
        dispatcher.removeAllDelegates();
        // Added first but served second: front leads by its priority of -128, not by the order of
        // adding. As back is last in line, its own swallow flag changes nothing between the two
        // cases.
        dispatcher.addTargetedDelegate(receiver("back"), 0, true);
        dispatcher.addTargetedDelegate(receiver("front"), -128, c.swallows);
        tap(touchSet({touch(0)}));
        EXPECT_EQ(c.expected, journal);
    }
}

TEST_F(TDTouchDispatcherTest, StandardHandlersSeeOnlyUnswallowedTouches)
{
    TDTouch* first = touch(1);
    TDTouch* second = touch(2);
    dispatcher.addStandardDelegate(receiver("std"), 0);

    TouchReceiver* picky = receiver("picky", false);
    // Registered as swallowing but never claiming: the flag counts only for a touch that was
    // claimed, so both touches go on to the standard receiver.
    dispatcher.addTargetedDelegate(picky, -1, true);
    dispatcher.touchesBegan(touchSet({first, second}), nullptr);
    EXPECT_EQ("std.began*2", journal.back());  // nothing claimed: the whole set

    // Outside a dispatch a removal takes effect at once, so picky leaves no entry in the next
    // began.
    dispatcher.removeDelegate(picky);
    journal.clear();
    dispatcher.addTargetedDelegate(receiver("all"), -1, true);
    dispatcher.touchesBegan(touchSet({first, second}), nullptr);
    // A set of touches has no order of its own: compare what was seen, sorted.
    EXPECT_EQ((Journal{"all.began#1", "all.began#2"}), sorted(journal));  // both swallowed: no empty set
}

TEST_F(TDTouchDispatcherTest, StandardHandlerGetsTheTouchesNobodySwallowed)
{
    TDTouch* claimed = touch(1);
    TDTouch* free = touch(2);
    dispatcher.addStandardDelegate(receiver("std"), 0);
    dispatcher.addTargetedDelegate(receiver("swallower"), -1, true);
    dispatcher.touchesBegan(touchSet({claimed}), nullptr);  // claims touch 1 only
    // Drops the began entry, so that only the move is compared.
    journal.clear();
    dispatcher.touchesMoved(touchSet({claimed, free}), nullptr);
    // The claim made at began still swallows touch 1 when it moves. Touch 2 never began at the
    // swallower, so that one does not hear of it, and the standard receiver gets a set of one.
    EXPECT_EQ((Journal{"swallower.moved#1", "std.moved*1"}), journal);
}

TEST_F(TDTouchDispatcherTest, RemovalDuringADispatchWaitsForItsEnd)
{
    TouchReceiver* self = receiver("self", false);
    // The first of two handlers removes itself while the walk stands on it; the second must still
    // be reached, and the removal shows only afterwards.
    self->m_onBegan = [&] { dispatcher.removeDelegate(self); };
    dispatcher.addTargetedDelegate(self, -1, false);
    dispatcher.addTargetedDelegate(receiver("other", false), 0, false);
    dispatcher.touchesBegan(touchSet({touch(0)}), nullptr);
    EXPECT_EQ((Journal{"self.began#0", "other.began#0"}), journal);
    EXPECT_EQ(nullptr, dispatcher.findHandler(self));
}

TEST_F(TDTouchDispatcherTest, ReAddingDuringTheDispatchThatRemovedItKeepsTheOldHandler)
{
    TouchReceiver* self = receiver("self", false);
    self->m_onBegan = [&] {
        dispatcher.removeDelegate(self);
        // The receiver still has its handler at this point, so this add cancels the pending
        // removal instead of making a new handler. The 50 and the swallow flag are lost, and the
        // priority stays -1.
        dispatcher.addTargetedDelegate(self, 50, true);
    };
    dispatcher.addTargetedDelegate(self, -1, false);
    dispatcher.touchesBegan(touchSet({touch(0)}), nullptr);
    TDTouchHandler* handler = dispatcher.findHandler(self);
    ASSERT_NE(nullptr, handler);
    EXPECT_EQ(-1, handler->getPriority());
}

TEST_F(TDTouchDispatcherTest, AddedAndRemovedWithinOneDispatchIsNeverAdded)
{
    TouchReceiver* trigger = receiver("trigger", false);
    TouchReceiver* passing = receiver("passing");
    trigger->m_onBegan = [&] {
        // Both calls fall within one walk: the add is still waiting when the removal comes, and
        // the removal takes it back.
        dispatcher.addTargetedDelegate(passing, 0, false);
        dispatcher.removeDelegate(passing);
    };
    dispatcher.addTargetedDelegate(trigger, 0, false);
    dispatcher.touchesBegan(touchSet({touch(0)}), nullptr);
    EXPECT_EQ(nullptr, dispatcher.findHandler(passing));
    // The one handler left is the trigger's own.
    EXPECT_EQ(1u, dispatcher.getTargetedHandlers()->count());
}

TEST_F(TDTouchDispatcherTest, PriorityChangeDuringADispatchStaysWithinTheWalk)
{
    TouchReceiver* mover = receiver("mover", false);
    TouchReceiver* last = receiver("last", false);
    // Moving last from 10 to -100 would put it before mover, which is being served right now. The
    // walk keeps its old order, so last is neither skipped nor served twice.
    mover->m_onBegan = [&] { dispatcher.setPriority(-100, last); };
    dispatcher.addTargetedDelegate(mover, 0, false);
    dispatcher.addTargetedDelegate(last, 10, false);
    dispatcher.touchesBegan(touchSet({touch(0)}), nullptr);
    EXPECT_EQ((Journal{"mover.began#0", "last.began#0"}), journal);
    // After the walk the list is sorted anew: -100 comes before 0, so last now stands at index 0.
    EXPECT_EQ(last, dynamic_cast<TouchReceiver*>(static_cast<TDTouchHandler*>(
                        dispatcher.getTargetedHandlers()->objectAtIndex(0))->getDelegate()));
}

// A policy that serves the receivers it knows at priorities of its own.
class TablePolicy : public TouchPriorityPolicy {
public:
    // The first pair with this delegate wins. A delegate not in the table is served at the
    // priority it asked for, and the swallow flag plays no part.
    int priorityFor(TDTouchDelegate* delegate, int asked, bool swallowsTouches) override
    {
        for (const auto& [known, priority] : table) {
            if (known == delegate) {
                return priority;
            }
        }
        return asked;
    }
    // Delegates are only compared by address, never called or owned.
    std::vector<std::pair<TDTouchDelegate*, int>> table;
};

TEST_F(TDTouchDispatcherTest, APriorityPolicyServesReceiversWhereItSaysAndAgainWhenAsked)
{
    TablePolicy policy;
    TouchReceiver* a = receiver("A", false);
    TouchReceiver* b = receiver("B", false);
    TouchReceiver* c = receiver("C", false);
    // A and B are both put at 5 whatever they ask for; C is unknown to the table and keeps its own
    // 0.
    policy.table = {{a, 5}, {b, 5}};
    dispatcher.setPriorityPolicy(&policy);
    // Each asks for a priority; the policy's answer is where it is served.
    dispatcher.addTargetedDelegate(a, -100, false);
    dispatcher.addTargetedDelegate(b, 50, false);
    dispatcher.addTargetedDelegate(c, 0, false);
    EXPECT_EQ(5, dispatcher.findHandler(a)->getPriority());
    // The handler keeps the asked priority beside the one it is served at, which is what lets a
    // later change of policy start again from the receiver's wish.
    EXPECT_EQ(-100, dispatcher.findHandler(a)->getAskedPriority());
    dispatcher.touchesBegan(touchSet({touch(0)}), nullptr);
    // C leads at 0. A and B are equals at 5, so B, added later, comes first, although A asked for
    // -100.
    EXPECT_EQ((Journal{"C.began#0", "B.began#0", "A.began#0"}), journal);

    // What the policy decides by changes: asked again, equals keep their order.
    policy.table = {{a, 5}, {b, 5}, {c, 10}};
    // C goes from 0 to 10 and so moves behind the others, while B stays ahead of A at 5.
    dispatcher.reapplyPriorityPolicy();
    journal.clear();
    dispatcher.touchesBegan(touchSet({touch(1)}), nullptr);
    EXPECT_EQ((Journal{"B.began#1", "A.began#1", "C.began#1"}), journal);

    // A receiver asking for another priority is still served where the policy says; without
    // the policy every one is served as it asks.
    dispatcher.setPriority(-500, a);
    EXPECT_EQ(5, dispatcher.findHandler(a)->getPriority());
    // Taking the policy away reorders at once by the asked priorities, including the -500 that A
    // asked for while the policy overruled it. It also ends the dispatcher's use of policy, which
    // is local to this test.
    dispatcher.setPriorityPolicy(nullptr);
    EXPECT_EQ(-500, dispatcher.findHandler(a)->getPriority());
    EXPECT_EQ(50, dispatcher.findHandler(b)->getPriority());
    EXPECT_EQ(0, dispatcher.findHandler(c)->getPriority());
}

TEST_F(TDTouchDispatcherTest, EventsAreDroppedWhileDispatchIsOff)
{
    TDTouch* t = touch(0);
    dispatcher.addTargetedDelegate(receiver("A"), 0, true);
    dispatcher.touchesBegan(touchSet({t}), nullptr);
    dispatcher.setDispatchEvents(false);
    // This end is dropped, not kept for later, so A never hears of it.
    dispatcher.touchesEnded(touchSet({t}), nullptr);
    EXPECT_EQ((Journal{"A.began#0"}), journal);
    auto* handler = static_cast<TDTargetedTouchHandler*>(dispatcher.getTargetedHandlers()->objectAtIndex(0));
    // As the handler did not see the end, the claim made at began still stands.
    EXPECT_TRUE(handler->getClaimedTouches()->containsObject(t));
}

TEST_F(TDTouchDispatcherTest, DuplicateRegistrationIsIgnoredAndHandlersKeepTheirReceiverAlive)
{
    TouchReceiver* r = receiver("r");
    dispatcher.addTargetedDelegate(r, 0, true);
    // A second targeted registration changes nothing, even with another priority and swallow flag.
    // The standard list is separate, so the same receiver is accepted there as well.
    dispatcher.addTargetedDelegate(r, 5, false);
    dispatcher.addStandardDelegate(r, 0);
    EXPECT_EQ(1u, dispatcher.getTargetedHandlers()->count());
    EXPECT_EQ(1u, dispatcher.getStandardHandlers()->count());
    // Popping the pool drops the count that receiver() handed to it, leaving only those of the two
    // handlers.
    TDPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(2u, r->retainCount());  // one per handler
    TDPoolManager::sharedPoolManager()->push();
    // Keeps the receiver alive past its removal, so that its count can still be read. One removal
    // takes it out of both lists: 3 counts become 1.
    r->retain();
    dispatcher.removeDelegate(r);
    EXPECT_EQ(1u, r->retainCount());
    r->release();
}

TEST(TDTouchTest, FirstPointIsTheStartAndTheNextPrevious)
{
    // The first call stores (1, 2) as both start and current point; the second, with the same ID,
    // moves it to previous, stores (5, 6) as current and leaves the start alone.
    TDTouch touch;
    touch.setTouchInfo(3, 1, 2);
    touch.setTouchInfo(3, 5, 6);
    EXPECT_TRUE(touch.getStartLocationInView().equals(TDPoint(1, 2)));
    EXPECT_TRUE(touch.getPreviousLocationInView().equals(TDPoint(1, 2)));
    EXPECT_TRUE(touch.getLocationInView().equals(TDPoint(5, 6)));
    EXPECT_EQ(3, touch.getID());
}

}  // namespace
}  // namespace tide
