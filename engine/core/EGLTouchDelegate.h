#pragma once

namespace tide {

class TDEvent;
class TDSet;

// What the GL view hands its touches to, one call per phase with the set of touches
// concerned; the event is always null. The touch dispatcher implements it.
class EGLTouchDelegate {
public:
    virtual void touchesBegan(TDSet* touches, TDEvent* event) = 0;
    virtual void touchesMoved(TDSet* touches, TDEvent* event) = 0;
    virtual void touchesEnded(TDSet* touches, TDEvent* event) = 0;
    virtual void touchesCancelled(TDSet* touches, TDEvent* event) = 0;
    virtual ~EGLTouchDelegate() = default;
};

}  // namespace tide
