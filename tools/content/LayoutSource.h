#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "tools/content/LayoutDocument.h"

namespace tdbi {

struct SourceResult {
    Document document;
    // Empty on success; otherwise where in the source and what is wrong.
    std::string error;
    bool ok() const { return error.empty(); }
};

// Where a source's fragments come from: the text of the fragment of that name, or nothing when
// there is none. Names are checked before they are looked up (letters, digits, "_" and "-").
using FragmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The fragments kept as files in a folder: the fragment "item_cell" is <folder>/item_cell.json.
FragmentLookup fragmentFolder(const std::string& folder);

// What a source may grow to once its fragments are inlined: a source that grows past either (a
// fragment used twice in one used twice ..., a large fragment used over and over) is refused
// rather than expanded, at the first use whose fragment, inlined whole, would take it past. The
// nodes count a use and the root it stands for; the largest layout of the game counts 1494. The
// bytes count each use's whole fragment text.
constexpr std::size_t kMaxSourceNodes = 4096;
constexpr std::size_t kMaxInlinedBytes = 8u << 20;

// Reads a layout source (the JSON format described in content/layouts/README.md) into a
// document, inlining every node that names a fragment. Every mistake is an error naming its
// place, such as "root.children[2].properties.position: expected [x, y]"; inside a fragment
// the place says which, "root.children[1](fragment award_icon).children[0]...". A fragment
// nobody can look up, and one that includes itself, directly or through others, are errors.
SourceResult parseSource(const std::string& jsonText, const FragmentLookup& fragments = FragmentLookup());

// The type id of a property type name ("position", "spriteFrame" ...), or -1.
int propertyTypeByName(const std::string& name);

}  // namespace tdbi
