/*
 * Checks how the shared notification center matches observers to posts and in what order it calls
 * them. The tests register listeners through observe, post by name, and read calls, the vector to
 * which every callback appends the listener and the argument it received. A listener may also run
 * a hook inside its callback, which is how registrations get changed while a post is under way.
 */
#include "engine/core/TDNotificationCenter.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/support/PooledTest.h"
#include "tests/support/SingletonResets.h"

namespace tide {
namespace {

TIDE_TEST_RESET(notificationCenter)
{
    TDNotificationCenter::purgeNotificationCenter();
}

// Records every call it receives; can run an extra action from inside its callback.
class Listener : public TDObject {
public:
    explicit Listener(std::vector<std::pair<Listener*, TDObject*>>* calls) : m_calls(calls) {}
    void onChange(TDObject* object)
    {
        // Recorded before the hook runs, so whatever the hook removes or releases, the entry for
        // this call is already in place.
        m_calls->emplace_back(this, object);
        if (m_duringCall) {
            m_duringCall();
        }
    }
    std::function<void()> m_duringCall;

private:
    std::vector<std::pair<Listener*, TDObject*>>* m_calls;
};

class TDNotificationCenterTest : public test::PooledTest {
protected:
    TDNotificationCenter* center() { return TDNotificationCenter::sharedNotificationCenter(); }
    void observe(Listener* listener, const char* name, TDObject* filter = nullptr)
    {
        center()->addObserver(listener, callfuncO_selector(Listener::onChange), name, filter);
    }
    std::vector<std::pair<Listener*, TDObject*>> calls;
    // The listeners keep a pointer to calls, so calls must stay declared above them: members are
    // built in declaration order and destroyed in reverse.
    Listener a{&calls};
    Listener b{&calls};
};

TEST_F(TDNotificationCenterTest, SameTargetAndNameRegistersOnce)
{
    observe(&a, "cards_value_change");
    // The repeat adds nothing, so one post makes one call and the single removeObserver below is
    // enough to silence the listener.
    observe(&a, "cards_value_change");
    center()->postNotification("cards_value_change");
    EXPECT_EQ(1u, calls.size());
    center()->removeObserver(&a, "cards_value_change");
    center()->postNotification("cards_value_change");
    EXPECT_EQ(1u, calls.size());
}

TEST_F(TDNotificationCenterTest, RemovingOneNameKeepsTheOthersAndUnknownNamesDoNothing)
{
    observe(&a, "items_value_change");
    observe(&a, "cards_value_change");
    center()->removeObserver(&a, "items_value_change");
    center()->postNotification("items_value_change");
    center()->postNotification("nobody_listens");
    EXPECT_TRUE(calls.empty());
    center()->postNotification("cards_value_change");
    EXPECT_EQ(1u, calls.size());
}

TEST_F(TDNotificationCenterTest, ObjectFilterSelectsAndDefaultsTheArgument)
{
    TDObject filterA;
    TDObject other;
    observe(&a, "n", &filterA);
    center()->postNotification("n", &filterA);
    center()->postNotification("n", &other);
    // A post without an object still reaches a filtered observer, which is then handed its own
    // filter. Of the three posts only the one carrying other is rejected, hence two calls.
    center()->postNotification("n", nullptr);
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(&filterA, calls[0].second);
    EXPECT_EQ(&filterA, calls[1].second);
}

TEST_F(TDNotificationCenterTest, CallsFollowRegistrationOrder)
{
    // b goes first although a is declared first, so the expected order can only come from
    // registration.
    observe(&b, "n");
    observe(&a, "n");
    center()->postNotification("n");
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(&b, calls[0].first);
    EXPECT_EQ(&a, calls[1].first);
}

TEST_F(TDNotificationCenterTest, ChangesDuringAPostApplyFromTheNextPost)
{
    // a removes itself and adds b: b waits for the next post, a is not called again.
    observe(&a, "n");
    a.m_duringCall = [&] {
        center()->removeObserver(&a, "n");
        observe(&b, "n");
    };
    center()->postNotification("n");
    ASSERT_EQ(1u, calls.size());
    center()->postNotification("n");
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(&b, calls[1].first);
}

TEST_F(TDNotificationCenterTest, AnObserverRemovedByAnotherDuringAPostIsNotCalled)
{
    auto* doomed = new Listener(&calls);
    observe(&a, "n");
    observe(doomed, "n");
    a.m_duringCall = [&] {
        center()->removeObserver(doomed, "n");
        // Gives up the test's own reference while the post is still running, so nothing below may
        // touch doomed.
        doomed->release();
    };
    center()->postNotification("n");
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(&a, calls[0].first);
}

TEST_F(TDNotificationCenterTest, PurgeForgetsEveryObserver)
{
    observe(&a, "n");
    TDNotificationCenter::purgeNotificationCenter();
    // The accessor is called again after the purge and has to return a usable center.
    center()->postNotification("n");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(0u, center()->observerCount());
}

}  // namespace
}  // namespace tide
