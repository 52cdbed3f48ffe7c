#pragma once

namespace tide {
class TDNode;
}

// A slot of the drag-and-drop menu: it holds one content node (or none) and says whether it
// takes a node dragged from another slot.
class HGDroppable {
public:
    virtual ~HGDroppable() = default;

    // The node held, or null.
    virtual tide::TDNode* getContent() = 0;
    // Holds the node (null empties the slot); the slot tells its owner of the change.
    virtual void setContent(tide::TDNode* node) = 0;
    // Whether the node, dragged from the source slot, may be dropped here.
    virtual bool canAcceptContent(HGDroppable* source, tide::TDNode* node) = 0;
};
