/*
 * Tracks one touch at a time over a layer's child items and activates the item under it when the
 * finger lifts. Every creator ends in initWithArray, which enables touch and adds the items as
 * children. tdTouchBegan claims a touch only if it lands on an item, tdTouchMoved changes the
 * selection, and tdTouchEnded or tdTouchCancelled returns the state to waiting. The selected item
 * is a borrowed pointer, so the removal methods clear it before the child can go.
 */
#include "engine/render/TDMenu.h"

#include "engine/core/TDArray.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDTouchDispatcher.h"
#include "engine/render/TDMenuItem.h"

namespace tide {

TDMenu* TDMenu::create()
{
    return createWithArray(nullptr);
}

TDMenu* TDMenu::createWithItemList(TDMenuItem* item, ...)
{
    va_list items;
    va_start(items, item);
    TDMenu* menu = createWithItems(item, items);
    va_end(items);
    return menu;
}

TDMenu* TDMenu::createWithItems(TDMenuItem* firstItem, va_list items)
{
    TDArray* array = nullptr;
    if (firstItem != nullptr) {
        // The array starts with the first item because va_arg yields only the arguments after it.
        array = TDArray::createWithObjects(firstItem, nullptr);
        for (TDMenuItem* item = va_arg(items, TDMenuItem*); item != nullptr; item = va_arg(items, TDMenuItem*)) {
            array->addObject(item);
        }
    }
    return createWithArray(array);
}

TDMenu* TDMenu::createWithItem(TDMenuItem* item)
{
    return createWithItemList(item, nullptr);
}

TDMenu* TDMenu::createWithArray(TDArray* items)
{
    TDMenu* menu = new TDMenu();
    if (menu->initWithArray(items)) {
        menu->autorelease();
        return menu;
    }
    menu->release();
    return nullptr;
}

bool TDMenu::init()
{
    return initWithArray(nullptr);
}

bool TDMenu::initWithArray(TDArray* items)
{
    if (!TDLayerRGBA::init()) {
        return false;
    }
    // registerWithTouchDispatcher passes on the priority it finds when it runs, so the value is
    // set before touch is enabled.
    setTouchPriority(0);
    setTouchMode(kTouchModeOneByOne);
    setTouchEnabled(true);
    m_bEnabled = true;

    const TDSize size = TDDirector::sharedDirector()->getWinSize();
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(TDPoint(0.5f, 0.5f));
    setContentSize(size);
    setPosition(TDPoint(size.width / 2, size.height / 2));

    if (items != nullptr) {
        int z = 0;
        for (TDObject* object : *items) {
            if (auto* item = dynamic_cast<TDMenuItem*>(object)) {
                addChild(item, z);
            }
            // Counts skipped objects too, so z stays the array index: an item, another object and
            // an item give z 0 and 2.
            ++z;
        }
    }
    m_pSelectedItem = nullptr;
    m_eState = kTDMenuWaiting;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void TDMenu::registerWithTouchDispatcher()
{
    if (TDTouchDispatcher* dispatcher = TDDirector::sharedDirector()->getTouchDispatcher()) {
        dispatcher->addTargetedDelegate(this, getTouchPriority(), true);
    }
}

bool TDMenu::isEnabled() const
{
    return m_bEnabled;
}

void TDMenu::setEnabled(bool enabled)
{
    m_bEnabled = enabled;
}

void TDMenu::removeChild(TDNode* child, bool cleanup)
{
    if (child != nullptr && child == m_pSelectedItem) {
        m_pSelectedItem = nullptr;
    }
    TDLayerRGBA::removeChild(child, cleanup);
}

void TDMenu::removeAllChildrenWithCleanup(bool cleanup)
{
    m_pSelectedItem = nullptr;
    TDLayerRGBA::removeAllChildrenWithCleanup(cleanup);
}

void TDMenu::onExit()
{
    // The state decides, not the pointer: a finished touch leaves the pointer set though its item
    // is already unselected.
    if (m_eState == kTDMenuTracking) {
        if (m_pSelectedItem != nullptr) {
            m_pSelectedItem->unselected();
            m_pSelectedItem = nullptr;
        }
        m_eState = kTDMenuWaiting;
    }
    TDLayerRGBA::onExit();
}

TDMenuItem* TDMenu::itemForTouch(TDTouch* touch)
{
    const TDPoint location = touch->getLocation();
    if (m_pChildren == nullptr) {
        return nullptr;
    }
    for (TDObject* object : *m_pChildren) {
        auto* item = dynamic_cast<TDMenuItem*>(object);
        if (item == nullptr || !item->isVisible() || !item->isEnabled()) {
            continue;
        }
        // The touch is now relative to the item's own corner, so the rectangle keeps only its size
        // and moves to the origin. An unscaled 100 by 40 item centred at (200, 100) has its corner
        // at (150, 80), and a touch at (160, 90) in the parent's space tests as (10, 10).
        const TDPoint local = item->convertToNodeSpace(location);
        TDRect area = item->getRect();
        area.origin = kPointZero;
        if (area.containsPoint(local)) {
            return item;
        }
    }
    return nullptr;
}

bool TDMenu::tdTouchBegan(TDTouch* touch, TDEvent* /*event*/)
{
    if (m_eState != kTDMenuWaiting || !m_bVisible || !m_bEnabled) {
        return false;
    }
    // A hidden ancestor hides the menu while its own flag stays true, so the whole chain is
    // checked.
    for (TDNode* ancestor = m_pParent; ancestor != nullptr; ancestor = ancestor->getParent()) {
        if (!ancestor->isVisible()) {
            return false;
        }
    }
    m_pSelectedItem = itemForTouch(touch);
    if (m_pSelectedItem == nullptr) {
        return false;
    }
    m_eState = kTDMenuTracking;
    m_pSelectedItem->selected();
    return true;
}

void TDMenu::tdTouchMoved(TDTouch* touch, TDEvent* /*event*/)
{
    TDMenuItem* item = itemForTouch(touch);
    if (item == m_pSelectedItem) {
        return;
    }
    if (m_pSelectedItem != nullptr) {
        m_pSelectedItem->unselected();
    }
    // May become null when the finger leaves all items; lifting there activates nothing, while
    // sliding back selects again.
    m_pSelectedItem = item;
    if (m_pSelectedItem != nullptr) {
        m_pSelectedItem->selected();
    }
}

void TDMenu::tdTouchEnded(TDTouch* touch, TDEvent* /*event*/)
{
    // Set before the callback runs, so that an onExit it causes finds no tracked touch and does
    // not unselect the item again.
    m_eState = kTDMenuWaiting;
    TDMenuItem* item = m_pSelectedItem;
    if (item == nullptr) {
        return;
    }
    // The callback may take the menu and its item off the stage and free them.
    retain();
    item->retain();
    // Stored before activate so the callback can read it.
    item->setTouchEndPoint(touch->getLocation());
    item->unselected();
    item->activate();
    item->release();
    // This may free the menu, so no member is touched after it.
    release();
}

void TDMenu::tdTouchCancelled(TDTouch* /*touch*/, TDEvent* /*event*/)
{
    if (m_pSelectedItem != nullptr) {
        m_pSelectedItem->unselected();
    }
    m_eState = kTDMenuWaiting;
}

}  // namespace tide
