#pragma once

#include "engine/core/TDObject.h"

namespace tide {
class TDNode;
}

namespace tide::extension {

class TDBValue;

// Implemented by screens: takes the named nodes of their layout into member fields.
class TDBMemberVariableAssigner {
public:
    virtual ~TDBMemberVariableAssigner() = default;

    // True when the target bound the node under that name (and retained it).
    virtual bool assignMemberVariable(TDObject* target, const char* memberVariableName, TDNode* node) = 0;
    // A custom property the layout sets on this node; true when taken (the default takes none).
    virtual bool assignCustomProperty(TDObject* target, const char* memberVariableName, TDBValue* value)
    {
        return false;
    }
};

}  // namespace tide::extension
