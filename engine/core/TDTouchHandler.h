#pragma once

#include "engine/core/TDObject.h"

namespace tide {

class TDSet;
class TDTouchDelegate;

// One registration of a touch receiver; keeps the receiver's object alive while registered.
class TDTouchHandler : public TDObject {
public:
    ~TDTouchHandler() override;

    virtual bool initWithDelegate(TDTouchDelegate* delegate, int priority);
    TDTouchDelegate* getDelegate() const { return m_pDelegate; }
    // The priority it is served at.
    int getPriority() const { return m_nPriority; }
    void setPriority(int priority) { m_nPriority = priority; }
    // The priority its delegate asked for; the served one differs when the dispatcher's
    // priority policy decided otherwise.
    int getAskedPriority() const { return m_nAskedPriority; }
    void setAskedPriority(int priority) { m_nAskedPriority = priority; }

private:
    TDTouchDelegate* m_pDelegate = nullptr;
    TDObject* m_pDelegateObject = nullptr;  // owned reference
    int m_nPriority = 0;
    int m_nAskedPriority = 0;
};

class TDStandardTouchHandler : public TDTouchHandler {
public:
    static TDStandardTouchHandler* handlerWithDelegate(TDTouchDelegate* delegate, int priority);
};

// A targeted registration: the touches it claimed in began, and whether it swallows them.
class TDTargetedTouchHandler : public TDTouchHandler {
public:
    static TDTargetedTouchHandler* handlerWithDelegate(TDTouchDelegate* delegate, int priority, bool swallow);
    ~TDTargetedTouchHandler() override;

    using TDTouchHandler::initWithDelegate;
    bool initWithDelegate(TDTouchDelegate* delegate, int priority, bool swallow);
    bool isSwallowsTouches() const { return m_bSwallowsTouches; }
    TDSet* getClaimedTouches() const { return m_pClaimedTouches; }

private:
    bool m_bSwallowsTouches = false;
    TDSet* m_pClaimedTouches = nullptr;  // owned
};

}  // namespace tide
