#pragma once

#include "engine/core/TDBlendProtocol.h"

namespace tide {

class TDTexture2D;

// Nodes that draw one texture: sprites, batch nodes and what builds on them.
class TDTextureProtocol : public TDBlendProtocol {
public:
    // Borrowed: the node keeps its own reference.
    virtual TDTexture2D* getTexture() = 0;
    // The node retains the new texture and releases the old.
    virtual void setTexture(TDTexture2D* texture) = 0;
};

}  // namespace tide
