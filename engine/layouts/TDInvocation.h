#pragma once

#include "engine/core/TDObject.h"
#include "engine/core/TDWeakRef.h"
#include "engine/layouts/TDBSelectorResolver.h"

namespace tide::extension {

// One target-action pair of a control, for one control event. The target is not kept
// alive: once it is gone the invocation calls nothing.
class TDInvocation : public TDObject {
public:
    // Autoreleased.
    static TDInvocation* create(TDObject* target, SEL_TDControlHandler action, TDControlEvent controlEvent);

    TDInvocation(TDObject* target, SEL_TDControlHandler action, TDControlEvent controlEvent);

    virtual SEL_TDControlHandler getAction() const { return m_action; }
    // Null once the target is gone.
    virtual TDObject* getTarget() const { return m_target.get(); }
    virtual TDControlEvent getControlEvent() const { return m_controlEvent; }

    // Calls the action on the target with (sender, this invocation's event), when both are there.
    void invoke(TDObject* sender);

private:
    SEL_TDControlHandler m_action = nullptr;
    TDWeakRef m_target;
    TDControlEvent m_controlEvent = 0;
};

}  // namespace tide::extension
