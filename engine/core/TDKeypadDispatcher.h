#pragma once

#include "engine/core/TDObject.h"

namespace tide {

class TDArray;

// Receiver of the device's back and menu keys (layers implement it).
class TDKeypadDelegate {
public:
    virtual ~TDKeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

// One registration; keeps the delegate's object alive while registered.
class TDKeypadHandler : public TDObject {
public:
    static TDKeypadHandler* handlerWithDelegate(TDKeypadDelegate* delegate);
    ~TDKeypadHandler() override;

    virtual bool initWithDelegate(TDKeypadDelegate* delegate);
    TDKeypadDelegate* getDelegate() const { return m_delegate; }

private:
    TDKeypadDelegate* m_delegate = nullptr;
    TDObject* m_delegateObject = nullptr;  // owned reference
};

// The registry of keypad receivers. Nothing on this platform delivers keypad events,
// so it is kept current and never dispatches.
class TDKeypadDispatcher : public TDObject {
public:
    TDKeypadDispatcher();
    ~TDKeypadDispatcher() override;

    // A delegate added twice has two handlers.
    void addDelegate(TDKeypadDelegate* delegate);
    // Removes the first handler of the delegate.
    void removeDelegate(TDKeypadDelegate* delegate);
    void forceAddDelegate(TDKeypadDelegate* delegate);
    void forceRemoveDelegate(TDKeypadDelegate* delegate);
    unsigned int handlerCount() const;

private:
    TDArray* m_delegates;  // owned; handlers in registration order
};

}  // namespace tide
