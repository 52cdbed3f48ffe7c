/*
 * Cleans and measures the UTF-8 text of an edit field. Both cleaning functions run through
 * convert, which decodes one character at a time and copies, replaces or drops it. The measuring
 * functions only look at lead bytes, so they count correctly only on text that has already been
 * cleaned.
 */
#include "engine/editbox/EditFieldText.h"

#include <cstdint>

#include "base/TDUnicode.h"

namespace tide::extension {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Decodes the character at bytes[i]: its code point and byte count, or the replacement
// character and 1 when it is not well formed.
size_t decode(const unsigned char* bytes, size_t length, size_t i, uint32_t* codePoint)
{
    const unsigned char lead = bytes[i];
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    }
    size_t count = 0;
    uint32_t value = 0;
    uint32_t smallest = 0;
    // 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 only values past
    // U+10FFFF, so they fall through to the replacement.
    if (lead >= 0xC2 && lead <= 0xDF) {
        count = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        count = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        count = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        *codePoint = kReplacement;
        return 1;
    }
    // The caller keeps i below length, so the unsigned subtraction cannot wrap.
    if (length - i < count) {
        *codePoint = kReplacement;
        return 1;
    }
    for (size_t k = 1; k < count; ++k) {
        if (!isContinuation(bytes[i + k])) {
            *codePoint = kReplacement;
            return 1;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (bytes[i + k] & 0x3F);
    }
    // Catches what the lead byte alone cannot show: E0 80 80 decodes to 0, below 0x800, and F4 90
    // 80 80 to 0x110000.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        *codePoint = kReplacement;
        return 1;
    }
    *codePoint = value;
    return count;
}

bool isControl(uint32_t codePoint)
{
    // Tab is dropped too, being below 0x20, and the last two values are the Unicode line and
    // paragraph separators.
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0) || codePoint == 0x2028 || codePoint == 0x2029;
}

std::string convert(const char* bytes, size_t length, bool dropControls)
{
    std::string out;
    if (bytes == nullptr) {
        return out;
    }
    out.reserve(length);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0;
    while (i < length) {
        uint32_t codePoint = 0;
        const size_t count = decode(data, length, i, &codePoint);
        if (!(dropControls && isControl(codePoint))) {
            // A count of 1 marks a bad byte; a U+FFFD really present in the input has a count of 3
            // and is copied as it is. Bad bytes are replaced even when controls are dropped, since
            // U+FFFD is not a control.
            if (codePoint == kReplacement && count == 1) {
                appendUtf8(out, kReplacement);
            } else {
                out.append(bytes + i, count);
            }
        }
        i += count;
    }
    return out;
}

}  // namespace

std::string validUtf8(const char* bytes, size_t length)
{
    return convert(bytes, length, false);
}

std::string typedText(const char* bytes, size_t length)
{
    return convert(bytes, length, true);
}

int utf16Units(const std::string& text)
{
    int units = 0;
    for (unsigned char byte : text) {
        // A lead byte starts one unit; a four-byte lead starts a surrogate pair.
        if (!isContinuation(byte)) {
            // One ASCII letter, one three-byte character and one four-byte character make 1 + 1 +
            // 2 = 4 units, where characterCount gives 3.
            units += byte >= 0xF0 ? 2 : 1;
        }
    }
    return units;
}

int characterCount(const std::string& text)
{
    int count = 0;
    for (unsigned char byte : text) {
        if (!isContinuation(byte)) {
            ++count;
        }
    }
    return count;
}

size_t lastCharacterBytes(const std::string& text)
{
    // Walks back over continuation bytes to the lead: for a letter followed by a three-byte
    // character the size is 4, the lead is at 1, and the result is 3.
    size_t i = text.size();
    while (i > 0) {
        --i;
        if (!isContinuation(static_cast<unsigned char>(text[i]))) {
            return text.size() - i;
        }
    }
    return text.size();
}

}  // namespace tide::extension
