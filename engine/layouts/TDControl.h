#pragma once

#include "engine/core/TDGeometry.h"
#include "engine/core/TDLayer.h"
#include "engine/layouts/TDBSelectorResolver.h"

namespace tide {
class TDArray;
class TDDictionary;
}  // namespace tide

namespace tide::extension {

// The states of a control; per-state look-ups fall back to the normal state.
enum TDControlState : int {
    kTDControlStateNormal = 1,
    kTDControlStateHighlighted = 2,
    kTDControlStateDisabled = 4,
};

// The control events, one bit each, sent in this (bit) order.
enum : TDControlEvent {
    kTDControlEventTouchDown = 1,
    kTDControlEventTouchDragInside = 2,
    kTDControlEventTouchDragOutside = 4,
    kTDControlEventTouchDragEnter = 8,
    kTDControlEventTouchDragExit = 16,
    kTDControlEventTouchUpInside = 32,
    kTDControlEventTouchUpOutside = 64,
    kTDControlEventTouchCancel = 128,
    kTDControlEventValueChanged = 256,
};
constexpr int kTDControlEventTotalNumber = 9;

#define tdcontrol_selector(SELECTOR) static_cast<tide::extension::SEL_TDControlHandler>(&SELECTOR)

// The smallest rectangle holding both.
TDRect rectUnion(const TDRect& a, const TDRect& b);

// The base of the touchable widgets that report what happens to them as control events:
// a state (normal, highlighted, disabled), the enabled, selected and highlighted flags, and
// per event the target-action pairs to call, in the order they were added. Registers as a
// targeted, swallowing touch handler at its touch priority; subclasses switch touch on.
// Targets are not kept alive: a target that is gone is not called. Main thread only.
class TDControl : public TDLayerRGBA {
public:
    TDControl() = default;
    ~TDControl() override;

    // Enabled, not selected, not highlighted, state normal, touch priority 0.
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;

    virtual int getState() const { return m_eState; }
    // State normal when enabled, disabled when not; then a relayout.
    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() const { return m_bEnabled; }
    virtual void setSelected(bool selected);
    virtual bool isSelected() const { return m_bSelected; }
    virtual void setHighlighted(bool highlighted);
    virtual bool isHighlighted() const { return m_bHighlighted; }
    // False when any ancestor is hidden (the control's own flag is not asked).
    bool hasVisibleParents();
    // Redoes the look from the state; nothing in the base.
    virtual void needsLayout();

    // Calls, bit by bit from the lowest, every pair added for that event in the order added,
    // each with (this control, the event). Pairs added or removed by a call take effect
    // from the next send; the control stays alive until the send is over.
    virtual void sendActionsForControlEvents(TDControlEvent controlEvents);
    // Adds the pair once for each event bit set (the same pair added twice is called twice).
    virtual void addTargetWithActionForControlEvents(TDObject* target, SEL_TDControlHandler action,
                                                     TDControlEvent controlEvents);
    // For each event bit set: with neither target nor action, empties the event's list;
    // otherwise removes the pairs that match the target and the action given.
    virtual void removeTargetWithActionForControlEvents(TDObject* target, SEL_TDControlHandler action,
                                                        TDControlEvent controlEvents);
    // Whether the pair (target, action) is added for at least one event; false for a null
    // target. Reads the lists without making any.
    bool hasTargetWithAction(const TDObject* target, SEL_TDControlHandler action) const;
    // The touch in this control's node space.
    virtual TDPoint getTouchLocation(TDTouch* touch);
    // Whether the touch, in the parent's space, lies in the control's bounding box.
    virtual bool isTouchInside(TDTouch* touch);

    // Passed on to every child that can be tinted.
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return m_bOpacityModifyRGB; }

protected:
    void addTargetWithActionForControlEvent(TDObject* target, SEL_TDControlHandler action, TDControlEvent controlEvent);
    void removeTargetWithActionForControlEvent(TDObject* target, SEL_TDControlHandler action,
                                               TDControlEvent controlEvent);
    // The event's list of invocations, made (empty) on first use.
    TDArray* dispatchListForControlEvent(TDControlEvent controlEvent);

    bool m_bOpacityModifyRGB = false;
    int m_eState = kTDControlStateNormal;
    bool m_bEnabled = false;
    bool m_bSelected = false;
    bool m_bHighlighted = false;

private:
    TDDictionary* m_pDispatchTable = nullptr;  // owned: event -> TDArray of TDInvocation
};

}  // namespace tide::extension
