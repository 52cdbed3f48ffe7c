#include "engine/layouts/TDControl.h"

#include <algorithm>

#include "engine/core/TDArray.h"
#include "engine/core/TDDictionary.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDTouchDispatcher.h"

namespace tide::extension {

namespace {

constexpr int kControlEventBits = 9;

}  // namespace

TDInvocation* TDInvocation::create(TDObject* target, SEL_TDControlHandler action, TDControlEvent event)
{
    TDInvocation* invocation = new TDInvocation();
    invocation->m_target = target;
    invocation->m_action = action;
    invocation->m_controlEvent = event;
    invocation->autorelease();
    return invocation;
}

void TDInvocation::invoke(TDObject* sender)
{
    if (m_target != nullptr && m_action != nullptr) {
        (m_target->*m_action)(sender, m_controlEvent);
    }
}

TDControl::~TDControl()
{
    safeRelease(m_dispatchTable);
}

bool TDControl::init()
{
    if (!TDLayerRGBA::init()) {
        return false;
    }
    m_state = kControlStateNormal;
    setEnabled(true);
    setSelected(false);
    setHighlighted(false);
    setTouchPriority(0);
    safeRelease(m_dispatchTable);
    m_dispatchTable = new TDDictionary();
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
    m_enabled = enabled;
    m_state = enabled ? kControlStateNormal : kControlStateDisabled;
    needsLayout();
}

void TDControl::setSelected(bool selected)
{
    m_selected = selected;
    needsLayout();
}

void TDControl::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    needsLayout();
}

TDArray* TDControl::dispatchListForControlEvent(TDControlEvent event)
{
    if (m_dispatchTable == nullptr) {
        m_dispatchTable = new TDDictionary();
    }
    auto* list = static_cast<TDArray*>(m_dispatchTable->objectForKey(static_cast<int>(event)));
    if (list == nullptr) {
        list = TDArray::createWithCapacity(1);
        m_dispatchTable->setObject(list, static_cast<int>(event));
    }
    return list;
}

void TDControl::sendActionsForControlEvents(TDControlEvent events)
{
    // The control lives through its actions, which may well remove it from the screen.
    retain();
    for (int bit = 0; bit < kControlEventBits; ++bit) {
        const TDControlEvent event = 1u << bit;
        if ((events & event) == 0) {
            continue;
        }
        TDArray* list = dispatchListForControlEvent(event);
        list->retain();
        for (unsigned int i = 0; i < list->count(); ++i) {
            static_cast<TDInvocation*>(list->objectAtIndex(i))->invoke(this);
        }
        list->release();
    }
    release();
}

void TDControl::addTargetWithActionForControlEvents(TDObject* target, SEL_TDControlHandler action,
                                                    TDControlEvent events)
{
    for (int bit = 0; bit < kControlEventBits; ++bit) {
        if ((events & (1u << bit)) != 0) {
            addTargetWithActionForControlEvent(target, action, 1u << bit);
        }
    }
}

void TDControl::addTargetWithActionForControlEvent(TDObject* target, SEL_TDControlHandler action, TDControlEvent event)
{
    dispatchListForControlEvent(event)->addObject(TDInvocation::create(target, action, event));
}

void TDControl::removeTargetWithActionForControlEvents(TDObject* target, SEL_TDControlHandler action,
                                                       TDControlEvent events)
{
    for (int bit = 0; bit < kControlEventBits; ++bit) {
        if ((events & (1u << bit)) != 0) {
            removeTargetWithActionForControlEvent(target, action, 1u << bit);
        }
    }
}

void TDControl::removeTargetWithActionForControlEvent(TDObject* target, SEL_TDControlHandler action,
                                                      TDControlEvent event)
{
    TDArray* list = dispatchListForControlEvent(event);
    if (target == nullptr && action == nullptr) {
        list->removeAllObjects();
        return;
    }
    for (unsigned int i = list->count(); i > 0; --i) {
        auto* invocation = static_cast<TDInvocation*>(list->objectAtIndex(i - 1));
        const bool sameTarget = target == nullptr || invocation->getTarget() == target;
        const bool sameAction = action == nullptr || invocation->getAction() == action;
        if (sameTarget && sameAction) {
            list->removeObjectAtIndex(i - 1);
        }
    }
}

TDPoint TDControl::getTouchLocation(TDTouch* touch)
{
    return convertToNodeSpace(touch->getLocation());
}

bool TDControl::isTouchInside(TDTouch* touch)
{
    TDNode* parent = getParent();
    const TDPoint location =
        parent != nullptr ? parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    return boundingBox().containsPoint(location);
}

bool TDControl::hasVisibleParents()
{
    for (TDNode* node = getParent(); node != nullptr; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

TDRect rectUnion(const TDRect& a, const TDRect& b)
{
    const float left = std::min(a.getMinX(), b.getMinX());
    const float bottom = std::min(a.getMinY(), b.getMinY());
    const float right = std::max(a.getMaxX(), b.getMaxX());
    const float top = std::max(a.getMaxY(), b.getMaxY());
    return TDRect(left, bottom, right - left, top - bottom);
}

}  // namespace tide::extension
