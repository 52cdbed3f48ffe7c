#pragma once

#include <string>

namespace tide {

// Writes the bytes to a temporary file beside path, syncs it and renames it over path,
// so readers see either the old file or the new one whole. False after a log line on
// any failure, with the old file untouched.
bool writeFileAtomically(const std::string& path, const std::string& bytes, unsigned int mode = 0644);

}  // namespace tide
