#pragma once

#include <functional>
#include <map>

#include "engine/core/TDGeometry.h"
#include "engine/core/TDNode.h"

class HGHList;
class HGVList;
class HGUILayer;

// A long list whose items are made only while they are in view: the list (a vertical HGVList
// or a horizontal HGHList) is sized and scrolls as if it held every item, each item standing
// where the list's own addItem would have put it, but only the items in view and the one
// either side are made; as the list scrolls, the items coming into view are made (a frame's
// update, after the list has moved) and those a view's length or more out of view go. So a
// reply of 100,000 entries costs the screen a handful of cells, and what shows can still be
// found by name and tag. Every item is equally long along the list (a row's height, a page's
// width). Each made item is tagged with its index (a grid's row with its row number). A
// release glides to an item boundary, as the list's own snapping would.
//
//     m_rows = OnDemandList::attachTo(m_list);
//     m_rows->show(count, [this](int i) { return makeRow(i); });
//
// The maker is kept and called as items come into view, so it must read the screen's data
// then (a member, not a local captured by reference). An item that cannot be made (null)
// leaves its place empty, after one log line, until it goes out of range and comes back. A
// list emptied by its screen (removeAllItems) shows nothing until the next show. The view is
// a hidden child of the list and goes with it. Main thread only.
class OnDemandList : public tide::TDNode {
public:
    using MakeItem = std::function<tide::TDNode*(int index)>;

    // The list's on-demand view (made the first time, kept after); null after a log line
    // without a list.
    static OnDemandList* attachTo(HGVList* list);
    static OnDemandList* attachTo(HGHList* list);

    ~OnDemandList() override;

    // The list shows count items (those it held before go), from its start (top or left):
    // the items in view are made now. length is each item's extent along the list; 0 takes
    // it from the first item made. Nothing to show (no maker, a count below 1, or no item
    // that can be made) leaves the list empty.
    void show(int count, MakeItem makeItem, float length = 0);
    // The list empty.
    void clear() { show(0, nullptr); }

    int count() const { return m_count; }
    float itemLength() const { return m_length; }
    // The item of the index while it is made; null otherwise.
    tide::TDNode* itemAt(int index) const;
    // The indices of the items made now, in order.
    int firstMade() const;
    int lastMade() const;
    // Makes what is in view now and lets go of what is far from it; each frame does it, and a
    // screen that moved the container itself may call it at once.
    void fill();
    // Lets every item made go and makes those in view again (the data behind them changed).
    void remake();
    // Scrolls (at once) so that the item's place starts at the list's start, as far as the
    // list's range allows, and makes what is then in view.
    void scrollTo(int index);

    void update(float dt) override;
    void onEnter() override;

private:
    OnDemandList() = default;
    static OnDemandList* attach(HGUILayer* list, tide::TDNode* container, bool vertical);

    // The list while this view is still its child.
    HGUILayer* list() const;
    float viewLength() const;
    float spacing() const;
    float pitch() const { return m_length + spacing(); }
    // The container's position for the start of the items, along the list.
    float startPosition() const;
    // How far the container has scrolled from the start.
    float scrolled() const;
    void place(tide::TDNode* item, int index);
    void sizeContainer();
    // True when the list's screen emptied the container under this view: it then shows nothing.
    bool wasEmptiedByItsList();
    void letGo(int index);
    void letGoAll();
    tide::TDNode* make(int index);
    void setSnapRule(bool on);

    tide::TDNode* m_container = nullptr;  // borrowed: the list's
    bool m_vertical = true;
    MakeItem m_make;
    int m_count = 0;
    float m_length = 0;
    float m_width = 0;  // across the list: the widest item made
    // The items made, each retained; a null entry is an item that could not be made.
    std::map<int, tide::TDNode*> m_items;
};
