#pragma once

#include "engine/core/TDObject.h"

namespace tide::extension {

// Stores an object in a slot that owns it: retains the new object first, then releases
// the old one, so storing the object a slot already holds is safe.
template <typename T>
void assignRetained(T*& slot, T* object)
{
    if (object != nullptr) {
        object->retain();
    }
    safeRelease(slot);
    slot = object;
}

}  // namespace tide::extension
