#pragma once

#include <functional>
#include <vector>

#include "engine/core/TDGeometry.h"
#include "engine/layouts/HGListDrag.h"
#include "engine/layouts/HGUILayer.h"

namespace tide {
class TDSprite;
}

// The game's vertical column: items are stacked top to bottom in a container that follows
// one finger (with a rubber band past its ends) and, on release, glides to the item boundary
// nearest the fling's target (unless snapping is off), inside its range. A scroll bar at the
// right edge shows while the list is touched; a repeating background may scroll with the
// items; while clipping is on, items outside the list are hidden. It takes no touch while
// the newbie guide is shown, and never swallows one.
class HGVList : public HGUILayer {
public:
    // Null when init fails.
    static HGVList* create();

    ~HGVList() override;

    // Window-sized, with an empty container and the default scroll bar (a 15 x 107 colour
    // layer, transparent until touched); touch on.
    bool init() override;
    void draw() override;

    // Stacks the node below the items; the container grows downwards from the list's top.
    // A null node (a cell whose layout failed) is skipped with a log line.
    void addItem(tide::TDNode* node);
    // The same as adding each node in turn, in one pass over the items already there (a long
    // list built at once costs the number of its items, not their square).
    void addItems(const std::vector<tide::TDNode*>& nodes);
    // Empties the container and puts it back at (0, 0) with no size.
    void removeAllItems();
    tide::TDNode* getContainer() { return m_pContainer; }
    // Scrolls with the items, repeating its texture; 1024 points taller than them each way.
    void setTiledBackground(tide::TDSprite* sprite);
    tide::TDSprite* getTiledBackground() { return m_pTiledBackground; }
    // The bar must have an opacity (it fades in and out); null removes the bar.
    void setScrollBar(tide::TDNode* bar);
    tide::TDNode* getScrollBar() { return m_pScrollBar; }

    // The gap added above each item, in points.
    void setItemSpacing(float spacing) { m_fItemSpacing = spacing; }
    float getItemSpacing() const { return m_fItemSpacing; }
    void setScrollEnabled(bool enabled) { m_bScrollEnabled = enabled; }
    bool isScrollEnabled() const { return m_bScrollEnabled; }
    void setSnapToItems(bool snap) { m_bSnapToItems = snap; }
    bool isSnapToItems() const { return m_bSnapToItems; }
    // For a list that holds only the items near its view (the others made as they scroll in):
    // the container's y a release glides to, given the fling's target (kept inside the range
    // after). Empty: the nearest boundary of the items held.
    void setSnapRule(std::function<float(float target)> rule) { m_snapRule = std::move(rule); }
    // Off: a finger leaving the list releases it there.
    void setKeepDragOutsideView(bool keep) { m_bKeepDragOutsideView = keep; }
    // The current touch went farther than 20 points from where it began.
    bool hasMoved() const { return m_drag.hasMoved(); }

    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;
    void tdTouchMoved(tide::TDTouch* touch, tide::TDEvent* event) override;
    void tdTouchEnded(tide::TDTouch* touch, tide::TDEvent* event) override;

protected:
    // A release left the container at its top or its bottom end.
    virtual void didScrollToStart() {}
    virtual void didScrollToEnd() {}

private:
    // The container's range along y: from showing the top of the items to showing their end.
    float lowLimit();
    float highLimit();
    void letGo(const tide::TDPoint& point);
    void fitTiledBackground();
    void fadeScrollBar(unsigned char opacity);
    void placeScrollBar();

    HGListDrag m_drag{HGListDrag::Axis::Y};
    std::function<float(float target)> m_snapRule;
    tide::TDSprite* m_pTiledBackground = nullptr;  // retained, a child at z -100
    tide::TDNode* m_pContainer = nullptr;          // retained, a child
    tide::TDNode* m_pScrollBar = nullptr;          // retained, a child
    float m_fScrollBarFadeDuration = 0.25f;
    bool m_bScrollEnabled = true;
    bool m_bSnapToItems = true;
    bool m_bKeepDragOutsideView = true;
    float m_fItemSpacing = 0.0f;
    tide::TDSize m_tLastContainerSize;
};
