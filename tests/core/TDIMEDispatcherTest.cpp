/*
 * Checks who receives input-method events and when a receiver may gain or lose them. Receivers ask
 * the shared dispatcher to attach or detach them, the dispatcher puts the question to the
 * receivers involved, and the answers and notifications land in a journal whose order is compared.
 * Text goes to the attached receiver, while keyboard notifications also reach one that is not
 * attached. The dispatcher outlives the tests, so a receiver has to drop out of it when destroyed.
 */
#include "engine/core/TDIMEDispatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tide {
namespace {

// A receiver whose answers are set by the test and whose calls land in a journal.
class Receiver : public TDIMEDelegate {
public:
    // The journal is borrowed and has to outlive the receiver, so the tests declare it first and
    // let it be destroyed last.
    Receiver(std::string name, std::vector<std::string>* journal) : m_name(std::move(name)), m_journal(journal) {}
    bool m_canAttach = true;
    bool m_canDetach = true;

protected:
    // The comma operator writes the journal entry first and then yields the flag, so a refusal is
    // recorded too.
    bool canAttachWithIME() override { return note("canAttach"), m_canAttach; }
    bool canDetachWithIME() override { return note("canDetach"), m_canDetach; }
    void didAttachWithIME() override { note("didAttach"); }
    void didDetachWithIME() override { note("didDetach"); }
    // The string is built from the given length and does not look for a terminator.
    void insertText(const char* text, int length) override { note("insert:" + std::string(text, length)); }
    void deleteBackward() override { note("delete"); }
    void keyboardWillShow(KeyboardNotificationInfo&) override { note("willShow"); }

private:
    void note(const std::string& what) { m_journal->push_back(m_name + "." + what); }
    std::string m_name;
    std::vector<std::string>* m_journal;
};

using Journal = std::vector<std::string>;

TEST(TDIMEDispatcherTest, AttachAsksTheReceiverAndDeliversTextOnlyToIt)
{
    Journal journal;
    Receiver a("a", &journal);
    Receiver b("b", &journal);
    TDIMEDispatcher* dispatcher = TDIMEDispatcher::sharedDispatcher();
    dispatcher->dispatchInsertText("lost", 4);  // nothing attached: dropped
    ASSERT_TRUE(a.attachWithIME());
    dispatcher->dispatchInsertText("hi", 2);
    dispatcher->dispatchInsertText("", 0);  // empty: not delivered
    dispatcher->dispatchDeleteBackward();
    EXPECT_EQ((Journal{"a.canAttach", "a.didAttach", "a.insert:hi", "a.delete"}), journal);
}

TEST(TDIMEDispatcherTest, AttachmentRulesAsATable)
{
    struct Case {
        const char* what;
        bool attachAFirst;
        bool aCanDetach;
        bool bCanAttach;
        bool attachSelf;  // attach a again instead of b
        bool expected;
        Journal expectedJournal;  // after the setup
        const char* attachedAfter;
    };
    // Both questions come before either notification: a refusal by the current receiver or the new
    // one therefore leaves the attachment as it was. Reattaching the same receiver runs the whole
    // exchange with a in both roles.
    const Case cases[] = {
        {"refusing receiver is not attached", false, true, false, false, false, {"b.canAttach"}, "none"},
        {"current refuses to detach, b is not asked", true, false, true, false, false, {"a.canDetach"}, "a"},
        {"replace the current one",
         true, true, true, false, true,
         {"a.canDetach", "b.canAttach", "a.didDetach", "b.didAttach"}, "b"},
        {"reattach the attached one",
         true, true, true, true, true,
         {"a.canDetach", "a.canAttach", "a.didDetach", "a.didAttach"}, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Journal journal;
        Receiver a("a", &journal);
        Receiver b("b", &journal);
        if (c.attachAFirst) {
            ASSERT_TRUE(a.attachWithIME());
        }
        // Drops the entries of the setup attach, so the expected journal covers just the attempt
        // under test.
        journal.clear();
        // The flags change after the setup because a refusing receiver could not have been
        // attached by it.
        a.m_canDetach = c.aCanDetach;
        b.m_canAttach = c.bCanAttach;
        bool attached = c.attachSelf ? a.attachWithIME() : b.attachWithIME();
        EXPECT_EQ(c.expected, attached);
        EXPECT_EQ(c.expectedJournal, journal);
        TDIMEDelegate* now = TDIMEDispatcher::sharedDispatcher()->attachedDelegate();
        // The attached delegate is identified by address; anything other than a or b reads as
        // "none".
        EXPECT_EQ(std::string(c.attachedAfter), now == &a ? "a" : now == &b ? "b" : "none");
    }
}

TEST(TDIMEDispatcherTest, DetachNeedsTheAttachedReceiversConsent)
{
    Journal journal;
    Receiver a("a", &journal);
    Receiver b("b", &journal);
    ASSERT_TRUE(a.attachWithIME());
    // b is not the attached receiver, so its request fails even though its own m_canDetach is
    // true.
    EXPECT_FALSE(b.detachWithIME());
    a.m_canDetach = false;
    EXPECT_FALSE(a.detachWithIME());
    a.m_canDetach = true;
    EXPECT_TRUE(a.detachWithIME());
    EXPECT_EQ(nullptr, TDIMEDispatcher::sharedDispatcher()->attachedDelegate());
}

TEST(TDIMEDispatcherTest, KeyboardNotificationsReachEveryReceiver)
{
    Journal journal;
    Receiver a("a", &journal);
    Receiver b("b", &journal);
    ASSERT_TRUE(b.attachWithIME());
    journal.clear();
    KeyboardNotificationInfo info;
    TDIMEDispatcher::sharedDispatcher()->dispatchKeyboardWillShow(info);
    // b is the attached one, yet a is told as well and comes first, in the order of construction.
    EXPECT_EQ((Journal{"a.willShow", "b.willShow"}), journal);
}

TEST(TDIMEDispatcherTest, DestroyingTheAttachedReceiverDetachesSilently)
{
    Journal journal;
    auto receiver = std::make_unique<Receiver>("a", &journal);
    ASSERT_TRUE(receiver->attachWithIME());
    journal.clear();
    // No question or farewell is expected: once the base destructor runs, the overrides in
    // Receiver can no longer be called.
    receiver.reset();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(nullptr, TDIMEDispatcher::sharedDispatcher()->attachedDelegate());
    // A pointer left behind in the dispatcher would be used here after its object is gone.
    TDIMEDispatcher::sharedDispatcher()->dispatchInsertText("x", 1);
}

}  // namespace
}  // namespace tide
