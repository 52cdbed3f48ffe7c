#pragma once

#include "engine/core/TDObject.h"

namespace tide {

class TDScheduler;
struct tListEntry;
struct tHashUpdateEntry;
struct tHashTimerEntry;

// Repeat value meaning "until unscheduled".
constexpr unsigned int kRepeatForever = 0xfffffffe;

// Priority of the action manager's update: before every other update.
constexpr int kPrioritySystem = -2147483647 - 1;
constexpr int kPriorityNonSystemMin = kPrioritySystem + 1;

// One scheduled selector of a target. The timer does not retain its target: the
// scheduler's entry for the target does.
class TDTimer : public TDObject {
public:
    // A new timer (count 1), not autoreleased.
    static TDTimer* create(TDScheduler* owner, TDObject* target, SEL_SCHEDULE selector, float interval,
                           unsigned int repeat, float delay);

    // The timer step: the first call only starts the clock; then the selector fires with the
    // time accumulated since its last firing, once per interval (after the delay).
    void update(float dt) override;

    float getInterval() const { return m_fInterval; }
    void setInterval(float interval) { m_fInterval = interval; }
    SEL_SCHEDULE getSelector() const { return m_pfnSelector; }
    TDObject* getTarget() const { return m_pTarget; }

private:
    TDScheduler* m_pScheduler = nullptr;  // borrowed: the scheduler that holds this timer
    TDObject* m_pTarget = nullptr;        // borrowed
    float m_fElapsed = -1.0f;
    bool m_bRunForever = false;
    bool m_bUseDelay = false;
    unsigned int m_uTimesExecuted = 0;
    unsigned int m_uRepeat = 0;
    float m_fDelay = 0.0f;
    float m_fInterval = 0.0f;
    SEL_SCHEDULE m_pfnSelector = nullptr;
};

// Runs the per-frame updates (by priority) and the timers (by target, in scheduling order)
// once per frame. Callbacks may schedule and unschedule anything, themselves included,
// while it runs. Every scheduled target is retained until it is unscheduled. Main thread only.
class TDScheduler : public TDObject {
public:
    TDScheduler();
    ~TDScheduler() override;

    float getTimeScale() const { return m_fTimeScale; }
    // Multiplies every later time step, timers and updates alike.
    void setTimeScale(float timeScale) { m_fTimeScale = timeScale; }

    // The frame step; called by the director once per frame with the time step in seconds.
    void update(float dt) override;

    // Adds a timer; a selector the target already has only takes the new interval.
    // A new target entry starts paused when `paused` is set; an existing one keeps its state.
    void scheduleSelector(SEL_SCHEDULE selector, TDObject* target, float interval, unsigned int repeat, float delay,
                          bool paused);
    void scheduleSelector(SEL_SCHEDULE selector, TDObject* target, float interval, bool paused);
    void unscheduleSelector(SEL_SCHEDULE selector, TDObject* target);

    // Calls target->update(dt) every frame; lower priorities first, equal ones in scheduling
    // order. A target that already has an update keeps its priority and paused state.
    void scheduleUpdateForTarget(TDObject* target, int priority, bool paused);
    // Deferred to the end of the frame step while it runs (the target is not called again).
    void unscheduleUpdateForTarget(const TDObject* target);
    void unscheduleAllForTarget(TDObject* target);
    // Removes every timer, and the updates whose priority is at least minPriority.
    void unscheduleAllWithMinPriority(int minPriority);
    // Everything, the action manager's update included.
    void unscheduleAll();

    void pauseTarget(TDObject* target);
    void resumeTarget(TDObject* target);
    bool isTargetPaused(TDObject* target);

private:
    // Both the target's timers and its update entry; an unknown target is left alone.
    void setTargetPaused(TDObject* target, bool paused);
    void removeHashElement(tHashTimerEntry* element);
    void removeUpdateFromHash(tListEntry* entry);
    void priorityIn(tListEntry** list, TDObject* target, int priority, bool paused);
    void appendIn(tListEntry** list, TDObject* target, bool paused);
    // Indexes a linked entry by its target, which it retains.
    void addUpdateToHash(tListEntry** list, tListEntry* entry);

    float m_fTimeScale = 1.0f;
    tListEntry* m_pUpdatesNegList = nullptr;  // priority < 0, ascending
    tListEntry* m_pUpdates0List = nullptr;    // priority 0, in scheduling order
    tListEntry* m_pUpdatesPosList = nullptr;  // priority > 0, ascending
    tHashUpdateEntry* m_pHashForUpdates = nullptr;
    tHashTimerEntry* m_pHashForTimers = nullptr;  // in the order targets were first scheduled
    tHashTimerEntry* m_pCurrentTarget = nullptr;
    bool m_bCurrentTargetSalvaged = false;
    bool m_bUpdateHashLocked = false;
};

}  // namespace tide
