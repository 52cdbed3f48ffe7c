#pragma once

#include "engine/core/TDTypes.h"

namespace tide {

// Nodes that draw with a blending function of their own.
class TDBlendProtocol {
public:
    virtual ~TDBlendProtocol() = default;
    virtual void setBlendFunc(tdBlendFunc blendFunc) = 0;
    virtual tdBlendFunc getBlendFunc() = 0;
};

}  // namespace tide
