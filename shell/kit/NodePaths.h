#pragma once

#include <initializer_list>
#include <string>

#include "engine/core/TDTypes.h"

namespace tide {
class TDNode;
}

// How the shared views reach and fill the nodes of a loaded layout: by chains of child tags
// (the path 0/12/5 is the root's child 0, its child 12, that one's child 5), which are part
// of a layout's contract like its member names. Every setter does nothing on a null node, so
// a view whose layout lacks a node skips it. Main thread.

// The node at the end of the tag path under root; null when any step is missing.
tide::TDNode* nodeAtPath(tide::TDNode* root, std::initializer_list<int> tags);
// The same, with one log line naming the view and the path when the node is missing.
tide::TDNode* requiredNodeAtPath(const char* view, tide::TDNode* root, std::initializer_list<int> tags);

void setNodeVisible(tide::TDNode* node, bool visible);
// The text of a system-font or bitmap-font label; other nodes are left alone.
void setNodeText(tide::TDNode* node, const std::string& text);
// The colour of a node that has one.
void setNodeColor(tide::TDNode* node, const tide::tdColor3B& color);
// The touch priority of a layer, menu or control; other nodes are left alone.
void setNodeTouchPriority(tide::TDNode* node, int priority);
// A sprite node shows the picture of the file (the whole image), or else the fallback's; true
// when either could be read. The node is left alone when it is no sprite or neither loads.
bool showPictureOn(tide::TDNode* node, const std::string& file, const std::string& fallback);

// The text colours by card or item quality, 0 to 6.
extern const tide::tdColor3B qualityColors[7];
// The colour of a quality, clamped into 0 to 6 (bad table data must not read past the table).
tide::tdColor3B qualityColor(int quality);
