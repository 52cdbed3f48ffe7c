#pragma once

#include "engine/core/TDGeometry.h"
#include "engine/core/TDObject.h"

namespace tide {

class TDSet;
class TDEvent;

// One touch of the screen; points are in view coordinates (origin top left, y down).
class TDTouch : public TDObject {
public:
    TDTouch() = default;

    // The previous point becomes the old point; the first call also fixes the start point.
    void setTouchInfo(int id, float x, float y);
    int getID() const { return m_nId; }
    TDPoint getLocationInView() const { return m_point; }
    TDPoint getPreviousLocationInView() const { return m_prevPoint; }
    TDPoint getStartLocationInView() const { return m_startPoint; }
    // The point in GL coordinates, through the director; what game code hit-tests with.
    TDPoint getLocation() const;

private:
    int m_nId = 0;
    bool m_startPointCaptured = false;
    TDPoint m_startPoint;
    TDPoint m_point;
    TDPoint m_prevPoint;
};

// Receiver of touches: a targeted receiver takes one touch at a time and claims it by
// answering true to began; a standard receiver takes the whole set. The event is always null.
class TDTouchDelegate {
public:
    virtual ~TDTouchDelegate() = default;
    virtual bool tdTouchBegan(TDTouch* touch, TDEvent* event) { return false; }
    virtual void tdTouchMoved(TDTouch* touch, TDEvent* event) {}
    virtual void tdTouchEnded(TDTouch* touch, TDEvent* event) {}
    virtual void tdTouchCancelled(TDTouch* touch, TDEvent* event) {}
    virtual void tdTouchesBegan(TDSet* touches, TDEvent* event) {}
    virtual void tdTouchesMoved(TDSet* touches, TDEvent* event) {}
    virtual void tdTouchesEnded(TDSet* touches, TDEvent* event) {}
    virtual void tdTouchesCancelled(TDSet* touches, TDEvent* event) {}
};

}  // namespace tide
