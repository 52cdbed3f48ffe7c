#pragma once

#include <vector>

#include "engine/core/EGLTouchDelegate.h"
#include "engine/core/TDObject.h"
#include "engine/core/TDObjectArrays.h"
#include "engine/core/TDTouch.h"

namespace tide {

class TDArray;
class TDTouchHandler;
class TDTargetedTouchHandler;

enum TouchPhase { kTouchPhaseBegan = 0, kTouchPhaseMoved = 1, kTouchPhaseEnded = 2, kTouchPhaseCancelled = 3 };

// Decides the priority a targeted receiver is served at, in place of the one it asks for (how
// the game orders the touches of its screens by their stack). Main thread only.
class TouchPriorityPolicy {
public:
    virtual ~TouchPriorityPolicy() = default;
    // The priority to serve the delegate at; asked when the policy has no say.
    virtual int priorityFor(TDTouchDelegate* delegate, int asked, bool swallowsTouches) = 0;
    // Of two receivers served at one priority, whether first is offered a touch before second.
    // A strict weak order; receivers it leaves unordered are served newest first.
    virtual bool offeredFirst(TDTouchDelegate* first, TDTouchDelegate* second) { return false; }
    // Whether the delegate is offered a touch that begins now (a screen the player cannot see
    // is not); asked at each touch's beginning.
    virtual bool offersTouches(TDTouchDelegate* delegate) { return true; }
};

// Routes the view's touches to targeted receivers (by ascending priority value; among
// equal priorities the last registered first) and then to standard receivers.
// Registrations made during a dispatch wait until it ends. A receiver that is a node takes
// touches only while it runs on the running scene: one found elsewhere (left behind by a node
// that left without unregistering) is dropped with a log line, never called.
class TDTouchDispatcher : public TDObject, public EGLTouchDelegate {
public:
    TDTouchDispatcher() = default;
    ~TDTouchDispatcher() override;

    bool init();

    void addTargetedDelegate(TDTouchDelegate* delegate, int priority, bool swallowsTouches);
    void addStandardDelegate(TDTouchDelegate* delegate, int priority);
    void removeDelegate(TDTouchDelegate* delegate);
    void removeAllDelegates();
    // Applied at once, even during a dispatch (through the priority policy for a targeted one).
    void setPriority(int priority, TDTouchDelegate* delegate);
    // The policy that serves targeted receivers at priorities of its choosing (borrowed; null:
    // each is served at the priority it asks for). Receivers registered already move at once.
    void setPriorityPolicy(TouchPriorityPolicy* policy);
    TouchPriorityPolicy* getPriorityPolicy() const { return m_pPriorityPolicy; }
    // Asks the policy again for every targeted receiver, after what it decides by has changed;
    // receivers of equal priority keep their order.
    void reapplyPriorityPolicy();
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
    // The priority the policy serves the handler at.
    int servedPriority(TDTargetedTouchHandler* handler) const;
    // False for a handler whose node is not on the running scene, which is dropped then (one log
    // line). A handler already being removed in this dispatch is served to the end as before.
    bool isLive(TDTouchHandler* handler);

    TDArray* m_pTargetedHandlers = nullptr;  // owned
    TDArray* m_pStandardHandlers = nullptr;  // owned
    bool m_bLocked = false;
    bool m_bToAdd = false;
    bool m_bToRemove = false;
    TDArray* m_pHandlersToAdd = nullptr;           // owned
    tdCArray* m_pHandlersToRemove = nullptr;       // owned; delegates, not retained
    bool m_bToQuit = false;
    bool m_bDispatchEvents = true;
    TouchPriorityPolicy* m_pPriorityPolicy = nullptr;  // borrowed
    std::vector<TDTouchDelegate*> m_dropped;           // dropped in the dispatch under way; borrowed
};

}  // namespace tide
