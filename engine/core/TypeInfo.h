#pragma once

namespace tide {

// A 32-bit hash of a class's type name, for cheap type checks without RTTI strings.
class TypeInfo {
public:
    virtual long getClassTypeHash() = 0;
    virtual ~TypeInfo() = default;
};

// h = (h x 16777619) XOR upper-case byte, over the name, in unsigned 32-bit arithmetic.
unsigned int typeNameHash(const char* name);

}  // namespace tide
