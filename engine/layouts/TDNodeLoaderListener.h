#pragma once

namespace tide {
class TDNode;
}

namespace tide::extension {

class TDNodeLoader;

// Implemented by screens: told once their whole subtree is read and bound.
class TDNodeLoaderListener {
public:
    virtual ~TDNodeLoaderListener() = default;

    // The last call for the node: its members, custom properties and children are in place.
    virtual void onNodeLoaded(TDNode* node, TDNodeLoader* nodeLoader) = 0;
};

}  // namespace tide::extension
