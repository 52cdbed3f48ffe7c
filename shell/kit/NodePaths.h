#pragma once

#include <initializer_list>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/TDNode.h"
#include "engine/core/TDTypes.h"

// How screens reach and fill the nodes of a loaded layout that are not bound members: by chains
// of child tags (the path {0, 12, 5} is the root's child 0, its child 12, that one's child 5),
// which are part of a layout's contract like its member names. Lookups never fail: a missing
// step, a null root or a node of another class than asked gives null. Every setter does
// nothing on a null node, so a screen whose layout lacks a node skips it. Main thread.
//
//     auto* price = nodeAtPath<tide::TDLabelTTF>(cell, {2, 0, 1});        // null when absent
//     setNodeText(requiredNodeAtPath(kView, cell, {6, 0}), "x3");          // logs when absent
//     setVisibleAtPath(cell, {1}, hasSecondLine);

namespace node_paths_detail {
tide::TDNode* walk(tide::TDNode* root, std::initializer_list<int> tags);
tide::TDNode* walk(tide::TDNode* root, const std::vector<int>& tags);
// One line naming the view, the path and what was found there instead.
void logMissing(const char* view, std::initializer_list<int> tags, tide::TDNode* found, const std::type_info& wanted);
}  // namespace node_paths_detail

// The node at the end of the tag path under root, when it is a Node (or derived from it);
// null when any step is missing or the node is of another class. An empty path is root.
template <typename Node = tide::TDNode>
Node* nodeAtPath(tide::TDNode* root, std::initializer_list<int> tags)
{
    return dynamic_cast<Node*>(node_paths_detail::walk(root, tags));
}

// The same, with one log line naming the view and the path when the node is missing or of
// another class: for nodes the layout's contract promises.
template <typename Node = tide::TDNode>
Node* requiredNodeAtPath(const char* view, tide::TDNode* root, std::initializer_list<int> tags)
{
    tide::TDNode* node = node_paths_detail::walk(root, tags);
    Node* typed = dynamic_cast<Node*>(node);
    if (typed == nullptr) {
        node_paths_detail::logMissing(view, tags, node, typeid(Node));
    }
    return typed;
}

// Shows or hides the node at the tag path; false (nothing changed) when there is none.
bool setVisibleAtPath(tide::TDNode* root, std::initializer_list<int> tags, bool visible);

void setNodeVisible(tide::TDNode* node, bool visible);
// The text of a system-font or bitmap-font label; other nodes are left alone.
void setNodeText(tide::TDNode* node, const std::string& text);
// The colour of a node that has one.
void setNodeColor(tide::TDNode* node, const tide::tdColor3B& color);
// The old road: the touch priority of a layer, menu or control (other nodes are left alone). On
// a screen of the stack the stack's row replaces the number; only the overlays' nodes keep it.
void setNodeTouchPriority(tide::TDNode* node, int priority);
// Scales the node down, keeping its proportions, until its content is at most width points
// wide (a label whose text runs past its cell, say); a node that fits is shown at scale 1.
// Nothing for a null node or a width of 0 or less.
void fitNodeWidth(tide::TDNode* node, float width);
