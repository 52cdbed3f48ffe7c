/*
 * Shifts each new touch position into the previous one, keeps the first as the start, and converts
 * to GL coordinates on request.
 */
#include "engine/core/TDTouch.h"

#include "engine/core/TDDirector.h"

namespace tide {

void TDTouch::setTouchInfo(int id, float x, float y)
{
    m_nId = id;
    m_prevPoint = m_point;
    m_point = TDPoint(x, y);
    if (!m_startPointCaptured) {
        m_startPoint = m_point;
        m_startPointCaptured = true;
    }
}

TDPoint TDTouch::getLocation() const
{
    return TDDirector::sharedDirector()->convertToGL(m_point);
}

}  // namespace tide
