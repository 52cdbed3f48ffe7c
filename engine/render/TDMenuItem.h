#pragma once

#include "engine/core/TDNodeRGBA.h"
#include "engine/core/TDWeakRef.h"

namespace tide {

// A menu item's callback: a member function of the target taking the item as sender.
typedef void (TDObject::*SEL_MenuHandler)(TDObject*);
#define menu_selector(SELECTOR) static_cast<tide::SEL_MenuHandler>(&SELECTOR)

// A tappable child of a menu: a target and selector called on activation, and the enabled
// and selected flags the menu's touch tracking drives. Made disabled; any initialisation
// enables it. The target is not kept alive: a target that is gone is not called.
class TDMenuItem : public TDNodeRGBA {
public:
    TDMenuItem() = default;

    // Calls the target's selector with this item, when enabled and the target lives.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual bool isEnabled() const;
    virtual void setEnabled(bool enabled);
    virtual bool isSelected() const;

    void setTarget(TDObject* target, SEL_MenuHandler selector);
    TDObject* getTarget() const { return m_target.get(); }
    SEL_MenuHandler getSelector() const { return m_pfnSelector; }
    // The content-size rectangle around the position, in the parent's space.
    TDRect getRect() const;
    // Where the last touch that activated this item was lifted (GL points); readable from
    // the callback.
    const TDPoint& getTouchEndPoint() const { return m_tTouchEndPoint; }
    void setTouchEndPoint(const TDPoint& point) { m_tTouchEndPoint = point; }

protected:
    // What every item's initialisation shares: anchor (0.5, 0.5), target and selector,
    // unselected and enabled.
    bool initWithTarget(TDObject* target, SEL_MenuHandler selector);

    bool m_bSelected = false;
    bool m_bEnabled = false;

private:
    TDWeakRef m_target;
    SEL_MenuHandler m_pfnSelector = nullptr;
    TDPoint m_tTouchEndPoint;
};

}  // namespace tide
