#pragma once

namespace tide::fuzz {

// Sends the engine's log to nowhere: a fuzzer feeds millions of bad inputs, each of
// which may log a line.
void quietLog();

}  // namespace tide::fuzz
