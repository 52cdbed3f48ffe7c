#pragma once

#include "engine/core/TDLayer.h"
#include "engine/layouts/TDBSelectorResolver.h"

namespace tide {
class TDArray;
class TDDictionary;
}  // namespace tide

namespace tide::extension {

// Control states.
constexpr int kControlStateNormal = 1;
constexpr int kControlStateHighlighted = 2;
constexpr int kControlStateDisabled = 4;

// Control events.
constexpr TDControlEvent kControlEventTouchDown = 1;
constexpr TDControlEvent kControlEventTouchDragInside = 2;
constexpr TDControlEvent kControlEventTouchDragOutside = 4;
constexpr TDControlEvent kControlEventTouchDragEnter = 8;
constexpr TDControlEvent kControlEventTouchDragExit = 16;
constexpr TDControlEvent kControlEventTouchUpInside = 32;
constexpr TDControlEvent kControlEventTouchUpOutside = 64;
constexpr TDControlEvent kControlEventTouchCancel = 128;
constexpr TDControlEvent kControlEventValueChanged = 256;

// One target-action pair of a control event; the target is not retained.
class TDInvocation : public TDObject {
public:
    static TDInvocation* create(TDObject* target, SEL_TDControlHandler action, TDControlEvent event);

    // Calls the action on the target with (sender, event) when both are set.
    void invoke(TDObject* sender);
    virtual SEL_TDControlHandler getAction() const { return m_action; }
    virtual TDObject* getTarget() const { return m_target; }
    virtual TDControlEvent getControlEvent() const { return m_controlEvent; }

private:
    SEL_TDControlHandler m_action = nullptr;
    TDObject* m_target = nullptr;  // borrowed
    TDControlEvent m_controlEvent = 0;
};

// A touchable widget that reports what happened to it as control events, each sent to the
// target-action pairs connected for it, in the order they were added.
class TDControl : public TDLayerRGBA {
public:
    ~TDControl() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    // A targeted handler at the touch priority that swallows what it claims.
    void registerWithTouchDispatcher() override;

    virtual int getState() const { return m_state; }
    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() const { return m_enabled; }
    virtual void setSelected(bool selected);
    virtual bool isSelected() const { return m_selected; }
    virtual void setHighlighted(bool highlighted);
    virtual bool isHighlighted() const { return m_highlighted; }
    // Redoes the look from the state; the base has none.
    virtual void needsLayout() {}
    // Every set bit from the lowest, each list in the order it was filled.
    virtual void sendActionsForControlEvents(TDControlEvent events);
    virtual void addTargetWithActionForControlEvents(TDObject* target, SEL_TDControlHandler action,
                                                     TDControlEvent events);
    virtual void removeTargetWithActionForControlEvents(TDObject* target, SEL_TDControlHandler action,
                                                        TDControlEvent events);
    // The touch in the control's node space.
    virtual TDPoint getTouchLocation(TDTouch* touch);
    // The touch lies inside the control's bounding box in the parent.
    virtual bool isTouchInside(TDTouch* touch);

    void addTargetWithActionForControlEvent(TDObject* target, SEL_TDControlHandler action, TDControlEvent event);
    void removeTargetWithActionForControlEvent(TDObject* target, SEL_TDControlHandler action, TDControlEvent event);
    // False when an ancestor is invisible.
    bool hasVisibleParents();

protected:
    // The event's list, made (empty) on first use.
    TDArray* dispatchListForControlEvent(TDControlEvent event);

    int m_state = kControlStateNormal;
    bool m_enabled = false;
    bool m_selected = false;
    bool m_highlighted = false;
    TDDictionary* m_dispatchTable = nullptr;  // owned: event -> TDArray of TDInvocation
};

// The smallest rectangle holding both.
TDRect rectUnion(const TDRect& a, const TDRect& b);

}  // namespace tide::extension
