#pragma once

#include <functional>

#include "engine/layouts/HGListDrag.h"
#include "engine/layouts/HGUILayer.h"

namespace tide {
class TDSprite;
}

// The game's horizontal strip: items are laid left to right in a container that follows one
// finger (with a rubber band past its ends) and, on release, glides to the item edge nearest
// the fling's target, inside its range. A repeating background may scroll with the items;
// while clipping is on, items outside the list are hidden; an item indicator may mark the
// current item. It holds still while the newbie guide is shown, and never swallows a touch.
class HGHList : public HGUILayer {
public:
    // Null when init fails.
    static HGHList* create();

    ~HGHList() override;

    // Window-sized, with an empty container and the indicator's origin; touch on.
    bool init() override;
    void draw() override;

    // Appends the node right of the items, its top at the list's top; the first item becomes
    // the current one. Returns the number of items added so far. A null node (a cell whose
    // layout failed) is skipped with a log line.
    int addItem(tide::TDNode* node);
    // Empties the container and puts it back at (0, 0); returns 0. The item count and the
    // first-item flag keep their values.
    int removeAllItems();
    tide::TDNode* getContainer() { return m_pContainer; }
    // The item snapped to last (the first one before any release), or null.
    tide::TDNode* getCurrentItem();
    // Scrolls with the items, repeating its texture; 1024 points wider than them on each side.
    void setTiledBackground(tide::TDSprite* sprite);
    tide::TDSprite* getTiledBackground() { return m_pTiledBackground; }
    // Marks drawn under the list, one per item: the current template for the current item,
    // the plain one for the others. Both must be set for the indicator to show.
    void setIndicatorTemplates(tide::TDNode* plain, tide::TDNode* current);
    void setFirstVisibleIndex(int index) { m_nFirstVisibleIndex = index; }
    tide::TDNode* getIndicatorNode() { return m_pIndicatorNode; }

    // The gap between items, used in whole points.
    void setItemSpacing(float spacing) { m_fItemSpacing = spacing; }
    float getItemSpacing() const { return m_fItemSpacing; }
    void setScrollEnabled(bool enabled) { m_bScrollEnabled = enabled; }
    bool isScrollEnabled() const { return m_bScrollEnabled; }
    // Off: a finger leaving the list releases it there.
    void setKeepDragOutsideView(bool keep) { m_bKeepDragOutsideView = keep; }
    // The current touch went farther than 20 points from where it began.
    bool hasMoved() const { return m_drag.hasMoved(); }
    // For a list that holds only the items near its view (the others made as they scroll in):
    // the container's x a release glides to, given the fling's target (kept inside the range
    // after); the current item then stays as it was. Empty: the nearest left edge of the items
    // held.
    void setSnapRule(std::function<float(float target)> rule) { m_snapRule = std::move(rule); }

    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;
    void tdTouchMoved(tide::TDTouch* touch, tide::TDEvent* event) override;
    void tdTouchEnded(tide::TDTouch* touch, tide::TDEvent* event) override;

protected:
    // A release left the container at its first (left) or last (right) end.
    virtual void didScrollToStart() {}
    virtual void didScrollToEnd() {}

private:
    float lowLimit();
    void letGo(const tide::TDPoint& point);
    void drawIndicator();

    HGListDrag m_drag{HGListDrag::Axis::X};
    std::function<float(float target)> m_snapRule;
    int m_nFirstVisibleIndex = 0;
    int m_nItemCount = 0;
    bool m_bIsFirstItem = true;
    tide::TDSprite* m_pTiledBackground = nullptr;         // retained, a child at z -100
    tide::TDNode* m_pContainer = nullptr;                 // retained, a child
    tide::TDNode* m_pIndicatorNode = nullptr;             // a hidden child at z 1000
    tide::TDNode* m_pIndicatorTemplate = nullptr;         // retained
    tide::TDNode* m_pCurrentIndicatorTemplate = nullptr;  // retained
    tide::TDNode* m_pCurrentItem = nullptr;               // borrowed: an item of the container
    bool m_bScrollEnabled = true;
    float m_fItemSpacing = 0.0f;
    bool m_bKeepDragOutsideView = true;
};
