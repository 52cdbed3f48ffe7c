#pragma once

#include "engine/core/TDNode.h"

// The node's ancestor that many generations up (0 gives the node itself); null when the chain
// ends first. Rows and cells carry their index in their tag, and a button inside one finds it
// this way.
inline tide::TDNode* ancestorOf(tide::TDNode* node, int generations)
{
    for (int i = 0; i < generations && node != nullptr; ++i) {
        node = node->getParent();
    }
    return node;
}
