#pragma once

#include <string>
#include <vector>

#include "tools/content/ContentScan.h"

namespace art {

// Writes everything wished for under bundleRoot (ending in "/"): the placeholder pictures, the
// sheets with their pages, the bitmap fonts with their pages and the tones. The problems met,
// empty when all was made.
std::vector<std::string> makeContent(const ContentWishes& wishes, const std::string& bundleRoot);

}  // namespace art
