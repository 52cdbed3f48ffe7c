/*
 * Makes target-action pairs and fires them, looking the weak target up afresh on every call.
 */
#include "engine/layouts/TDInvocation.h"

namespace tide::extension {

TDInvocation* TDInvocation::create(TDObject* target, SEL_TDControlHandler action, TDControlEvent controlEvent)
{
    TDInvocation* invocation = new TDInvocation(target, action, controlEvent);
    invocation->autorelease();
    return invocation;
}

TDInvocation::TDInvocation(TDObject* target, SEL_TDControlHandler action, TDControlEvent controlEvent)
    : m_action(action), m_target(target), m_controlEvent(controlEvent)
{
}

void TDInvocation::invoke(TDObject* sender)
{
    // The pointer tested is the one called. The action receives the event stored at creation.
    TDObject* target = m_target.get();
    if (target != nullptr && m_action != nullptr) {
        (target->*m_action)(sender, m_controlEvent);
    }
}

}  // namespace tide::extension
