#pragma once

#include "engine/core/EGLTouchDelegate.h"
#include "engine/core/TDObject.h"
#include "engine/core/TDObjectArrays.h"
#include "engine/core/TDTouch.h"

namespace tide {

class TDArray;
class TDTouchHandler;

enum TouchPhase { kTouchPhaseBegan = 0, kTouchPhaseMoved = 1, kTouchPhaseEnded = 2, kTouchPhaseCancelled = 3 };

// Routes the view's touches to targeted receivers (by ascending priority value; among
// equal priorities the last registered first) and then to standard receivers.
// Registrations made during a dispatch wait until it ends.
class TDTouchDispatcher : public TDObject, public EGLTouchDelegate {
public:
    TDTouchDispatcher() = default;
    ~TDTouchDispatcher() override;

    bool init();

    void addTargetedDelegate(TDTouchDelegate* delegate, int priority, bool swallowsTouches);
    void addStandardDelegate(TDTouchDelegate* delegate, int priority);
    void removeDelegate(TDTouchDelegate* delegate);
    void removeAllDelegates();
    // Applied at once, even during a dispatch.
    void setPriority(int priority, TDTouchDelegate* delegate);
    // The delegate's targeted handler, else its standard one, else null.
    TDTouchHandler* findHandler(TDTouchDelegate* delegate);
    TDTouchHandler* findHandler(TDArray* array, TDTouchDelegate* delegate);

    bool isDispatchEvents() const { return m_bDispatchEvents; }
    // While off, touches are dropped, not queued.
    void setDispatchEvents(bool dispatchEvents) { m_bDispatchEvents = dispatchEvents; }

    void touches(TDSet* touches, TDEvent* event, unsigned int phase);
    void touchesBegan(TDSet* touches, TDEvent* event) override;
    void touchesMoved(TDSet* touches, TDEvent* event) override;
    void touchesEnded(TDSet* touches, TDEvent* event) override;
    void touchesCancelled(TDSet* touches, TDEvent* event) override;

    TDArray* getTargetedHandlers() const { return m_pTargetedHandlers; }
    TDArray* getStandardHandlers() const { return m_pStandardHandlers; }

private:
    void forceAddHandler(TDTouchHandler* handler, TDArray* array);
    void forceRemoveDelegate(TDTouchDelegate* delegate);
    void forceRemoveAllDelegates();
    void rearrangeHandlers(TDArray* array);
    void addHandler(TDTouchHandler* handler, TDTouchDelegate* delegate, TDArray* array);
    void dispatchTargeted(TDSet* touches, TDSet* mutableTouches, TDEvent* event, unsigned int phase);

    TDArray* m_pTargetedHandlers = nullptr;  // owned
    TDArray* m_pStandardHandlers = nullptr;  // owned
    bool m_bLocked = false;
    bool m_bToAdd = false;
    bool m_bToRemove = false;
    TDArray* m_pHandlersToAdd = nullptr;           // owned
    tdCArray* m_pHandlersToRemove = nullptr;       // owned; delegates, not retained
    bool m_bToQuit = false;
    bool m_bDispatchEvents = true;
};

}  // namespace tide
