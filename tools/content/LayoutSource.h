#pragma once

#include <string>

#include "tools/content/LayoutDocument.h"

namespace tdbi {

struct SourceResult {
    Document document;
    // Empty on success; otherwise where in the source and what is wrong.
    std::string error;
    bool ok() const { return error.empty(); }
};

// Reads a layout source (the JSON format described in content/layouts/README.md) into a
// document. Every mistake is an error naming its place, such as
// "root.children[2].properties.position: expected [x, y]".
SourceResult parseSource(const std::string& jsonText);

// The type id of a property type name ("position", "spriteFrame" ...), or -1.
int propertyTypeByName(const std::string& name);

}  // namespace tdbi
