#pragma once

namespace tide {

// The engine's one log: prints "Tide: ", the formatted message and a line break to
// standard output. A value quoted into the message (between ' or " marks) that is longer
// than kMaxQuotedLength bytes shows only its start and its length, 'abc…' (1048576 bytes),
// so that what a server sends cannot flood the log; the message is then cut at
// kMaxLogLength characters. Cheap enough for any path: a line is formatted on the stack,
// and only a long one takes a heap buffer of its own length.
void logMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

constexpr int kMaxLogLength = 262143;
constexpr int kMaxQuotedLength = 256;

}  // namespace tide
