#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tide {

// UTF-8 to 16-bit text and the 16-bit helpers of the bitmap-font label. A character
// that cannot be decoded becomes the unit 0xFFFF; code points above U+FFFF keep only
// their low 16 bits. Nothing reads past the terminating zero, even in broken text.

// The number of characters of zero-terminated UTF-8 text.
long utf8Length(const char* text);
// A new zero-terminated array of 16-bit units (caller frees it with delete[]); the unit
// count goes to outCount when given.
unsigned short* utf8ToUtf16(const char* text, int* outCount = nullptr);

// The number of units before the zero.
int utf16Length(const unsigned short* text);
std::vector<unsigned short> utf16VectorFromString(const unsigned short* text);
// The index of the last unit other than c, or -1.
int utf16FindLastNotChar(const std::vector<unsigned short>& text, unsigned short c);
bool isUnicodeSpace(unsigned short unit);
// Cuts the run of spaces at the end.
void utf16TrimTrailingWhitespace(std::vector<unsigned short>& text);

// Appends the UTF-8 bytes of one code point; one above U+10FFFF appends U+FFFD.
void appendUtf8(std::string& out, uint32_t codePoint);

// The smallest power of two not below x (0 for 0 and for x above 2^31).
unsigned int nextPowerOfTwo(unsigned int x);

}  // namespace tide
