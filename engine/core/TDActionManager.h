#pragma once

#include "engine/core/TDObject.h"

namespace tide {

class TDAction;
class TDNode;
struct tHashElement;

// Owns and steps every running action, once per frame, before any other update (the
// director schedules it at kPrioritySystem). Targets are stepped in the order their first
// action arrived, each target's actions in the order they were added. Actions may add,
// stop or remove any action, their own included, while they are stepped. Each target with
// actions is retained while it has them. Main thread only.
class TDActionManager : public TDObject {
public:
    TDActionManager() = default;
    // Removes every action of every target.
    ~TDActionManager() override;

    // Retains the action and starts it on the target. A target new to the manager starts
    // paused when `paused` is set; one that already has actions keeps its state.
    void addAction(TDAction* action, TDNode* target, bool paused);
    // Releases without stopping: the action's stop is not called.
    void removeAction(TDAction* action);
    // The first action of the target with the tag.
    void removeActionByTag(int tag, TDObject* target);
    void removeAllActionsFromTarget(TDObject* target);
    // Removes every action of every target (the director's purge).
    void removeAllActions();
    // The first action of the target with the tag, or null.
    TDAction* getActionByTag(int tag, TDObject* target);
    unsigned int numberOfRunningActionsInTarget(TDObject* target);
    // Only targets that have actions now; the state lives while they do.
    void pauseTarget(TDObject* target);
    void resumeTarget(TDObject* target);
    bool isTargetPaused(TDObject* target);

    // The frame step, called by the scheduler with the scaled time step in seconds.
    void update(float dt) override;

private:
    void removeActionAtIndex(unsigned int index, tHashElement* element);
    // Unlinks the element, then releases `removedAction` (when given), its actions and its target.
    void deleteHashElement(tHashElement* element, TDAction* removedAction = nullptr);
    void actionAllocWithHashElement(tHashElement* element);
    tHashElement* find(const TDObject* target);

    tHashElement* m_pTargets = nullptr;  // owned, in insertion order
    tHashElement* m_pCurrentTarget = nullptr;
    // The element a walk over the table visits next; kept valid when it is deleted.
    tHashElement* m_pNextTarget = nullptr;
    bool m_bCurrentTargetSalvaged = false;
};

}  // namespace tide
