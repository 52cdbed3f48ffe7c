#pragma once

#include <functional>

#include "engine/core/TDGeometry.h"

namespace tide {
class TDNode;
class TDObject;
class TDTouch;
}  // namespace tide

class HGDroppable;

// One drag of the drag-and-drop menu: a slot's content lifted into the running scene, where
// it follows the finger until it is dropped into a slot that accepts it or put back where it
// was. The content and its source slot are held (retained) for as long as the drag lasts and
// let go when it ends either way. Main thread only.
class HGDragSession {
public:
    // The slot a node of the scene offers under the touch, or null: for the menus, a visible
    // menu's item under the touch when that item is a slot.
    using SlotFinder = std::function<HGDroppable*(tide::TDNode* node, tide::TDTouch* touch)>;

    // The content goes on top of the running scene at this z-order while it is dragged.
    static constexpr int kDragZOrder = 1024;

    HGDragSession() = default;
    // A drag still under way is put back into its slot.
    ~HGDragSession();
    HGDragSession(const HGDragSession&) = delete;
    HGDragSession& operator=(const HGDragSession&) = delete;

    // Lifts the slot's content (the slot hears it go) onto the running scene at the point.
    // False, and nothing happens, for a null or empty slot or without a running scene. A drag
    // already under way is put back first.
    bool begin(HGDroppable* slot, const tide::TDPoint& point);
    // The dragged content goes to the point.
    void follow(const tide::TDPoint& point);
    // Sets the content into the first slot found under the touch (a depth-first walk of the
    // running scene's children in child order, into visible nodes only) when that slot accepts
    // it, at the position it had in its old slot. False when nothing took it: the drag goes on.
    bool drop(tide::TDTouch* touch, const SlotFinder& finder);
    // Puts the content back into its slot at its old position.
    void cancel();

    // The content being dragged, or null.
    tide::TDNode* getDraggedNode() const { return m_pDraggedNode; }

    // The first slot the finder gives under the touch among the node's descendants.
    static HGDroppable* findDroppableAt(tide::TDNode* node, tide::TDTouch* touch, const SlotFinder& finder);

private:
    // The content leaves the scene (without cleanup) for the slot, and the drag ends.
    void settleInto(HGDroppable* slot);

    tide::TDNode* m_pDraggedNode = nullptr;  // retained while dragged
    HGDroppable* m_pSourceSlot = nullptr;
    tide::TDObject* m_pSourceHolder = nullptr;  // the source slot's object, retained while dragged
    tide::TDPoint m_tSourcePosition;
};
