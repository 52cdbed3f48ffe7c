/*
 * Decodes UTF-8 into 16-bit units, encodes code points as UTF-8 and offers small helpers for
 * 16-bit text. Counting and converting both step through the text with decodeCharacter, so the two
 * passes agree on the number of characters even in broken input: the array sized by the first pass
 * is filled exactly by the second.
 */
#include "base/TDUnicode.h"

#include <cstddef>

namespace tide {

namespace {

constexpr unsigned short kBadUnit = 0xFFFF;

// The sequence length that a lead byte announces.
int sequenceLength(unsigned char lead)
{
    // A stray continuation byte (0x80 to 0xBF) counts as a sequence of its own, so decoding moves
    // on by one byte.
    if (lead < 0xC0) {
        return 1;
    }
    if (lead < 0xE0) {
        return 2;
    }
    if (lead < 0xF0) {
        return 3;
    }
    if (lead < 0xF8) {
        return 4;
    }
    if (lead < 0xFC) {
        return 5;
    }
    if (lead < 0xFE) {
        return 6;
    }
    return 1;
}

// Decodes the character at text into unit and returns its byte count, which never
// covers the terminating zero: a sequence cut short ends just before it.
int decodeCharacter(const unsigned char* text, unsigned short& unit)
{
    unsigned char lead = text[0];
    int length = sequenceLength(lead);
    if (lead < 0x80) {
        unit = lead;
        return 1;
    }
    bool valid = lead >= 0xC0 && lead < 0xFE;
    // The mask keeps the lead's payload bits. For E2 82 AC the length is 3 and the mask 0x0F,
    // leaving 2; then 2 * 64 + 2 = 130 and 130 * 64 + 44 = 8364, which is U+20AC.
    unsigned int value = lead & (0xFFu >> (length + 1));
    for (int i = 1; i < length; ++i) {
        unsigned char byte = text[i];
        if (byte == 0) {
            unit = kBadUnit;
            return i;
        }
        // A wrong byte does not end the sequence: C3 41 is consumed whole and gives one bad unit,
        // with no separate 'A'.
        if ((byte & 0xC0) != 0x80) {
            valid = false;
        }
        value = value * 64 + (byte & 0x3F);
    }
    unit = valid ? static_cast<unsigned short>(value & 0xFFFF) : kBadUnit;
    return length;
}

}  // namespace

long utf8Length(const char* text)
{
    if (text == nullptr) {
        return 0;
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    long count = 0;
    unsigned short unit = 0;
    while (*p != 0) {
        p += decodeCharacter(p, unit);
        ++count;
    }
    return count;
}

unsigned short* utf8ToUtf16(const char* text, int* outCount)
{
    long count = utf8Length(text);
    if (outCount != nullptr) {
        *outCount = static_cast<int>(count);
    }
    // Null text counts as 0 characters, so the result is still an array, holding just the closing
    // zero.
    unsigned short* units = new unsigned short[count + 1];
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    for (long i = 0; i < count; ++i) {
        p += decodeCharacter(p, units[i]);
    }
    units[count] = 0;
    return units;
}

int utf16Length(const unsigned short* text)
{
    int length = 0;
    while (text != nullptr && text[length] != 0) {
        ++length;
    }
    return length;
}

std::vector<unsigned short> utf16VectorFromString(const unsigned short* text)
{
    return std::vector<unsigned short>(text, text + utf16Length(text));
}

int utf16FindLastNotChar(const std::vector<unsigned short>& text, unsigned short c)
{
    // The signed index lets the loop run out at -1, which also covers empty text.
    for (int i = static_cast<int>(text.size()) - 1; i >= 0; --i) {
        if (text[i] != c) {
            return i;
        }
    }
    return -1;
}

bool isUnicodeSpace(unsigned short unit)
{
    return (unit >= 0x0009 && unit <= 0x000D) || unit == 0x0020 || unit == 0x0085 || unit == 0x00A0 || unit == 0x1680 ||
           (unit >= 0x2000 && unit <= 0x200A) || unit == 0x2028 || unit == 0x2029 || unit == 0x202F || unit == 0x205F ||
           unit == 0x3000;
}

void utf16TrimTrailingWhitespace(std::vector<unsigned short>& text)
{
    std::size_t end = text.size();
    while (end > 0 && isUnicodeSpace(text[end - 1])) {
        --end;
    }
    text.resize(end);
}

unsigned int nextPowerOfTwo(unsigned int x)
{
    // Subtracting first keeps an exact power unchanged: 8 becomes 7 and returns to 8, while 9
    // becomes 8, fills to 15 and gives 16.
    unsigned int y = x - 1;
    y |= y >> 1;
    y |= y >> 2;
    y |= y >> 4;
    y |= y >> 8;
    y |= y >> 16;
    return y + 1;
}

void appendUtf8(std::string& out, uint32_t codePoint)
{
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        // U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint <= 0x10FFFF) {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        // Recurses only once, since U+FFFD takes the three-byte branch.
        appendUtf8(out, 0xFFFD);
    }
}

}  // namespace tide
