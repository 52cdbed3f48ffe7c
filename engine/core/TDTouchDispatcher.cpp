/*
 * Routes each set of touches first to targeted receivers, one touch at a time, then hands what
 * they did not swallow to standard receivers as a set. Handlers sit in two arrays kept in priority
 * order. While touches runs, m_bLocked makes additions and removals wait in queues that it works
 * off at the end, removals before additions; priority changes are not queued. An optional policy
 * replaces the priorities targeted receivers ask for, and isLive drops node receivers found off
 * the running scene. init has to run before anything is registered, since it creates the arrays.
 */
#include "engine/core/TDTouchDispatcher.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <typeinfo>

#include "base/TDLog.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDNode.h"
#include "engine/core/TDScene.h"
#include "engine/core/TDSet.h"
#include "engine/core/TDTouchHandler.h"

namespace tide {

namespace {

std::string classNameOf(const TDNode& node)
{
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, or null on failure; the name is copied into the
    // string before the free, and free accepts null.
    char* demangled = abi::__cxa_demangle(typeid(node).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : typeid(node).name();
    std::free(demangled);
    return name;
}

// Whether the node runs in the tree the director shows. While a transition runs, or before any
// scene does, running is all that can be asked: the transition holds the scenes it shows.
bool isOnRunningScene(TDNode* node)
{
    if (!node->isRunning()) {
        return false;
    }
    TDDirector* director = TDDirector::peekSharedDirector();
    TDScene* running = director != nullptr ? director->getRunningScene() : nullptr;
    if (running == nullptr || running->isTransitionScene()) {
        return true;
    }
    // Running is not enough here: the topmost ancestor tells whether the node hangs under the
    // scene on show or under another root.
    TDNode* root = node;
    while (root->getParent() != nullptr) {
        root = root->getParent();
    }
    return root == running;
}

}  // namespace

TDTouchDispatcher::~TDTouchDispatcher()
{
    safeRelease(m_pTargetedHandlers);
    safeRelease(m_pStandardHandlers);
    safeRelease(m_pHandlersToAdd);
    valueArrayFree(m_pHandlersToRemove);
}

bool TDTouchDispatcher::init()
{
    m_pTargetedHandlers = new TDArray();
    m_pTargetedHandlers->initWithCapacity(8);
    m_pStandardHandlers = new TDArray();
    m_pStandardHandlers->initWithCapacity(4);
    m_pHandlersToAdd = new TDArray();
    m_pHandlersToAdd->initWithCapacity(8);
    m_pHandlersToRemove = valueArrayNew(8);
    m_bLocked = m_bToAdd = m_bToRemove = m_bToQuit = false;
    m_bDispatchEvents = true;
    return true;
}

void TDTouchDispatcher::forceAddHandler(TDTouchHandler* handler, TDArray* array)
{
    // Among equals the newest goes first, unless the policy orders them.
    const bool targeted = array == m_pTargetedHandlers && m_pPriorityPolicy != nullptr;
    // The index counts the handlers to be served before the new one. Adding priority 0 to -1, 0,
    // 0, 5 without a policy passes only the -1, so the handler goes to index 1, ahead of the older
    // zeros.
    unsigned int index = 0;
    for (TDObject* object : *array) {
        auto* existing = static_cast<TDTouchHandler*>(object);
        // A delegate appears at most once per array; a second registration is ignored and the
        // first keeps its priority. The loop does not stop once the place is found, because this
        // check needs the whole array.
        if (existing->getDelegate() == handler->getDelegate()) {
            return;
        }
        if (existing->getPriority() < handler->getPriority() ||
            (targeted && existing->getPriority() == handler->getPriority() &&
             m_pPriorityPolicy->offeredFirst(existing->getDelegate(), handler->getDelegate()))) {
            ++index;
        }
    }
    array->insertObject(handler, index);
}

void TDTouchDispatcher::addHandler(TDTouchHandler* handler, TDTouchDelegate* delegate, TDArray* array)
{
    if (handler == nullptr) {
        return;
    }
    if (!m_bLocked) {
        forceAddHandler(handler, array);
        return;
    }
    if (valueArrayContainsValue(m_pHandlersToRemove, delegate)) {
        // Re-added during the dispatch that removed it: it keeps its old handler.
        valueArrayRemoveValue(m_pHandlersToRemove, delegate);
        return;
    }
    m_pHandlersToAdd->addObject(handler);
    m_bToAdd = true;
}

void TDTouchDispatcher::addTargetedDelegate(TDTouchDelegate* delegate, int priority, bool swallowsTouches)
{
    TDTargetedTouchHandler* handler = TDTargetedTouchHandler::handlerWithDelegate(delegate, priority, swallowsTouches);
    if (handler != nullptr) {
        // Set before the handler is placed, because forceAddHandler sorts by the served priority,
        // not the asked one.
        handler->setPriority(servedPriority(handler));
    }
    addHandler(handler, delegate, m_pTargetedHandlers);
}

void TDTouchDispatcher::addStandardDelegate(TDTouchDelegate* delegate, int priority)
{
    addHandler(TDStandardTouchHandler::handlerWithDelegate(delegate, priority), delegate, m_pStandardHandlers);
}

void TDTouchDispatcher::forceRemoveDelegate(TDTouchDelegate* delegate)
{
    for (TDArray* array : {m_pStandardHandlers, m_pTargetedHandlers}) {
        TDTouchHandler* handler = findHandler(array, delegate);
        if (handler != nullptr) {
            array->removeObject(handler);
        }
    }
}

void TDTouchDispatcher::removeDelegate(TDTouchDelegate* delegate)
{
    if (delegate == nullptr) {
        return;
    }
    if (!m_bLocked) {
        forceRemoveDelegate(delegate);
        return;
    }
    TDTouchHandler* pending = findHandler(m_pHandlersToAdd, delegate);
    if (pending != nullptr) {
        m_pHandlersToAdd->removeObject(pending);
        return;
    }
    // Only the pointer is queued. The handler stays in its array until the dispatch ends, so the
    // delegate may still be called in this dispatch.
    valueArrayAppendValue(m_pHandlersToRemove, delegate);
    m_bToRemove = true;
}

void TDTouchDispatcher::forceRemoveAllDelegates()
{
    m_pStandardHandlers->removeAllObjects();
    m_pTargetedHandlers->removeAllObjects();
}

void TDTouchDispatcher::removeAllDelegates()
{
    if (m_bLocked) {
        // The flag is acted on after the queued additions, so receivers registered during the same
        // dispatch are removed too.
        m_bToQuit = true;
        return;
    }
    forceRemoveAllDelegates();
}

TDTouchHandler* TDTouchDispatcher::findHandler(TDArray* array, TDTouchDelegate* delegate)
{
    for (TDObject* object : *array) {
        auto* handler = static_cast<TDTouchHandler*>(object);
        if (handler->getDelegate() == delegate) {
            return handler;
        }
    }
    return nullptr;
}

TDTouchHandler* TDTouchDispatcher::findHandler(TDTouchDelegate* delegate)
{
    TDTouchHandler* handler = findHandler(m_pTargetedHandlers, delegate);
    return handler != nullptr ? handler : findHandler(m_pStandardHandlers, delegate);
}

void TDTouchDispatcher::rearrangeHandlers(TDArray* array)
{
    // Stable: receivers of equal priority the policy leaves unordered stay newest first.
    TouchPriorityPolicy* policy = array == m_pTargetedHandlers ? m_pPriorityPolicy : nullptr;
    // The comparison matches the test in forceAddHandler, so sorting and inserting agree on the
    // order.
    std::stable_sort(array->begin(), array->end(), [policy](TDObject* a, TDObject* b) {
        auto* first = static_cast<TDTouchHandler*>(a);
        auto* second = static_cast<TDTouchHandler*>(b);
        if (first->getPriority() != second->getPriority()) {
            return first->getPriority() < second->getPriority();
        }
        return policy != nullptr && policy->offeredFirst(first->getDelegate(), second->getDelegate());
    });
}

int TDTouchDispatcher::servedPriority(TDTargetedTouchHandler* handler) const
{
    if (m_pPriorityPolicy == nullptr) {
        return handler->getAskedPriority();
    }
    return m_pPriorityPolicy->priorityFor(handler->getDelegate(), handler->getAskedPriority(),
                                          handler->isSwallowsTouches());
}

void TDTouchDispatcher::setPriority(int priority, TDTouchDelegate* delegate)
{
    TDTouchHandler* handler = findHandler(delegate);
    if (handler == nullptr) {
        return;
    }
    // Recorded even when the served priority stays the same, so a later reapplyPriorityPolicy asks
    // with the new value.
    handler->setAskedPriority(priority);
    auto* targeted = dynamic_cast<TDTargetedTouchHandler*>(handler);
    const int served = targeted != nullptr ? servedPriority(targeted) : priority;
    if (handler->getPriority() == served) {
        return;
    }
    handler->setPriority(served);
    rearrangeHandlers(m_pTargetedHandlers);
    rearrangeHandlers(m_pStandardHandlers);
}

void TDTouchDispatcher::setPriorityPolicy(TouchPriorityPolicy* policy)
{
    m_pPriorityPolicy = policy;
    reapplyPriorityPolicy();
}

void TDTouchDispatcher::reapplyPriorityPolicy()
{
    // Queued handlers got their priority when they were registered, so the policy is asked about
    // them again too. The queue mixes both kinds, and the cast leaves standard handlers as they
    // are.
    for (TDArray* array : {m_pTargetedHandlers, m_pHandlersToAdd}) {
        for (TDObject* object : *array) {
            if (auto* handler = dynamic_cast<TDTargetedTouchHandler*>(object)) {
                handler->setPriority(servedPriority(handler));
            }
        }
    }
    // Also the policy's order among equals, which may have changed with what it decides by.
    rearrangeHandlers(m_pTargetedHandlers);
}

bool TDTouchDispatcher::isLive(TDTouchHandler* handler)
{
    TDTouchDelegate* delegate = handler->getDelegate();
    auto* node = dynamic_cast<TDNode*>(delegate);
    if (node == nullptr) {
        return true;
    }
    // Tested before the removal queue below: dropping a delegate also queues its removal, and
    // queued delegates otherwise count as live. It also holds if the delegate registers again in
    // this dispatch, which takes it off that queue.
    if (std::find(m_dropped.begin(), m_dropped.end(), delegate) != m_dropped.end()) {
        return false;
    }
    if (isOnRunningScene(node) || valueArrayContainsValue(m_pHandlersToRemove, delegate)) {
        return true;
    }
    logMessage("TDTouchDispatcher: dropped the touch handler of a %s (%p), which is not on the running scene",
               classNameOf(*node).c_str(), static_cast<void*>(node));
    m_dropped.push_back(delegate);
    // Only ever asked during a dispatch: the removal waits for its end.
    if (TDTouchHandler* pending = findHandler(m_pHandlersToAdd, delegate)) {
        // Removals run before additions at the end of the dispatch, so a waiting registration
        // would put the dropped receiver straight back.
        m_pHandlersToAdd->removeObject(pending);
    }
    valueArrayAppendValue(m_pHandlersToRemove, delegate);
    m_bToRemove = true;
    return false;
}

void TDTouchDispatcher::dispatchTargeted(TDSet* touches, TDSet* mutableTouches, TDEvent* event, unsigned int phase)
{
    // Walk a retained snapshot: a priority change re-sorts the live array in place, and
    // the snapshot keeps every handler of this walk alive and in bounds.
    TDArray* handlers = TDArray::createWithCapacity(m_pTargetedHandlers->count());
    handlers->addObjectsFromArray(m_pTargetedHandlers);
    for (TDObject* touchObject : *touches) {
        auto* touch = static_cast<TDTouch*>(touchObject);
        for (TDObject* object : *handlers) {
            auto* handler = static_cast<TDTargetedTouchHandler*>(object);
            TDTouchDelegate* delegate = handler->getDelegate();
            bool claimed = false;
            if (phase == kTouchPhaseBegan) {
                // The policy is asked only as a touch begins; later phases go by the claims, so a
                // receiver that is no longer offered touches still gets the end of one it holds.
                if (!isLive(handler) || (m_pPriorityPolicy != nullptr && !m_pPriorityPolicy->offersTouches(delegate))) {
                    continue;
                }
                claimed = delegate->tdTouchBegan(touch, event);
                if (claimed) {
                    // The claimed set routes the later phases: a handler sees a touch move, end or
                    // cancel only if it answered true here. Claiming without swallowing lets later
                    // handlers claim the same touch.
                    handler->getClaimedTouches()->addObject(touch);
                }
            } else if (handler->getClaimedTouches()->containsObject(touch)) {
                // A dropped handler leaves claimed false, so the touch goes on to the next
                // handlers and is not swallowed on its behalf.
                if (!isLive(handler)) {
                    continue;
                }
                claimed = true;
                if (phase == kTouchPhaseMoved) {
                    delegate->tdTouchMoved(touch, event);
                } else if (phase == kTouchPhaseEnded) {
                    delegate->tdTouchEnded(touch, event);
                    handler->getClaimedTouches()->removeObject(touch);
                } else {
                    delegate->tdTouchCancelled(touch, event);
                    handler->getClaimedTouches()->removeObject(touch);
                }
            }
            // With a swallowing handler at priority -1 and another at 0, a touch claimed by the
            // first stops here: the second is not offered it and so cannot claim its later phases.
            if (claimed && handler->isSwallowsTouches()) {
                // Removing from the copy leaves the set being iterated untouched. Without a copy
                // there is no standard handler to hide the touch from.
                if (mutableTouches != touches) {
                    mutableTouches->removeObject(touch);
                }
                break;
            }
        }
    }
}

void TDTouchDispatcher::touches(TDSet* touches, TDEvent* event, unsigned int phase)
{
    m_bLocked = true;
    // Callbacks may drop the last outside reference to the touches or to the dispatcher.
    retain();
    touches->retain();
    unsigned int targetedCount = m_pTargetedHandlers->count();
    unsigned int standardCount = m_pStandardHandlers->count();
    // Both counts are taken before any callback runs. A copy is made only when targeted handlers
    // could remove touches that standard handlers would otherwise receive; it is owned here and
    // released below.
    TDSet* mutableTouches = (targetedCount > 0 && standardCount > 0) ? touches->copy() : touches;

    if (targetedCount > 0) {
        dispatchTargeted(touches, mutableTouches, event, phase);
    }

    if (standardCount > 0 && mutableTouches->count() > 0) {
        TDArray* handlers = TDArray::createWithCapacity(m_pStandardHandlers->count());
        handlers->addObjectsFromArray(m_pStandardHandlers);
        for (TDObject* object : *handlers) {
            auto* handler = static_cast<TDTouchHandler*>(object);
            if (!isLive(handler)) {
                continue;
            }
            TDTouchDelegate* delegate = handler->getDelegate();
            switch (phase) {
                case kTouchPhaseBegan: delegate->tdTouchesBegan(mutableTouches, event); break;
                case kTouchPhaseMoved: delegate->tdTouchesMoved(mutableTouches, event); break;
                case kTouchPhaseEnded: delegate->tdTouchesEnded(mutableTouches, event); break;
                default: delegate->tdTouchesCancelled(mutableTouches, event); break;
            }
        }
    }

    if (mutableTouches != touches) {
        mutableTouches->release();
    }
    touches->release();
    m_bLocked = false;

    m_dropped.clear();
    if (m_bToRemove) {
        m_bToRemove = false;
        for (int i = 0; i < m_pHandlersToRemove->count; ++i) {
            // The pointer was stored as a TDTouchDelegate*, so it is cast back to that same type;
            // with multiple inheritance, going from void* to another base could give a wrong
            // address.
            forceRemoveDelegate(static_cast<TDTouchDelegate*>(m_pHandlersToRemove->items[i]));
        }
        valueArrayRemoveAllValues(m_pHandlersToRemove);
    }
    if (m_bToAdd) {
        m_bToAdd = false;
        // A delegate queued twice for one array ends up registered once, from the first entry, as
        // forceAddHandler ignores the later one.
        for (TDObject* object : *m_pHandlersToAdd) {
            auto* handler = static_cast<TDTouchHandler*>(object);
            if (dynamic_cast<TDTargetedTouchHandler*>(handler) != nullptr) {
                forceAddHandler(handler, m_pTargetedHandlers);
            } else {
                forceAddHandler(handler, m_pStandardHandlers);
            }
        }
        m_pHandlersToAdd->removeAllObjects();
    }
    if (m_bToQuit) {
        m_bToQuit = false;
        forceRemoveAllDelegates();
    }
    // Pairs with the retain at the top. It may delete the dispatcher, so no member can be used
    // after it.
    release();
}

// The switch is read only on entry, so turning it off in a callback does not cut short the
// dispatch under way. The explicit this is needed because the parameter hides the method of the
// same name.
void TDTouchDispatcher::touchesBegan(TDSet* touches, TDEvent* event)
{
    if (m_bDispatchEvents) {
        this->touches(touches, event, kTouchPhaseBegan);
    }
}

void TDTouchDispatcher::touchesMoved(TDSet* touches, TDEvent* event)
{
    if (m_bDispatchEvents) {
        this->touches(touches, event, kTouchPhaseMoved);
    }
}

void TDTouchDispatcher::touchesEnded(TDSet* touches, TDEvent* event)
{
    if (m_bDispatchEvents) {
        this->touches(touches, event, kTouchPhaseEnded);
    }
}

void TDTouchDispatcher::touchesCancelled(TDSet* touches, TDEvent* event)
{
    if (m_bDispatchEvents) {
        this->touches(touches, event, kTouchPhaseCancelled);
    }
}

}  // namespace tide
