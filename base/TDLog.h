#pragma once

namespace tide {

// The engine's one log: prints "Tide: ", the formatted message and a line break to
// standard output. Messages longer than kMaxLogLength characters are cut. Cheap enough
// for any path: a line is formatted on the stack, and only a long one takes a heap
// buffer of its own length.
void logMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

constexpr int kMaxLogLength = 262143;

}  // namespace tide
