/*
 * Makes and copies an instant action that removes its target from the parent; update does nothing
 * without a target.
 */
#include "engine/layouts/TDRemove.h"

#include "engine/core/TDNode.h"

namespace tide::extension {

TDRemove* TDRemove::create()
{
    TDRemove* action = new TDRemove();
    action->autorelease();
    return action;
}

TDObject* TDRemove::copyWithZone(TDZone* zone)
{
    TDRemove* copy = actionCopyTarget<TDRemove>(zone);
    // Hands the new copy to the base class's copyWithZone.
    TDZone carrier(copy);
    TDActionInstant::copyWithZone(&carrier);
    return copy;
}

void TDRemove::update(float t)
{
    if (m_pTarget != nullptr) {
        m_pTarget->removeFromParentAndCleanup(true);
    }
}

}  // namespace tide::extension
