#pragma once

#include "engine/core/TDGeometry.h"
#include "engine/core/TDObject.h"

namespace tide {

// One touch of the screen, in view coordinates (points, origin top left, y downwards).
// The id is the view's touch slot (0 to 4).
class TDTouch : public TDObject {
public:
    TDTouch() = default;

    // The previous point becomes the current one; the first call also fixes the start point.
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

}  // namespace tide
