/*
 * Holds a callback and the enabled and selected flags for one menu entry. The menu calls selected
 * and unselected as the finger moves and activate when it lifts; activate checks the flag and the
 * weakly held target at that moment, so disabling the item mid-touch still stops the call.
 */
#include "engine/render/TDMenuItem.h"

namespace tide {

bool TDMenuItem::initWithTarget(TDObject* target, SEL_MenuHandler selector)
{
    if (!TDNodeRGBA::init()) {
        return false;
    }
    setAnchorPoint(TDPoint(0.5f, 0.5f));
    setTarget(target, selector);
    m_bSelected = false;
    m_bEnabled = true;
    return true;
}

void TDMenuItem::setTarget(TDObject* target, SEL_MenuHandler selector)
{
    m_target = TDWeakRef(target);
    m_pfnSelector = selector;
}

void TDMenuItem::activate()
{
    if (!m_bEnabled) {
        return;
    }
    TDObject* target = m_target.get();
    if (target != nullptr && m_pfnSelector != nullptr) {
        (target->*m_pfnSelector)(this);
    }
}

void TDMenuItem::selected()
{
    m_bSelected = true;
}

void TDMenuItem::unselected()
{
    m_bSelected = false;
}

bool TDMenuItem::isEnabled() const
{
    return m_bEnabled;
}

void TDMenuItem::setEnabled(bool enabled)
{
    m_bEnabled = enabled;
}

bool TDMenuItem::isSelected() const
{
    return m_bSelected;
}

TDRect TDMenuItem::getRect() const
{
    // Size 100 by 40 at (200, 100) with anchor (0.5, 0.5) gives origin (150, 80); scale is not
    // counted.
    return TDRect(m_obPosition.x - m_obContentSize.width * m_obAnchorPoint.x,
                  m_obPosition.y - m_obContentSize.height * m_obAnchorPoint.y, m_obContentSize.width,
                  m_obContentSize.height);
}

}  // namespace tide
