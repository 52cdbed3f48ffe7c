#pragma once

#include <vector>

#include "engine/core/TDArray.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDNode.h"

namespace tide::test {

// The screens of a class under root (root included; the running scene when null), in tree
// order: how a test sees what a screen opened by type, and how often. Borrowed.
template <typename Screen>
std::vector<Screen*> screensUnder(TDNode* root = nullptr)
{
    std::vector<Screen*> found;
    if (root == nullptr) {
        root = TDDirector::sharedDirector()->getRunningScene();
    }
    if (root == nullptr) {
        return found;
    }
    if (auto* screen = dynamic_cast<Screen*>(root)) {
        found.push_back(screen);
    }
    if (TDArray* children = root->getChildren()) {
        for (TDObject* child : *children) {
            for (Screen* screen : screensUnder<Screen>(static_cast<TDNode*>(child))) {
                found.push_back(screen);
            }
        }
    }
    return found;
}

// The first of them, or null.
template <typename Screen>
Screen* findScreen(TDNode* root = nullptr)
{
    const std::vector<Screen*> found = screensUnder<Screen>(root);
    return found.empty() ? nullptr : found.front();
}

}  // namespace tide::test
