/*
 * Supplies the defaults for actions: they do nothing per frame and report themselves done, so an
 * action that takes time must override isDone.
 */
#include "engine/core/TDAction.h"

namespace tide {

// ---- TDAction ----

TDObject* TDAction::copyWithZone(TDZone* zone)
{
    // When a subclass is copying, this is its object, not a new one.
    TDAction* copy = actionCopyTarget<TDAction>(zone);
    copy->m_nTag = m_nTag;
    return copy;
}

void TDAction::update(float t) {}

bool TDAction::isDone()
{
    return true;
}

void TDAction::startWithTarget(TDNode* target)
{
    m_pStartTarget = target;
    m_pTarget = target;
}

void TDAction::stop()
{
    m_pTarget = nullptr;
}

void TDAction::step(float dt) {}

// ---- TDFiniteTimeAction ----

TDFiniteTimeAction* TDFiniteTimeAction::reverse()
{
    return nullptr;
}

}  // namespace tide
