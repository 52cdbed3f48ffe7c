#pragma once

#include "engine/layouts/HGDragSession.h"
#include "engine/render/TDMenu.h"

// The drag-and-drop menu: its slots (HGDroppableMenuItemImage) each hold one content node.
// A press keeps its item selected while the finger stays within 20 points and activates it
// on release; a longer movement lifts the pressed slot's content onto the running scene,
// where it follows the finger and is dropped into the slot under it (of any visible menu of
// this kind) when that slot accepts it, or put back. It listens at touch priority -128
// without swallowing, so plain menus and layers below still see every touch.
class HGMenu : public tide::TDMenu {
public:
    // The priority at which drag-and-drop menus listen: before plain menus.
    static constexpr int kHandlerPriority = -128;

    // Empty and only constructed: the layout reader places it, sizes it and adds its items.
    static HGMenu* create();

    // Touch on at kHandlerPriority.
    void onEnter() override;
    // A drag under way when the menu leaves is put back into its slot.
    void onExit() override;
    void registerWithTouchDispatcher() override;

    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;
    void tdTouchMoved(tide::TDTouch* touch, tide::TDEvent* event) override;
    void tdTouchEnded(tide::TDTouch* touch, tide::TDEvent* event) override;
    void tdTouchCancelled(tide::TDTouch* touch, tide::TDEvent* event) override;

    // The content being dragged, or null: whether a drag is under way.
    tide::TDNode* getDraggedNode() const { return m_drag.getDraggedNode(); }
    bool isDragging() const { return m_bDragging; }
    // Touches outside it are refused (GL points); the window by default.
    void setTouchRect(const tide::TDRect& rect) { m_tTouchRect = rect; }
    // The item under the touch: the first visible, enabled one whose rectangle holds it.
    tide::TDMenuItem* findItemAt(tide::TDTouch* touch) { return itemForTouch(touch); }

    // The slot a node offers under the touch when it is a visible drag-and-drop menu.
    static HGDroppable* slotUnder(tide::TDNode* node, tide::TDTouch* touch);

protected:
    HGMenu();

private:
    // Lifts the item's content when it is a slot that holds one.
    void beginDrag(tide::TDMenuItem* item, const tide::TDPoint& point);
    bool hasVisibleAncestors();

    tide::TDPoint m_tTouchStart;  // view coordinates
    bool m_bDragging = false;
    tide::TDRect m_tTouchRect;
    HGDragSession m_drag;
};
