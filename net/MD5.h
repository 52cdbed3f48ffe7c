#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The MD5 message digest. Feed bytes with update, then final writes the 16-byte digest and
// resets the object, so the same object can start the next digest at once. Callers write a
// digest as text with two lower-case hexadecimal digits per byte, in digest order.
class MD5_CTX {
public:
    MD5_CTX();
    virtual ~MD5_CTX() = default;

    void update(const unsigned char* input, std::uint32_t length);
    // Writes 16 bytes to digest, then starts over.
    void final(unsigned char* digest);

private:
    void reset();
    // Runs the rounds over blockCount whole 64-byte blocks.
    static void transform(std::uint32_t* state, const unsigned char* blocks, std::size_t blockCount);
    static void encode(unsigned char* output, const std::uint32_t* input, unsigned int length);

    std::uint32_t m_state[4];
    std::uint32_t m_count[2];  // bits fed so far, low word first
    unsigned char m_buffer[64];
    unsigned char m_padding[64];
};

// The MD5 of bytes as 32 lower-case hexadecimal digits.
std::string md5HexDigest(const std::string& bytes);
