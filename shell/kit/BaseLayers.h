#pragma once

#include "engine/core/TDGeometry.h"
#include "shell/kit/ScreenLayer.h"

// The three bases many screens are built on. Each is a full-window layer on the stack of
// screens, whose place gives its touch row: the pop-up and the page take the touches they
// claim, the dragged map looks at every touch and passes it on. A screen built on one may say
// otherwise in its bindings table (Bindings::touch).

// A pop-up that any tap closes: it claims and swallows every touch that reaches it and
// removes itself (with clean-up). A handler offered touches earlier that swallows one keeps
// the pop-up open.
class PopBaseLayer : public ScreenLayer {
public:
    static PopBaseLayer* create();

    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

protected:
    std::optional<TouchRegistration> touchRegistration() const override;
};

// A modal full-screen page: it swallows every touch that reaches it and closes only through
// its own buttons.
class SecondZOrderBaseLayer : public ScreenLayer {
public:
    static SecondZOrderBaseLayer* create();

    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

protected:
    std::optional<TouchRegistration> touchRegistration() const override;
};

// A large map dragged with the finger. It follows every touch it is offered (last of all,
// without taking it from anyone) and is kept covering its drag bounds. isMoved tells whether
// the current touch has become a drag: a tap never goes further than 20 points.
class DragLayer : public ScreenLayer {
public:
    static DragLayer* create();

    // Drag bounds start as the zero rectangle.
    bool init() override;

    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;
    // Moves the layer by the touch's step, kept over the drag bounds.
    void tdTouchMoved(tide::TDTouch* touch, tide::TDEvent* event) override;
    void tdTouchEnded(tide::TDTouch* touch, tide::TDEvent* event) override;
    void tdTouchCancelled(tide::TDTouch* touch, tide::TDEvent* event) override;

    // The rectangle (in the parent's space) the layer must always cover; the layer is moved
    // at once to cover it.
    void setDragBounds(const tide::TDRect& bounds);
    const tide::TDRect& getDragBounds() const { return m_dragBounds; }
    // Sets the position, then moves the layer the least needed to cover the drag bounds. A
    // layer smaller than its bounds on an axis is aligned to their right or top edge.
    void setClampedPosition(const tide::TDPoint& position);
    bool isMoved() const { return m_bMoved; }

protected:
    std::optional<TouchRegistration> touchRegistration() const override;

    // Where the current touch began, in GL coordinates.
    tide::TDPoint m_touchBeginPoint;
    tide::TDRect m_dragBounds;
    bool m_bMoved = false;
};
