#pragma once

#include "engine/core/TDObject.h"

namespace tide {

class TDNode;

// Tag of an action that has none.
constexpr int kActionTagInvalid = -1;

// A change of one node, its target, over time or at one moment. Run it with
// TDNode::runAction: the action manager then owns it, steps it once per frame and drops it
// when it is done. Actions never retain their target.
class TDAction : public TDObject {
public:
    TDAction() = default;
    ~TDAction() override = default;

    // A copy owned by the caller with the same parameters and tag; never started.
    TDObject* copyWithZone(TDZone* zone) override;
    // t is the normalised time (0 at the start, 1 at the end; eases may go beyond).
    void update(float t) override;
    virtual bool isDone();
    // Target and start target become the node.
    virtual void startWithTarget(TDNode* target);
    // Clears the target; the start target stays, so the manager can still find the action.
    virtual void stop();
    // Called once per frame by the manager with the time step in seconds.
    virtual void step(float dt);

    int getTag() const { return m_nTag; }
    void setTag(int tag) { m_nTag = tag; }
    // Null while the action is not running. Borrowed.
    TDNode* getTarget() const { return m_pTarget; }
    void setTarget(TDNode* target) { m_pTarget = target; }
    // The node the action was last started on. Borrowed.
    TDNode* getOriginalTarget() const { return m_pStartTarget; }
    void setOriginalTarget(TDNode* target) { m_pStartTarget = target; }

protected:
    TDNode* m_pStartTarget = nullptr;  // borrowed
    TDNode* m_pTarget = nullptr;       // borrowed
    int m_nTag = kActionTagInvalid;
};

// An action with a duration in seconds (0 for instant actions) and, where one exists, a reverse.
class TDFiniteTimeAction : public TDAction {
public:
    float getDuration() const { return m_fDuration; }
    void setDuration(float duration) { m_fDuration = duration; }
    // A new autoreleased action that undoes this one, or null where there is none.
    virtual TDFiniteTimeAction* reverse();

protected:
    float m_fDuration = 0.0f;
};

// The object a copyWithZone fills: the one the zone carries (a subclass is copying), or a
// new T owned by the caller.
template <typename T>
T* actionCopyTarget(TDZone* zone)
{
    if (zone != nullptr && zone->m_pCopyObject != nullptr) {
        return static_cast<T*>(zone->m_pCopyObject);
    }
    return new T();
}

// The end of a create factory: the new action autoreleased when its init succeeded,
// otherwise released and null.
template <typename T>
T* autoreleased(T* action, bool initialised)
{
    if (!initialised) {
        action->release();
        return nullptr;
    }
    action->autorelease();
    return action;
}

}  // namespace tide
