#include "engine/core/TDActionManager.h"

#include <uthash.h>

#include <cstdlib>

#include "base/TDLog.h"
#include "engine/core/TDAction.h"
#include "engine/core/TDNode.h"
#include "engine/core/TDObjectArrays.h"

#undef uthash_fatal
#define uthash_fatal(msg) std::exit(-1)

namespace tide {

struct tHashElement {
    tdArray* actions;  // owned; one reference per entry
    TDObject* target;  // retained
    unsigned int actionIndex;
    TDAction* currentAction;
    bool currentActionSalvaged;
    bool paused;
    UT_hash_handle hh;
};

TDActionManager::~TDActionManager()
{
    removeAllActions();
}

tHashElement* TDActionManager::find(const TDObject* target)
{
    tHashElement* element = nullptr;
    HASH_FIND_PTR(m_pTargets, &target, element);
    return element;
}

void TDActionManager::deleteHashElement(tHashElement* element, TDAction* removedAction)
{
    // A walk over the table must not step onto an element freed under it.
    if (element == m_pNextTarget) {
        m_pNextTarget = static_cast<tHashElement*>(element->hh.next);
    }
    // Unlinked before anything is released: the destructors of its actions and of its target
    // may come back to the manager and must no longer find this element.
    HASH_DEL(m_pTargets, element);
    tdArray* actions = element->actions;
    TDObject* target = element->target;
    std::free(element);
    if (removedAction != nullptr) {
        removedAction->release();
    }
    arrayFree(actions);
    target->release();
}

void TDActionManager::actionAllocWithHashElement(tHashElement* element)
{
    if (element->actions == nullptr) {
        element->actions = arrayNew(4);
    } else if (element->actions->count == element->actions->capacity) {
        arrayDoubleCapacity(element->actions);
    }
}

void TDActionManager::removeActionAtIndex(unsigned int index, tHashElement* element)
{
    TDAction* action = static_cast<TDAction*>(element->actions->items[index]);
    if (action == element->currentAction && !element->currentActionSalvaged) {
        // Stopped during its own step: kept alive until the step returns.
        element->currentAction->retain();
        element->currentActionSalvaged = true;
    }
    // Out of the list before it is released: its destructor (or one it sets off) may come
    // back to this list, which must then be whole.
    arrayRemoveObjectAtIndex(element->actions, static_cast<int>(index), false);
    // Wraps to the largest value at 0; the update loop's increment brings it back, so the
    // action that moved into the freed place is not skipped.
    if (element->actionIndex >= index) {
        --element->actionIndex;
    }
    if (element->actions->count == 0 && m_pCurrentTarget != element) {
        // Released once the element is out of the table, still before its target.
        deleteHashElement(element, action);
        return;
    }
    if (element->actions->count == 0) {
        m_bCurrentTargetSalvaged = true;
    }
    // The element may be gone after this; it is not touched again.
    action->release();
}

void TDActionManager::addAction(TDAction* action, TDNode* target, bool paused)
{
    if (action == nullptr || target == nullptr) {
        logMessage("TDActionManager::addAction: the action (%p) and the target (%p) must not be null",
                   static_cast<void*>(action), static_cast<void*>(target));
        return;
    }
    tHashElement* element = find(target);
    if (element == nullptr) {
        element = static_cast<tHashElement*>(std::calloc(1, sizeof(tHashElement)));
        if (element == nullptr) {
            std::exit(-1);
        }
        element->paused = paused;
        target->retain();
        element->target = target;
        HASH_ADD_PTR(m_pTargets, target, element);
    }
    actionAllocWithHashElement(element);
    arrayAppendObject(element->actions, action);
    action->startWithTarget(target);
}

void TDActionManager::removeAction(TDAction* action)
{
    if (action == nullptr) {
        return;
    }
    tHashElement* element = find(action->getOriginalTarget());
    if (element == nullptr || element->actions == nullptr) {
        return;
    }
    const unsigned int index = arrayGetIndexOfObject(element->actions, action);
    if (index != kArrayNotFound) {
        removeActionAtIndex(index, element);
    }
}

void TDActionManager::removeActionByTag(int tag, TDObject* target)
{
    tHashElement* element = find(target);
    if (element == nullptr || element->actions == nullptr) {
        return;
    }
    const int count = element->actions->count;
    for (int i = 0; i < count; ++i) {
        TDAction* action = static_cast<TDAction*>(element->actions->items[i]);
        if (action->getTag() == tag && action->getOriginalTarget() == target) {
            removeActionAtIndex(static_cast<unsigned int>(i), element);
            return;
        }
    }
}

TDAction* TDActionManager::getActionByTag(int tag, TDObject* target)
{
    tHashElement* element = find(target);
    if (element == nullptr || element->actions == nullptr) {
        return nullptr;
    }
    const int count = element->actions->count;
    for (int i = 0; i < count; ++i) {
        TDAction* action = static_cast<TDAction*>(element->actions->items[i]);
        if (action->getTag() == tag) {
            return action;
        }
    }
    return nullptr;
}

unsigned int TDActionManager::numberOfRunningActionsInTarget(TDObject* target)
{
    tHashElement* element = find(target);
    if (element == nullptr || element->actions == nullptr) {
        return 0;
    }
    return static_cast<unsigned int>(element->actions->count);
}

void TDActionManager::removeAllActionsFromTarget(TDObject* target)
{
    if (target == nullptr) {
        return;
    }
    tHashElement* element = find(target);
    if (element == nullptr) {
        return;
    }
    if (element->currentAction != nullptr && !element->currentActionSalvaged &&
        arrayContainsObject(element->actions, element->currentAction)) {
        element->currentAction->retain();
        element->currentActionSalvaged = true;
    }
    if (m_pCurrentTarget == element) {
        arrayRemoveAllObjects(element->actions);
        m_bCurrentTargetSalvaged = true;
    } else {
        // Releases the actions, last to first, once the element is out of the table.
        deleteHashElement(element);
    }
}

void TDActionManager::removeAllActions()
{
    tHashElement* element = m_pTargets;
    while (element != nullptr) {
        m_pNextTarget = static_cast<tHashElement*>(element->hh.next);
        removeAllActionsFromTarget(element->target);
        element = m_pNextTarget;
    }
    m_pNextTarget = nullptr;
}

void TDActionManager::pauseTarget(TDObject* target)
{
    if (tHashElement* element = find(target)) {
        element->paused = true;
    }
}

void TDActionManager::resumeTarget(TDObject* target)
{
    if (tHashElement* element = find(target)) {
        element->paused = false;
    }
}

bool TDActionManager::isTargetPaused(TDObject* target)
{
    tHashElement* element = find(target);
    return element != nullptr && element->paused;
}

void TDActionManager::update(float dt)
{
    tHashElement* element = m_pTargets;
    while (element != nullptr) {
        m_pCurrentTarget = element;
        m_bCurrentTargetSalvaged = false;
        if (!element->paused && element->actions != nullptr) {
            for (element->actionIndex = 0; element->actionIndex < static_cast<unsigned int>(element->actions->count);
                 ++element->actionIndex) {
                element->currentAction = static_cast<TDAction*>(element->actions->items[element->actionIndex]);
                element->currentActionSalvaged = false;
                element->currentAction->step(dt);
                if (element->currentActionSalvaged) {
                    // Removed during its own step: drop the reference that kept it alive.
                    element->currentAction->release();
                } else if (element->currentAction->isDone()) {
                    TDAction* action = element->currentAction;
                    action->stop();
                    element->currentAction = nullptr;
                    // Removed from the list it was stepped in, even when it was restarted on
                    // another node meanwhile (its start target then names the other node).
                    unsigned int index = element->actionIndex;
                    if (index >= static_cast<unsigned int>(element->actions->count) ||
                        element->actions->items[index] != action) {
                        index = arrayGetIndexOfObject(element->actions, action);
                    }
                    if (index != kArrayNotFound) {
                        removeActionAtIndex(index, element);
                    }
                }
                element->currentAction = nullptr;
            }
        }
        // The successor is read only now, after this target's actions may have removed others.
        m_pNextTarget = static_cast<tHashElement*>(element->hh.next);
        const bool deleteNow = m_bCurrentTargetSalvaged && element->actions->count == 0;
        // Its turn is over: an element made while this one is deleted (which may reuse its
        // memory) must not pass for the current one.
        m_pCurrentTarget = nullptr;
        if (deleteNow) {
            // Releasing the target may end other targets' actions (from a destructor): the
            // successor then moves on past any element deleted meanwhile.
            deleteHashElement(element);
        }
        element = m_pNextTarget;
    }
    m_pNextTarget = nullptr;
    m_pCurrentTarget = nullptr;
}

}  // namespace tide
