/*
 * Tells a press from a drag on the menu's items. tdTouchBegan picks the item and enters the
 * tracking state; tdTouchMoved leaves it pressed or, past the drag distance, unselects it and
 * offers its content to m_drag; tdTouchEnded activates an item that is still selected and drops
 * what is being dragged. A movement that counts as a drag sets m_pSelectedItem to null, which
 * keeps the release from activating the item.
 */
#include "engine/layouts/HGMenu.h"

#include <cmath>

#include "engine/core/TDDirector.h"
#include "engine/core/TDTouchDispatcher.h"
#include "engine/layouts/HGDroppable.h"
#include "engine/render/TDMenuItem.h"

using tide::TDMenuItem;
using tide::TDNode;
using tide::TDPoint;
using tide::TDTouch;

namespace {

// A finger farther than this from where it went down, along either axis, drags (points).
constexpr float kDragDistance = 20.0f;

}  // namespace

HGMenu* HGMenu::create()
{
    HGMenu* menu = new HGMenu();
    menu->autorelease();
    return menu;
}

HGMenu::HGMenu()
{
    const tide::TDDirector* director = tide::TDDirector::peekSharedDirector();
    const tide::TDSize window = director != nullptr ? director->getWinSize() : tide::TDSize();
    m_tTouchRect = tide::TDRect(0, 0, window.width, window.height);
}

void HGMenu::onEnter()
{
    TDMenu::onEnter();
    setTouchPriority(kHandlerPriority);
    setTouchEnabled(true);
}

void HGMenu::onExit()
{
    // Its touch will not reach the menu any more: the content goes home now.
    m_bDragging = false;
    m_drag.cancel();
    TDMenu::onExit();
}

void HGMenu::registerWithTouchDispatcher()
{
    if (tide::TDTouchDispatcher* dispatcher = tide::TDDirector::sharedDirector()->getTouchDispatcher()) {
        dispatcher->addTargetedDelegate(this, kHandlerPriority, false);
    }
}

// The menu's own visible flag says nothing about its parents, so a menu inside a hidden screen is
// found out by walking up to the root.
bool HGMenu::hasVisibleAncestors()
{
    for (TDNode* node = getParent(); node != nullptr; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

bool HGMenu::tdTouchBegan(TDTouch* touch, tide::TDEvent* event)
{
    m_bDragging = false;
    // While an item is pressed the state is tracking, so a second touch is refused.
    if (m_eState != tide::kTDMenuWaiting || !isVisible() || !hasVisibleAncestors() ||
        !m_tTouchRect.containsPoint(touch->getLocation())) {
        return false;
    }
    m_tTouchStart = touch->getLocationInView();
    m_pSelectedItem = itemForTouch(touch);
    if (m_pSelectedItem == nullptr) {
        return false;
    }
    m_eState = tide::kTDMenuTracking;
    m_pSelectedItem->selected();
    return true;
}

void HGMenu::tdTouchMoved(TDTouch* touch, tide::TDEvent* event)
{
    if (m_bDragging) {
        m_drag.follow(touch->getLocation());
        return;
    }
    const TDPoint at = touch->getLocationInView();
    // Each axis is tested alone: a move of (15, 15) is still a press although it is about 21
    // points long.
    if (std::fabs(at.x - m_tTouchStart.x) <= kDragDistance && std::fabs(at.y - m_tTouchStart.y) <= kDragDistance) {
        return;
    }
    if (m_eState == tide::kTDMenuTracking && m_pSelectedItem != nullptr) {
        TDMenuItem* item = m_pSelectedItem;
        item->unselected();
        beginDrag(item, touch->getLocation());
        // The press is over even when the item is no slot and beginDrag lifted nothing.
        m_eState = tide::kTDMenuWaiting;
        m_pSelectedItem = nullptr;
    }
}

void HGMenu::beginDrag(TDMenuItem* item, const TDPoint& point)
{
    HGDroppable* slot = dynamic_cast<HGDroppable*>(item);
    if (slot != nullptr && m_drag.begin(slot, point)) {
        m_bDragging = true;
    }
}

void HGMenu::tdTouchEnded(TDTouch* touch, tide::TDEvent* event)
{
    // The item's callback may take the menu off the stage.
    retain();
    m_bDragging = false;
    if (TDMenuItem* item = m_pSelectedItem) {
        // The callback may also remove the item from the menu, so the item is held until activate
        // and the calls around it are done.
        item->retain();
        // Set before activate so that the callback can already read where the finger rose.
        item->setTouchEndPoint(touch->getLocation());
        item->unselected();
        item->activate();
        item->release();
    }
    m_eState = tide::kTDMenuWaiting;
    if (!m_drag.drop(touch, slotUnder)) {
        m_drag.cancel();
    }
    release();
}

void HGMenu::tdTouchCancelled(TDTouch* touch, tide::TDEvent* event)
{
    m_bDragging = false;
    // Unselected without activate: a cancelled touch runs no callback.
    if (m_pSelectedItem != nullptr) {
        m_pSelectedItem->unselected();
    }
    m_eState = tide::kTDMenuWaiting;
    m_drag.cancel();
}

HGDroppable* HGMenu::slotUnder(TDNode* node, TDTouch* touch)
{
    HGMenu* menu = dynamic_cast<HGMenu*>(node);
    if (menu == nullptr || !menu->isVisible()) {
        return nullptr;
    }
    // A null from findItemAt passes through the cast, so no item and an item that is no slot both
    // give null.
    return dynamic_cast<HGDroppable*>(menu->findItemAt(touch));
}
