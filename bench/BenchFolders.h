// Folders of the benchmarks that play the game: each run's own, under /tmp.
#pragma once

#include <string>

namespace harbour::bench {

// A copy of the folder `from` at `to` (made anew).
bool copyFolder(const std::string& from, const std::string& to);

// Removes the folder and everything in it.
void removeFolder(const std::string& folder);

// A new empty folder under /tmp named after `stem`.
std::string temporaryFolder(const std::string& stem);

}  // namespace harbour::bench
