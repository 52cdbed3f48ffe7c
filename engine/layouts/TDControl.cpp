/*
 * Keeps a list of target-action pairs for each control event and calls them when a subclass
 * reports that event. Adding, removing and sending split a mask into single bits and reach the
 * list for a bit through dispatchListForControlEvent, which makes table and list on demand. The
 * flag setters store their value and call needsLayout, an empty hook that a subclass overrides to
 * redraw itself from the state.
 */
#include "engine/layouts/TDControl.h"

#include <algorithm>

#include "engine/core/TDArray.h"
#include "engine/core/TDDictionary.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDTouchDispatcher.h"
#include "engine/layouts/TDInvocation.h"

namespace tide::extension {

// A 10 by 10 rectangle at (0, 0) joined with another at (5, -5) spans 0 to 15 across and -5 to 10
// upwards: 15 by 15 at (0, -5).
TDRect rectUnion(const TDRect& a, const TDRect& b)
{
    const float left = std::min(a.getMinX(), b.getMinX());
    const float bottom = std::min(a.getMinY(), b.getMinY());
    const float right = std::max(a.getMaxX(), b.getMaxX());
    const float top = std::max(a.getMaxY(), b.getMaxY());
    return TDRect(left, bottom, right - left, top - bottom);
}

TDControl::~TDControl()
{
    safeRelease(m_pDispatchTable);
}

bool TDControl::init()
{
    if (!TDLayerRGBA::init()) {
        return false;
    }
    m_eState = kTDControlStateNormal;
    // The setters are virtual and end in needsLayout, so a subclass's overrides run here, before
    // the subclass has set up its own fields.
    setEnabled(true);
    setSelected(false);
    setHighlighted(false);
    setTouchPriority(0);
    safeRelease(m_pDispatchTable);
    m_pDispatchTable = new TDDictionary();
    return true;
}

void TDControl::onEnter()
{
    TDLayerRGBA::onEnter();
}

void TDControl::onExit()
{
    TDLayerRGBA::onExit();
}

void TDControl::registerWithTouchDispatcher()
{
    if (TDTouchDispatcher* dispatcher = TDDirector::sharedDirector()->getTouchDispatcher()) {
        dispatcher->addTargetedDelegate(this, getTouchPriority(), true);
    }
}

void TDControl::setEnabled(bool enabled)
{
    m_bEnabled = enabled;
    m_eState = enabled ? kTDControlStateNormal : kTDControlStateDisabled;
    needsLayout();
}

void TDControl::setSelected(bool selected)
{
    m_bSelected = selected;
    needsLayout();
}

void TDControl::setHighlighted(bool highlighted)
{
    // The state is left alone: a subclass with a highlighted look sets m_eState before calling
    // this, so that the relayout sees it.
    m_bHighlighted = highlighted;
    needsLayout();
}

bool TDControl::hasVisibleParents()
{
    for (TDNode* parent = getParent(); parent != nullptr; parent = parent->getParent()) {
        if (!parent->isVisible()) {
            return false;
        }
    }
    return true;
}

void TDControl::needsLayout() {}

void TDControl::sendActionsForControlEvents(TDControlEvent controlEvents)
{
    // An action may close the screen that holds this control, or change the lists.
    retain();
    // Bits are tested from the lowest: a mask of 33 runs the touch-down list at bit 0 and the
    // touch-up-inside list at bit 5.
    for (int bit = 0; bit < kTDControlEventTotalNumber; ++bit) {
        const TDControlEvent event = 1u << bit;
        if ((controlEvents & event) == 0) {
            continue;
        }
        // The pairs as they are now, held while they run.
        TDArray* list = dispatchListForControlEvent(event);
        // Copied when its bit is reached, so a list changed by one event's actions is seen by the
        // higher bits of the same mask.
        TDArray* invocations = TDArray::createWithCapacity(list->count() > 0 ? list->count() : 1);
        invocations->addObjectsFromArray(list);
        for (TDObject* object : *invocations) {
            static_cast<TDInvocation*>(object)->invoke(this);
        }
    }
    // Balances the retain above and may destroy the control, so no member may be used after it.
    release();
}

void TDControl::addTargetWithActionForControlEvents(TDObject* target, SEL_TDControlHandler action,
                                                    TDControlEvent controlEvents)
{
    for (int bit = 0; bit < kTDControlEventTotalNumber; ++bit) {
        const TDControlEvent event = 1u << bit;
        if ((controlEvents & event) != 0) {
            addTargetWithActionForControlEvent(target, action, event);
        }
    }
}

void TDControl::addTargetWithActionForControlEvent(TDObject* target, SEL_TDControlHandler action,
                                                   TDControlEvent controlEvent)
{
    dispatchListForControlEvent(controlEvent)->addObject(TDInvocation::create(target, action, controlEvent));
}

void TDControl::removeTargetWithActionForControlEvents(TDObject* target, SEL_TDControlHandler action,
                                                       TDControlEvent controlEvents)
{
    for (int bit = 0; bit < kTDControlEventTotalNumber; ++bit) {
        const TDControlEvent event = 1u << bit;
        if ((controlEvents & event) != 0) {
            removeTargetWithActionForControlEvent(target, action, event);
        }
    }
}

void TDControl::removeTargetWithActionForControlEvent(TDObject* target, SEL_TDControlHandler action,
                                                      TDControlEvent controlEvent)
{
    TDArray* invocations = dispatchListForControlEvent(controlEvent);
    if (target == nullptr && action == nullptr) {
        invocations->removeAllObjects();
        return;
    }
    // Goes backwards, so that a removal shifts only entries already looked at. With three entries
    // the index runs 2, 1, 0; with none the test fails before the unsigned index is used.
    for (unsigned int index = invocations->count(); index-- > 0;) {
        TDInvocation* invocation = static_cast<TDInvocation*>(invocations->objectAtIndex(index));
        // A null target or action matches anything, so a target with a null action loses all its
        // pairs for this event.
        const bool targetMatches = target == nullptr || invocation->getTarget() == target;
        const bool actionMatches = action == nullptr || invocation->getAction() == action;
        if (targetMatches && actionMatches) {
            invocations->removeObjectAtIndex(index);
        }
    }
}

bool TDControl::hasTargetWithAction(const TDObject* target, SEL_TDControlHandler action) const
{
    if (target == nullptr || m_pDispatchTable == nullptr) {
        return false;
    }
    for (int bit = 0; bit < kTDControlEventTotalNumber; ++bit) {
        // The key is the bit's value, 1 to 256, as in dispatchListForControlEvent, not its index.
        auto* invocations = static_cast<TDArray*>(m_pDispatchTable->objectForKey(1 << bit));
        if (invocations == nullptr) {
            continue;
        }
        for (TDObject* object : *invocations) {
            auto* invocation = static_cast<TDInvocation*>(object);
            if (invocation->getTarget() == target && invocation->getAction() == action) {
                return true;
            }
        }
    }
    return false;
}

TDArray* TDControl::dispatchListForControlEvent(TDControlEvent controlEvent)
{
    if (m_pDispatchTable == nullptr) {
        // Before init: lists are made as init would.
        m_pDispatchTable = new TDDictionary();
    }
    const int key = static_cast<int>(controlEvent);
    TDArray* invocations = static_cast<TDArray*>(m_pDispatchTable->objectForKey(key));
    if (invocations == nullptr) {
        // Sending and removing also come through here, so an event nobody listens to still gets an
        // empty list. The table keeps it; callers only borrow the pointer.
        invocations = TDArray::createWithCapacity(1);
        m_pDispatchTable->setObject(invocations, key);
    }
    return invocations;
}

TDPoint TDControl::getTouchLocation(TDTouch* touch)
{
    return convertToNodeSpace(touch->getLocation());
}

bool TDControl::isTouchInside(TDTouch* touch)
{
    // The bounding box is in the parent's space, so the touch is converted there and not into the
    // control's own space.
    TDNode* parent = getParent();
    const TDPoint location =
        parent != nullptr ? parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    return boundingBox().containsPoint(location);
}

void TDControl::setOpacityModifyRGB(bool modify)
{
    m_bOpacityModifyRGB = modify;
    // Reaches the children present at this call and skips those without TDRGBAProtocol.
    if (TDArray* children = getChildren()) {
        for (TDObject* child : *children) {
            if (TDRGBAProtocol* rgba = dynamic_cast<TDRGBAProtocol*>(child)) {
                rgba->setOpacityModifyRGB(modify);
            }
        }
    }
}

}  // namespace tide::extension
