/*
 * Runs per-frame updates and interval timers for targets it retains. Updates sit in three lists
 * split by the sign of their priority, with a hash from target to list entry; timers hang off a
 * second hash holding one entry per target. The frame step walks the negative, zero and positive
 * lists, then the timers, and finally frees the updates marked for deletion. Callbacks may
 * unschedule what is running, so during the step updates are only marked, while a running timer
 * and the current target's entry are kept until the loop is done with them.
 */
#include "engine/core/TDScheduler.h"

#include <uthash.h>
#include <utlist.h>

#include "base/TDLog.h"
#include "engine/core/TDObjectArrays.h"

namespace tide {

// Node of one of the three update lists. The utlist macros link it through the fields named prev
// and next.
struct tListEntry {
    tListEntry* prev;
    tListEntry* next;
    TDObject* target;  // borrowed; the update hash entry holds the reference
    int priority;
    bool paused;
    // Set when the target is unscheduled during the frame step. The entry is then skipped, and the
    // closing sweep frees it unless it is scheduled again first.
    bool markedForDeletion;
};

struct tHashUpdateEntry {
    // Address of the scheduler's head pointer for the list holding the entry, so that deleting the
    // first entry can move the head.
    tListEntry** list;
    tListEntry* entry;
    TDObject* target;  // retained
    UT_hash_handle hh;
};

struct tHashTimerEntry {
    tdArray* timers;   // owns one reference per timer
    TDObject* target;  // retained
    // Loop position within the frame step; unscheduleSelector moves it back when a timer at or
    // before it is removed.
    int timerIndex;
    TDTimer* currentTimer;
    // Set when the current timer is unscheduled during its own step and gets an extra reference,
    // which update releases after the step returns.
    bool currentTimerSalvaged;
    bool paused;
    UT_hash_handle hh;
};

namespace {

// A new update-list entry, not yet linked; the caller links it and indexes it.
tListEntry* newListEntry(TDObject* target, int priority, bool paused)
{
    tListEntry* entry = static_cast<tListEntry*>(calloc(1, sizeof(tListEntry)));
    entry->target = target;
    entry->priority = priority;
    entry->paused = paused;
    entry->markedForDeletion = false;
    return entry;
}

}  // namespace

// ---- TDTimer ----

TDTimer* TDTimer::create(TDScheduler* owner, TDObject* target, SEL_SCHEDULE selector, float interval,
                         unsigned int repeat, float delay)
{
    TDTimer* timer = new TDTimer();
    timer->m_pScheduler = owner;
    timer->m_pTarget = target;
    timer->m_pfnSelector = selector;
    timer->m_fElapsed = -1.0f;
    timer->m_fInterval = interval;
    timer->m_fDelay = delay;
    timer->m_bUseDelay = delay > 0.0f;
    timer->m_uRepeat = repeat;
    timer->m_bRunForever = repeat == kRepeatForever;
    return timer;
}

void TDTimer::update(float dt)
{
    // The -1 marker means the clock has not started: this call ignores dt, so the frame that first
    // reaches the timer does not count towards its interval.
    if (m_fElapsed == -1.0f) {
        m_fElapsed = 0.0f;
        m_uTimesExecuted = 0;
        return;
    }
    m_fElapsed += dt;
    if (m_bRunForever && !m_bUseDelay) {
        // With an interval of 0.6 and steps of 0.25, the selector fires on the third step with
        // 0.75, and the extra 0.15 is dropped. An interval of 0 fires on each step.
        if (m_fElapsed >= m_fInterval) {
            (m_pTarget->*m_pfnSelector)(m_fElapsed);
            m_fElapsed = 0.0f;
        }
        return;
    }
    if (m_bUseDelay) {
        if (m_fElapsed >= m_fDelay) {
            (m_pTarget->*m_pfnSelector)(m_fElapsed);
            // Time beyond the delay counts towards the next interval: a delay of 2 reached at 2.25
            // leaves 0.25.
            m_fElapsed -= m_fDelay;
            ++m_uTimesExecuted;
            m_bUseDelay = false;
        }
    } else if (m_fElapsed >= m_fInterval) {
        (m_pTarget->*m_pfnSelector)(m_fElapsed);
        m_fElapsed = 0.0f;
        ++m_uTimesExecuted;
    }
    // The first firing is not a repeat, so a repeat of 0 fires once and 2 fires three times. The
    // unscheduling happens inside this timer's own step, which is why the scheduler holds an extra
    // reference to it.
    if (!m_bRunForever && m_uTimesExecuted > m_uRepeat) {
        m_pScheduler->unscheduleSelector(m_pfnSelector, m_pTarget);
    }
}

// ---- TDScheduler ----

TDScheduler::TDScheduler() = default;

TDScheduler::~TDScheduler()
{
    unscheduleAll();
}

void TDScheduler::scheduleSelector(SEL_SCHEDULE selector, TDObject* target, float interval, bool paused)
{
    scheduleSelector(selector, target, interval, kRepeatForever, 0.0f, paused);
}

void TDScheduler::scheduleSelector(SEL_SCHEDULE selector, TDObject* target, float interval, unsigned int repeat,
                                   float delay, bool paused)
{
    if (selector == nullptr || target == nullptr) {
        logMessage("TDScheduler::scheduleSelector: needs a selector and a target (target %p)",
                   static_cast<void*>(target));
        return;
    }
    tHashTimerEntry* element = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &target, element);
    if (element == nullptr) {
        element = static_cast<tHashTimerEntry*>(calloc(1, sizeof(tHashTimerEntry)));
        element->target = target;
        target->retain();
        // The hash key is the target field itself, so it has to be set before the entry is added.
        HASH_ADD_PTR(m_pHashForTimers, target, element);
        element->paused = paused;
    }
    if (element->timers == nullptr) {
        element->timers = arrayNew(10);
    } else {
        for (int i = 0; i < element->timers->count; ++i) {
            TDTimer* timer = static_cast<TDTimer*>(element->timers->items[i]);
            if (timer->getSelector() == selector) {
                // The existing timer keeps its elapsed time, delay and repeat count; the new
                // values for those are ignored.
                timer->setInterval(interval);
                return;
            }
        }
        arrayEnsureExtraCapacity(element->timers, 1);
    }
    TDTimer* timer = TDTimer::create(this, target, selector, interval, repeat, delay);
    arrayAppendObject(element->timers, timer);
    // Drops the creation reference, leaving the array as the timer's owner.
    timer->release();
}

void TDScheduler::unscheduleSelector(SEL_SCHEDULE selector, TDObject* target)
{
    if (target == nullptr || selector == nullptr) {
        return;
    }
    tHashTimerEntry* element = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &target, element);
    if (element == nullptr || element->timers == nullptr) {
        return;
    }
    for (int i = 0; i < element->timers->count; ++i) {
        TDTimer* timer = static_cast<TDTimer*>(element->timers->items[i]);
        if (timer->getSelector() != selector) {
            continue;
        }
        if (timer == element->currentTimer && !element->currentTimerSalvaged) {
            // The timer is inside its own step: keep it alive until the step returns.
            element->currentTimer->retain();
            element->currentTimerSalvaged = true;
        }
        arrayRemoveObjectAtIndex(element->timers, i, true);
        // Later timers shift down by one. If the timer at index 1 of three removes itself, the
        // index drops to 0 and the loop's increment brings it back to 1, where the third timer now
        // is.
        if (element->timerIndex >= i) {
            --element->timerIndex;
        }
        if (element->timers->count == 0) {
            // The frame step still reads this entry's timer count and next link, so it is only
            // flagged here and update removes it.
            if (m_pCurrentTarget == element) {
                m_bCurrentTargetSalvaged = true;
            } else {
                removeHashElement(element);
            }
        }
        return;
    }
}

// Frees the timers and the entry, then gives up the target. During the frame step it must not be
// given the current entry before its timer loop has ended and its next link has been read.
void TDScheduler::removeHashElement(tHashTimerEntry* element)
{
    arrayFree(element->timers);
    TDObject* target = element->target;
    HASH_DEL(m_pHashForTimers, element);
    free(element);
    // Released last: the target's destructor may reach back into the scheduler.
    target->release();
}

void TDScheduler::priorityIn(tListEntry** list, TDObject* target, int priority, bool paused)
{
    tListEntry* entry = newListEntry(target, priority, paused);
    tListEntry* before = nullptr;
    for (tListEntry* walk = *list; walk != nullptr; walk = walk->next) {
        // The strict comparison puts equal priorities in scheduling order: adding 3 to 1, 3, 5
        // places it after the existing 3 and before the 5.
        if (walk->priority > priority) {
            before = walk;
            break;
        }
    }
    if (before == nullptr) {
        DL_APPEND(*list, entry);
    } else {
        DL_PREPEND_ELEM(*list, before, entry);
    }
    addUpdateToHash(list, entry);
}

void TDScheduler::appendIn(tListEntry** list, TDObject* target, bool paused)
{
    tListEntry* entry = newListEntry(target, 0, paused);
    DL_APPEND(*list, entry);
    addUpdateToHash(list, entry);
}

// The target must not be indexed yet; scheduleUpdateForTarget checks this before it links a new
// entry.
void TDScheduler::addUpdateToHash(tListEntry** list, tListEntry* entry)
{
    tHashUpdateEntry* hashElement = static_cast<tHashUpdateEntry*>(calloc(1, sizeof(tHashUpdateEntry)));
    hashElement->target = entry->target;
    entry->target->retain();
    hashElement->list = list;
    hashElement->entry = entry;
    HASH_ADD_PTR(m_pHashForUpdates, target, hashElement);
}

void TDScheduler::scheduleUpdateForTarget(TDObject* target, int priority, bool paused)
{
    if (target == nullptr) {
        logMessage("TDScheduler::scheduleUpdateForTarget: needs a target");
        return;
    }
    tHashUpdateEntry* hashElement = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &target, hashElement);
    if (hashElement != nullptr) {
        // Cancels a removal requested earlier in the same frame step, so the closing sweep leaves
        // the entry in its old place.
        hashElement->entry->markedForDeletion = false;
        return;
    }
    if (priority == 0) {
        appendIn(&m_pUpdates0List, target, paused);
    } else if (priority < 0) {
        priorityIn(&m_pUpdatesNegList, target, priority, paused);
    } else {
        priorityIn(&m_pUpdatesPosList, target, priority, paused);
    }
}

void TDScheduler::removeUpdateFromHash(tListEntry* entry)
{
    tHashUpdateEntry* element = nullptr;
    // Copied because the entry is freed before the target is released. By the time the target's
    // destructor can run, neither the list nor the hash refers to it.
    TDObject* target = entry->target;
    HASH_FIND_PTR(m_pHashForUpdates, &target, element);
    if (element == nullptr) {
        return;
    }
    DL_DELETE(*element->list, element->entry);
    free(element->entry);
    HASH_DEL(m_pHashForUpdates, element);
    free(element);
    target->release();
}

void TDScheduler::unscheduleUpdateForTarget(const TDObject* target)
{
    if (target == nullptr) {
        return;
    }
    tHashUpdateEntry* element = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &target, element);
    if (element == nullptr) {
        return;
    }
    // While the step walks the lists it has already saved the following entry, so freeing one now
    // could leave it with a dangling pointer.
    if (m_bUpdateHashLocked) {
        element->entry->markedForDeletion = true;
    } else {
        removeUpdateFromHash(element->entry);
    }
}

void TDScheduler::unscheduleAllForTarget(TDObject* target)
{
    if (target == nullptr) {
        return;
    }
    tHashTimerEntry* element = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &target, element);
    if (element != nullptr) {
        // Keep the target alive through both steps: dropping its timers may release the
        // last reference, and its update entry is looked up after that.
        target->retain();
        // The flag check ensures a single extra reference, matching the single release in update.
        if (element->currentTimer != nullptr && !element->currentTimerSalvaged &&
            arrayContainsObject(element->timers, element->currentTimer)) {
            element->currentTimer->retain();
            element->currentTimerSalvaged = true;
        }
        arrayRemoveAllObjects(element->timers);
        if (m_pCurrentTarget == element) {
            m_bCurrentTargetSalvaged = true;
        } else {
            removeHashElement(element);
        }
        unscheduleUpdateForTarget(target);
        target->release();
        return;
    }
    unscheduleUpdateForTarget(target);
}

void TDScheduler::unscheduleAllWithMinPriority(int minPriority)
{
    tHashTimerEntry* element = m_pHashForTimers;
    while (element != nullptr) {
        // Read beforehand, because the call may free this entry.
        tHashTimerEntry* next = static_cast<tHashTimerEntry*>(element->hh.next);
        unscheduleAllForTarget(element->target);
        element = next;
    }
    tListEntry* entry = nullptr;
    tListEntry* tmp = nullptr;
    // Lists that lie wholly below the limit are skipped: with a limit of 5 only the positive list
    // is searched, and its entries from 5 upwards go.
    if (minPriority < 0) {
        DL_FOREACH_SAFE(m_pUpdatesNegList, entry, tmp)
        {
            if (entry->priority >= minPriority) {
                unscheduleUpdateForTarget(entry->target);
            }
        }
    }
    if (minPriority <= 0) {
        DL_FOREACH_SAFE(m_pUpdates0List, entry, tmp)
        {
            unscheduleUpdateForTarget(entry->target);
        }
    }
    DL_FOREACH_SAFE(m_pUpdatesPosList, entry, tmp)
    {
        if (entry->priority >= minPriority) {
            unscheduleUpdateForTarget(entry->target);
        }
    }
}

void TDScheduler::unscheduleAll()
{
    // The lowest int as the limit lets every priority pass.
    unscheduleAllWithMinPriority(kPrioritySystem);
}

void TDScheduler::pauseTarget(TDObject* target)
{
    setTargetPaused(target, true);
}

void TDScheduler::resumeTarget(TDObject* target)
{
    setTargetPaused(target, false);
}

void TDScheduler::setTargetPaused(TDObject* target, bool paused)
{
    if (target == nullptr) {
        return;
    }
    tHashTimerEntry* timerElement = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &target, timerElement);
    if (timerElement != nullptr) {
        timerElement->paused = paused;
    }
    tHashUpdateEntry* updateElement = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &target, updateElement);
    if (updateElement != nullptr) {
        updateElement->entry->paused = paused;
    }
}

bool TDScheduler::isTargetPaused(TDObject* target)
{
    tHashTimerEntry* timerElement = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &target, timerElement);
    if (timerElement != nullptr) {
        // The timer entry's flag decides when there is one; the update entry is consulted only for
        // a target without timers. An unknown target counts as not paused.
        return timerElement->paused;
    }
    tHashUpdateEntry* updateElement = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &target, updateElement);
    return updateElement != nullptr && updateElement->entry->paused;
}

void TDScheduler::update(float dt)
{
    // From here until the end of the sweeps, unscheduling an update only marks it.
    m_bUpdateHashLocked = true;
    if (m_fTimeScale != 1.0f) {
        dt *= m_fTimeScale;
    }

    tListEntry* entry = nullptr;
    tListEntry* tmp = nullptr;
    // An unscheduled entry stays linked during these walks, so the mark has to be tested along
    // with the pause flag to keep its target from being called again.
    DL_FOREACH_SAFE(m_pUpdatesNegList, entry, tmp)
    {
        if (!entry->paused && !entry->markedForDeletion) {
            entry->target->update(dt);
        }
    }
    DL_FOREACH_SAFE(m_pUpdates0List, entry, tmp)
    {
        if (!entry->paused && !entry->markedForDeletion) {
            entry->target->update(dt);
        }
    }
    DL_FOREACH_SAFE(m_pUpdatesPosList, entry, tmp)
    {
        if (!entry->paused && !entry->markedForDeletion) {
            entry->target->update(dt);
        }
    }

    for (tHashTimerEntry* element = m_pHashForTimers; element != nullptr;) {
        m_pCurrentTarget = element;
        m_bCurrentTargetSalvaged = false;
        if (!element->paused) {
            for (element->timerIndex = 0; element->timerIndex < element->timers->count; ++element->timerIndex) {
                element->currentTimer = static_cast<TDTimer*>(element->timers->items[element->timerIndex]);
                element->currentTimerSalvaged = false;
                element->currentTimer->update(dt);
                if (element->currentTimerSalvaged) {
                    element->currentTimer->release();
                }
                element->currentTimer = nullptr;
            }
        }
        // Read only after the timers have run, since a callback may have removed the entry that
        // used to follow.
        tHashTimerEntry* next = static_cast<tHashTimerEntry*>(element->hh.next);
        // The count is checked again because a callback may unschedule the last timer and then
        // schedule another; the entry is then still needed.
        if (m_bCurrentTargetSalvaged && element->timers->count == 0) {
            removeHashElement(m_pCurrentTarget);
        }
        element = next;
    }

    // The lock is still on here. Releasing a target may run a destructor that unschedules other
    // updates, and marking instead of freeing them keeps the saved next pointer valid.
    DL_FOREACH_SAFE(m_pUpdatesNegList, entry, tmp)
    {
        if (entry->markedForDeletion) {
            removeUpdateFromHash(entry);
        }
    }
    DL_FOREACH_SAFE(m_pUpdates0List, entry, tmp)
    {
        if (entry->markedForDeletion) {
            removeUpdateFromHash(entry);
        }
    }
    DL_FOREACH_SAFE(m_pUpdatesPosList, entry, tmp)
    {
        if (entry->markedForDeletion) {
            removeUpdateFromHash(entry);
        }
    }

    m_bUpdateHashLocked = false;
    m_pCurrentTarget = nullptr;
}

}  // namespace tide
