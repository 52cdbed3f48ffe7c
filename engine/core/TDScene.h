#pragma once

#include "engine/core/TDNode.h"

namespace tide {

// The root node of what the director shows; full-window, anchored at its centre.
class TDScene : public TDNode {
public:
    static TDScene* create();

    TDScene();

    // Takes the director's window size as content size.
    bool init() override;
    // Ends by dropping the textures that only the texture cache still holds.
    void onExit() override;
    // A transition scene manages the exit and entry of the scenes it shows; the director
    // asks so that it neither exits the old scene nor enters the new one on its behalf.
    virtual bool isTransitionScene() const { return false; }
};

}  // namespace tide
