#pragma once

#include <cstdint>
#include <string>

#include "tools/content/LayoutDocument.h"

namespace tdbi {

// Writes the layout format's primitives into bytes: bits least significant first, integers
// as Elias gamma codes (each followed by alignment to the next byte), floats in their
// shortest form, strings with a 16-bit big-endian length.
class BitWriter {
public:
    void writeBit(bool bit);
    // value + 1 as a gamma code.
    void writeUnsigned(uint32_t value);
    // 0, -1, 1, -2, 2 ... as the codes 1, 2, 3, 4, 5 ...
    void writeSigned(int32_t value);
    void writeByte(uint8_t value);
    // 0, 1, -1 and 0.5 as their own type byte, small whole numbers as an integer, the rest
    // as four bytes.
    void writeFloat(float value);
    // The type byte and the four little-endian bytes, whatever the value.
    void writeFullFloat(float value);
    // The 16-bit big-endian length and the bytes; the text must be at most 65535 bytes.
    void writeString(const std::string& text);
    void writeBytes(const std::string& bytes);

    const std::string& bytes() const { return m_bytes; }

private:
    void writeGamma(uint64_t value);
    void align();

    std::string m_bytes;
    int m_bit = 0;  // the next bit of the last byte; 0 when aligned
};

struct EncodeResult {
    std::string bytes;
    // Empty on success.
    std::string error;
    bool ok() const { return error.empty(); }
};

// The document's bytes: header, string cache (strings in order of first use), sequences,
// node records. Fails only for a text longer than the format can store.
EncodeResult encode(const Document& document);

}  // namespace tdbi
