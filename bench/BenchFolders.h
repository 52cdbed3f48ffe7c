// Copies of the folders the benchmarks play in; their own folders are tests/support's
// TemporaryFolder.
#pragma once

#include <string>

namespace harbour::bench {

// A copy of the folder `from` at `to` (made anew).
bool copyFolder(const std::string& from, const std::string& to);

}  // namespace harbour::bench
