#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/content/LayoutDocument.h"

// The seed corpus of the layout reader's fuzz target, made by the project's layout writer:
// corpus/tdbi_reader/<name> holds the bytes of each. A layouts test checks the stored files
// against these and rewrites them when HARBOUR_UPDATE_FUZZ_SEEDS is set.
namespace tide::fuzz {

// The document the fuzz target stores as "panel.tdbi" for the seeds to embed.
tdbi::Document tdbiPanelSeed();

// (file name, bytes) of every seed: sound documents of each feature, and the broken ones
// the reader must refuse.
std::vector<std::pair<std::string, std::string>> tdbiSeeds();

}  // namespace tide::fuzz
