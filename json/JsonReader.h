#pragma once

#include <string>

// The reader of Value::loadFromString and loadFromStream. Numbers become integers or doubles by
// how they are written: with a point or an exponent a double, without an integer. An integer
// past the 32-bit range is read as the double it is (2147483648 reads 2147483648.0, and a text
// of any length its nearest double), so getInt reads it as 0 as it reads any double and a checked
// reader can tell it from a 0 sent. Text without digits (a lone "-", or "00" whose number ends at
// the second zero) reads as the integer 0.
namespace JsonCore {

// UTF-8 text of the code points (one to four bytes each; beyond U+10FFFF gives U+FFFD).
std::string utf32ToUtf8(const std::u32string& codePoints);

// Containers nested deeper than this are skipped by the reader with a logged line, so
// that hostile input cannot exhaust the stack.
constexpr int kMaxReadDepth = 512;

}  // namespace JsonCore
