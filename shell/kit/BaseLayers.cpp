/*
 * Gives three full-window layers their touch behaviour: one goes away on the first touch it gets,
 * one just claims touches, and one follows the finger. In the dragged layer, tdTouchBegan resets
 * the state of the touch, and tdTouchMoved updates it and hands each step to setClampedPosition.
 * setDragBounds runs the same clamp, so a change of bounds and a drag obey one rule.
 */
#include "shell/kit/BaseLayers.h"

#include "engine/core/TDDirector.h"
#include "engine/core/TDPointMath.h"
#include "engine/core/TDTouch.h"

namespace {

// The new layer starts with one reference. A failed init gives it up at once and yields null;
// otherwise the autorelease pool takes it over, so the caller must add or retain the layer to keep
// it.
template <typename Layer>
Layer* createLayer()
{
    Layer* layer = new Layer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// A touch that has gone further than this from where it began is a drag.
constexpr float kTapDistance = 20.0f;

}  // namespace

// ---- PopBaseLayer ----

PopBaseLayer* PopBaseLayer::create()
{
    return createLayer<PopBaseLayer>();
}

bool PopBaseLayer::tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event)
{
    // Leaving the parent may drop the last reference to this layer, so no member may be used after
    // this line.
    removeFromParentAndCleanup(true);
    return true;
}

std::optional<TouchRegistration> PopBaseLayer::touchRegistration() const
{
    return TouchPriority::kTakesTouches;
}

// ---- SecondZOrderBaseLayer ----

SecondZOrderBaseLayer* SecondZOrderBaseLayer::create()
{
    return createLayer<SecondZOrderBaseLayer>();
}

bool SecondZOrderBaseLayer::tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event)
{
    return true;
}

std::optional<TouchRegistration> SecondZOrderBaseLayer::touchRegistration() const
{
    return TouchPriority::kTakesTouches;
}

// ---- DragLayer ----

DragLayer* DragLayer::create()
{
    return createLayer<DragLayer>();
}

bool DragLayer::init()
{
    if (!ScreenLayer::init()) {
        return false;
    }
    // The zero rectangle already clamps: until setDragBounds is called, the layer is kept over the
    // parent's origin.
    m_dragBounds = tide::TDRect(0, 0, 0, 0);
    return true;
}

bool DragLayer::tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event)
{
    m_touchBeginPoint = touch->getLocation();
    m_bMoved = false;
    return true;
}

void DragLayer::tdTouchMoved(tide::TDTouch* touch, tide::TDEvent* event)
{
    // The flag is set but not cleared here, so a finger that returns to its start still counts as
    // dragging. The layer follows even the steps below the limit.
    if (tide::pointDistance(m_touchBeginPoint, touch->getLocation()) > kTapDistance) {
        m_bMoved = true;
    }
    tide::TDDirector* director = tide::TDDirector::sharedDirector();
    const tide::TDPoint step =
        director->convertToGL(touch->getLocationInView()) - director->convertToGL(touch->getPreviousLocationInView());
    setClampedPosition(getPosition() + step);
}

void DragLayer::tdTouchEnded(tide::TDTouch* touch, tide::TDEvent* event) {}

void DragLayer::tdTouchCancelled(tide::TDTouch* touch, tide::TDEvent* event) {}

void DragLayer::setDragBounds(const tide::TDRect& bounds)
{
    m_dragBounds = bounds;
    setClampedPosition(getPosition());
}

// Example on x: bounds from 0 to 960, a layer 2000 wide, anchor 0.5. Position 1100 puts the left
// edge at 100, inside the bounds, so x becomes 1000. Position -100 puts the right edge at 900, so
// x becomes 960 - 1000 = -40.
void DragLayer::setClampedPosition(const tide::TDPoint& position)
{
    setPosition(position);
    const tide::TDSize box = boundingBox().size;
    // A layer placed by its corner (ignoring its anchor point) measures from the corner too.
    const tide::TDPoint anchor = isIgnoreAnchorPointForPosition() ? tide::TDPoint(0, 0) : getAnchorPoint();
    const tide::TDRect& bounds = m_dragBounds;
    tide::TDPoint clamped = getPosition();
    // The order matters: for a layer smaller than its bounds the right and top rules come
    // last and win.
    if (clamped.x - box.width * anchor.x > bounds.origin.x) {
        clamped.x = bounds.origin.x + box.width * anchor.x;
    }
    if (clamped.y - box.height * anchor.y > bounds.origin.y) {
        clamped.y = bounds.origin.y + box.height * anchor.y;
    }
    if (clamped.x + box.width * (1 - anchor.x) < bounds.origin.x + bounds.size.width) {
        clamped.x = bounds.origin.x + bounds.size.width - box.width * (1 - anchor.x);
    }
    if (clamped.y + box.height * (1 - anchor.y) < bounds.origin.y + bounds.size.height) {
        clamped.y = bounds.origin.y + bounds.size.height - box.height * (1 - anchor.y);
    }
    setPosition(clamped);
}

std::optional<TouchRegistration> DragLayer::touchRegistration() const
{
    return TouchPriority::kLooksAtTouches;
}
