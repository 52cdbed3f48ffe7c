#pragma once

#include <string>

namespace JsonCore {

// UTF-8 text of the code points (one to four bytes each; beyond U+10FFFF gives U+FFFD).
std::string utf32ToUtf8(const std::u32string& codePoints);

// Containers nested deeper than this are skipped by the reader with a logged line, so
// that hostile input cannot exhaust the stack.
constexpr int kMaxReadDepth = 512;

}  // namespace JsonCore
