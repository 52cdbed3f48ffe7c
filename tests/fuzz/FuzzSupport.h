#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tide::fuzz {

// Sends the engine's log to nowhere: a fuzzer feeds millions of bad inputs, each of
// which may log a line.
void quietLog();

// A folder of this process's own under the system's temporary folder, made on first use
// and removed with everything in it at exit; ends in "/".
const std::string& scratchFolder();

// Writes the bytes to scratchFolder() + name, making its folders; returns the full path.
std::string writeScratchFile(const std::string& name, const uint8_t* data, size_t size);

}  // namespace tide::fuzz
