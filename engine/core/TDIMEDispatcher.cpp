/*
 * Routes keyboard input to text receivers. Constructing a receiver registers it and destroying it
 * unregisters it; between the two it may ask to become the attached one, which alone gets typed
 * text and deletions. Attaching and detaching first ask the receivers' can... hooks, then change
 * m_attached, then call the did... hooks. The dispatcher borrows its receivers and uses no
 * locking, so calls must not overlap across threads.
 */
#include "engine/core/TDIMEDispatcher.h"

#include <algorithm>

namespace tide {

TDIMEDelegate::TDIMEDelegate()
{
    TDIMEDispatcher::sharedDispatcher()->addDelegate(this);
}

// The derived part is already gone here, so its overrides can no longer run; removal only drops
// pointers and calls no hook.
TDIMEDelegate::~TDIMEDelegate()
{
    TDIMEDispatcher::sharedDispatcher()->removeDelegate(this);
}

bool TDIMEDelegate::attachWithIME()
{
    return TDIMEDispatcher::sharedDispatcher()->attachDelegateWithIME(this);
}

bool TDIMEDelegate::detachWithIME()
{
    return TDIMEDispatcher::sharedDispatcher()->detachDelegateWithIME(this);
}

TDIMEDispatcher* TDIMEDispatcher::sharedDispatcher()
{
    // Lives until the process exits: receivers may unregister from static destructors.
    static TDIMEDispatcher* instance = new TDIMEDispatcher();
    return instance;
}

bool TDIMEDispatcher::isRegistered(const TDIMEDelegate* delegate) const
{
    return std::find(m_delegates.begin(), m_delegates.end(), delegate) != m_delegates.end();
}

void TDIMEDispatcher::addDelegate(TDIMEDelegate* delegate)
{
    if (delegate != nullptr && !isRegistered(delegate)) {
        m_delegates.push_back(delegate);
    }
}

void TDIMEDispatcher::removeDelegate(TDIMEDelegate* delegate)
{
    if (delegate == nullptr || !isRegistered(delegate)) {
        return;
    }
    // Cleared without didDetachWithIME, so a receiver that needs cleanup on detaching must do it
    // in its own destructor.
    if (m_attached == delegate) {
        m_attached = nullptr;
    }
    m_delegates.erase(std::find(m_delegates.begin(), m_delegates.end(), delegate));
}

bool TDIMEDispatcher::attachDelegateWithIME(TDIMEDelegate* delegate)
{
    if (delegate == nullptr || !isRegistered(delegate)) {
        return false;
    }
    if (m_attached != nullptr) {
        TDIMEDelegate* previous = m_attached;
        // Both receivers are asked before anything changes, so a refusal by either leaves the
        // previous one attached.
        if (!previous->canDetachWithIME() || !delegate->canAttachWithIME()) {
            return false;
        }
        // During didDetachWithIME nobody is attached, and the new receiver is already attached
        // when its didAttachWithIME runs. Attaching the current receiver again takes this path
        // too, so it gets both calls.
        m_attached = nullptr;
        previous->didDetachWithIME();
        m_attached = delegate;
        delegate->didAttachWithIME();
        return true;
    }
    if (!delegate->canAttachWithIME()) {
        return false;
    }
    m_attached = delegate;
    delegate->didAttachWithIME();
    return true;
}

bool TDIMEDispatcher::detachDelegateWithIME(TDIMEDelegate* delegate)
{
    // Only the attached receiver can be detached; a request from another one fails and leaves the
    // attachment as it is.
    if (delegate == nullptr || delegate != m_attached || !delegate->canDetachWithIME()) {
        return false;
    }
    m_attached = nullptr;
    delegate->didDetachWithIME();
    return true;
}

void TDIMEDispatcher::dispatchInsertText(const char* text, int length)
{
    // Text that arrives while nobody is attached is dropped, not queued.
    if (text != nullptr && length > 0 && m_attached != nullptr) {
        m_attached->insertText(text, length);
    }
}

void TDIMEDispatcher::dispatchDeleteBackward()
{
    if (m_attached != nullptr) {
        m_attached->deleteBackward();
    }
}

// A receiver registered during the walk is not in the copy and hears only later notifications.
// With A, B and C registered, if A's callback destroys B, the check skips B and C is still called.
template <typename Call>
void TDIMEDispatcher::forEachDelegate(Call call)
{
    // A copy, so a receiver that registers or unregisters in its callback cannot break the walk;
    // one that left meanwhile is skipped.
    std::vector<TDIMEDelegate*> delegates = m_delegates;
    for (TDIMEDelegate* delegate : delegates) {
        if (isRegistered(delegate)) {
            call(delegate);
        }
    }
}

// The receivers get the same info object by reference in registration order, so a change made by
// one is seen by those after it.
void TDIMEDispatcher::dispatchKeyboardWillShow(KeyboardNotificationInfo& info)
{
    forEachDelegate([&](TDIMEDelegate* delegate) { delegate->keyboardWillShow(info); });
}

void TDIMEDispatcher::dispatchKeyboardDidShow(KeyboardNotificationInfo& info)
{
    forEachDelegate([&](TDIMEDelegate* delegate) { delegate->keyboardDidShow(info); });
}

void TDIMEDispatcher::dispatchKeyboardWillHide(KeyboardNotificationInfo& info)
{
    forEachDelegate([&](TDIMEDelegate* delegate) { delegate->keyboardWillHide(info); });
}

void TDIMEDispatcher::dispatchKeyboardDidHide(KeyboardNotificationInfo& info)
{
    forEachDelegate([&](TDIMEDelegate* delegate) { delegate->keyboardDidHide(info); });
}

}  // namespace tide
