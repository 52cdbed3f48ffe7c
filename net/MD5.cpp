/*
 * Computes MD5 digests from bytes that may arrive in pieces of any length. update counts the bits,
 * keeps an unfinished block in m_buffer and passes whole 64-byte blocks to transform, which mixes
 * them into the four words of m_state. final sends its padding and the bit count through update as
 * well, so the last block takes the same road, then writes m_state out and resets. md5HexDigest
 * runs the whole sequence for one string.
 */
#include "net/MD5.h"

#include <cstring>

namespace {

// n must lie between 1 and 31, because shifting a 32-bit word by 32 is undefined; the steps pass 4
// to 23. The bits pushed out on the left come back on the right: 0x80000001 turned by 4 gives
// 0x00000018.
inline std::uint32_t rotateLeft(std::uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

// Each step ends a += f(b, c, d); a = (a <<< s) + b, and b is the word the step before has just
// made, so the steps form one long chain. Everything that does not wait for b is added to a
// first, and each function is written so that few operations follow b.
inline void stepF(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x, int s,
                  std::uint32_t ac)
{
    a += x + ac;
    // The same as (b & c) | (~b & d): where a bit of b is 1 the two xors with d cancel and c
    // remains, where it is 0 the result is d. Written this way, c ^ d is ready before b is.
    a += ((c ^ d) & b) ^ d;
    a = rotateLeft(a, s) + b;
}

// (b & d) | (c & ~d): the two halves share no bit, so they can be added one at a time, the half
// without b before b is there.
inline void stepG(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x, int s,
                  std::uint32_t ac)
{
    a += x + ac + (c & ~d);
    a += b & d;
    a = rotateLeft(a, s) + b;
}

// The function here is b ^ c ^ d; c ^ d is grouped so that a single xor has to wait for b.
inline void stepH(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x, int s,
                  std::uint32_t ac)
{
    a += x + ac;
    a += (c ^ d) ^ b;
    a = rotateLeft(a, s) + b;
}

// The function here is c ^ (b | ~d); ~d does not depend on b and can be made early.
inline void stepI(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x, int s,
                  std::uint32_t ac)
{
    a += x + ac;
    a += (b | ~d) ^ c;
    a = rotateLeft(a, s) + b;
}

// The little-endian word at bytes (one load on this machine).
inline std::uint32_t wordAt(const unsigned char* bytes)
{
    // The bytes 01 02 03 04 give 0x04030201. The casts come before the shifts because a byte is
    // otherwise promoted to a signed int, which a byte of 0x80 or more shifted by 24 would
    // overflow.
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

}  // namespace

MD5_CTX::MD5_CTX()
{
    reset();
}

void MD5_CTX::reset()
{
    m_count[0] = 0;
    m_count[1] = 0;
    m_state[0] = 0x67452301;
    m_state[1] = 0xefcdab89;
    m_state[2] = 0x98badcfe;
    m_state[3] = 0x10325476;
    std::memset(m_buffer, 0, sizeof(m_buffer));
    std::memset(m_padding, 0, sizeof(m_padding));
    // The padding is one set bit followed by zeros; final takes as many of these 64 bytes as it
    // needs, and never fewer than one.
    m_padding[0] = 0x80;
}

void MD5_CTX::update(const unsigned char* input, std::uint32_t length)
{
    // The number of bytes waiting in m_buffer. After 70 bytes the count is 560 bits; 560 >> 3 is
    // 70, and its low six bits give 6. The high count word is not needed, since it stands for
    // multiples of 2^32 bits, which are whole blocks.
    unsigned int index = (m_count[0] >> 3) & 0x3f;
    const std::uint32_t addedBits = length << 3;
    m_count[0] += addedBits;
    // An unsigned sum smaller than what was added has wrapped, so one is carried into the high
    // word.
    if (m_count[0] < addedBits) {
        ++m_count[1];
    }
    // The shift by 3 above drops the top three bits of length; they belong in the high word. A
    // length of 2^29 bytes adds 0 to the low word and 1 here.
    m_count[1] += length >> 29;

    const unsigned int partLength = 64 - index;
    unsigned int i = 0;
    // The waiting bytes come first in the message, so their block is filled up and mixed before
    // the input's own blocks are read in place. With 6 bytes waiting and 200 new ones, 58 complete
    // the buffer, 2 whole blocks follow, i becomes 186 and 14 bytes are left for the buffer.
    if (length >= partLength) {
        std::memcpy(&m_buffer[index], input, partLength);
        transform(m_state, m_buffer, 1);
        const std::uint32_t wholeBlocks = (length - partLength) / 64;
        transform(m_state, &input[partLength], wholeBlocks);
        i = partLength + 64 * wholeBlocks;
        index = 0;
    }
    if (length > i) {
        std::memcpy(&m_buffer[index], &input[i], length - i);
    }
}

void MD5_CTX::final(unsigned char* digest)
{
    unsigned char bits[8];
    // Taken before the padding goes in, because update counts the padding too and the digest needs
    // the length of the message alone.
    encode(bits, m_count, 8);
    const unsigned int index = (m_count[0] >> 3) & 0x3f;
    // Pads to 56 bytes within a block, leaving 8 for the bit count: index 3 gives 53, index 55
    // gives 1. From 56 on there is no room left in this block, so the padding runs into the next
    // one: index 56 gives 64.
    const unsigned int padLength = (index < 56) ? (56 - index) : (120 - index);
    update(m_padding, padLength);
    update(bits, 8);
    encode(digest, m_state, 16);
    reset();
}

void MD5_CTX::encode(unsigned char* output, const std::uint32_t* input, unsigned int length)
{
    // length counts bytes and must be a multiple of 4, since a whole word is written at a time.
    // Low byte first: 0x67452301 becomes 01 23 45 67.
    for (unsigned int i = 0, j = 0; j < length; ++i, j += 4) {
        output[j] = static_cast<unsigned char>(input[i] & 0xff);
        output[j + 1] = static_cast<unsigned char>((input[i] >> 8) & 0xff);
        output[j + 2] = static_cast<unsigned char>((input[i] >> 16) & 0xff);
        output[j + 3] = static_cast<unsigned char>((input[i] >> 24) & 0xff);
    }
}

// The state stays in registers from one block to the next: only the words of the block are
// read from memory, and none of them waits for the chain.
void MD5_CTX::transform(std::uint32_t* state, const unsigned char* blocks, std::size_t blockCount)
{
    std::uint32_t a = state[0];
    std::uint32_t b = state[1];
    std::uint32_t c = state[2];
    std::uint32_t d = state[3];
    for (const unsigned char* block = blocks; block != blocks + 64 * blockCount; block += 64) {
        // The words as they stood before this block, needed again once its 64 steps are done.
        const std::uint32_t aBefore = a;
        const std::uint32_t bBefore = b;
        const std::uint32_t cBefore = c;
        const std::uint32_t dBefore = d;

        // The arguments move round by one place from step to step, so the word just changed is the
        // next step's b. This round reads the sixteen words of the block in order.
        stepF(a, b, c, d, wordAt(block + 0), 7, 0xd76aa478);
        stepF(d, a, b, c, wordAt(block + 4), 12, 0xe8c7b756);
        stepF(c, d, a, b, wordAt(block + 8), 17, 0x242070db);
        stepF(b, c, d, a, wordAt(block + 12), 22, 0xc1bdceee);
        stepF(a, b, c, d, wordAt(block + 16), 7, 0xf57c0faf);
        stepF(d, a, b, c, wordAt(block + 20), 12, 0x4787c62a);
        stepF(c, d, a, b, wordAt(block + 24), 17, 0xa8304613);
        stepF(b, c, d, a, wordAt(block + 28), 22, 0xfd469501);
        stepF(a, b, c, d, wordAt(block + 32), 7, 0x698098d8);
        stepF(d, a, b, c, wordAt(block + 36), 12, 0x8b44f7af);
        stepF(c, d, a, b, wordAt(block + 40), 17, 0xffff5bb1);
        stepF(b, c, d, a, wordAt(block + 44), 22, 0x895cd7be);
        stepF(a, b, c, d, wordAt(block + 48), 7, 0x6b901122);
        stepF(d, a, b, c, wordAt(block + 52), 12, 0xfd987193);
        stepF(c, d, a, b, wordAt(block + 56), 17, 0xa679438e);
        stepF(b, c, d, a, wordAt(block + 60), 22, 0x49b40821);

        // Starts at word 1 and goes on by 5, modulo 16: words 1, 6, 11, 0, at byte offsets 4, 24,
        // 44, 0.
        stepG(a, b, c, d, wordAt(block + 4), 5, 0xf61e2562);
        stepG(d, a, b, c, wordAt(block + 24), 9, 0xc040b340);
        stepG(c, d, a, b, wordAt(block + 44), 14, 0x265e5a51);
        stepG(b, c, d, a, wordAt(block + 0), 20, 0xe9b6c7aa);
        stepG(a, b, c, d, wordAt(block + 20), 5, 0xd62f105d);
        stepG(d, a, b, c, wordAt(block + 40), 9, 0x02441453);
        stepG(c, d, a, b, wordAt(block + 60), 14, 0xd8a1e681);
        stepG(b, c, d, a, wordAt(block + 16), 20, 0xe7d3fbc8);
        stepG(a, b, c, d, wordAt(block + 36), 5, 0x21e1cde6);
        stepG(d, a, b, c, wordAt(block + 56), 9, 0xc33707d6);
        stepG(c, d, a, b, wordAt(block + 12), 14, 0xf4d50d87);
        stepG(b, c, d, a, wordAt(block + 32), 20, 0x455a14ed);
        stepG(a, b, c, d, wordAt(block + 52), 5, 0xa9e3e905);
        stepG(d, a, b, c, wordAt(block + 8), 9, 0xfcefa3f8);
        stepG(c, d, a, b, wordAt(block + 28), 14, 0x676f02d9);
        stepG(b, c, d, a, wordAt(block + 48), 20, 0x8d2a4c8a);

        // Starts at word 5 and goes on by 3, modulo 16: words 5, 8, 11, 14, 1.
        stepH(a, b, c, d, wordAt(block + 20), 4, 0xfffa3942);
        stepH(d, a, b, c, wordAt(block + 32), 11, 0x8771f681);
        stepH(c, d, a, b, wordAt(block + 44), 16, 0x6d9d6122);
        stepH(b, c, d, a, wordAt(block + 56), 23, 0xfde5380c);
        stepH(a, b, c, d, wordAt(block + 4), 4, 0xa4beea44);
        stepH(d, a, b, c, wordAt(block + 16), 11, 0x4bdecfa9);
        stepH(c, d, a, b, wordAt(block + 28), 16, 0xf6bb4b60);
        stepH(b, c, d, a, wordAt(block + 40), 23, 0xbebfbc70);
        stepH(a, b, c, d, wordAt(block + 52), 4, 0x289b7ec6);
        stepH(d, a, b, c, wordAt(block + 0), 11, 0xeaa127fa);
        stepH(c, d, a, b, wordAt(block + 12), 16, 0xd4ef3085);
        stepH(b, c, d, a, wordAt(block + 24), 23, 0x04881d05);
        stepH(a, b, c, d, wordAt(block + 36), 4, 0xd9d4d039);
        stepH(d, a, b, c, wordAt(block + 48), 11, 0xe6db99e5);
        stepH(c, d, a, b, wordAt(block + 60), 16, 0x1fa27cf8);
        stepH(b, c, d, a, wordAt(block + 8), 23, 0xc4ac5665);

        // Starts at word 0 and goes on by 7, modulo 16: words 0, 7, 14, 5, 12.
        stepI(a, b, c, d, wordAt(block + 0), 6, 0xf4292244);
        stepI(d, a, b, c, wordAt(block + 28), 10, 0x432aff97);
        stepI(c, d, a, b, wordAt(block + 56), 15, 0xab9423a7);
        stepI(b, c, d, a, wordAt(block + 20), 21, 0xfc93a039);
        stepI(a, b, c, d, wordAt(block + 48), 6, 0x655b59c3);
        stepI(d, a, b, c, wordAt(block + 12), 10, 0x8f0ccc92);
        stepI(c, d, a, b, wordAt(block + 40), 15, 0xffeff47d);
        stepI(b, c, d, a, wordAt(block + 4), 21, 0x85845dd1);
        stepI(a, b, c, d, wordAt(block + 32), 6, 0x6fa87e4f);
        stepI(d, a, b, c, wordAt(block + 60), 10, 0xfe2ce6e0);
        stepI(c, d, a, b, wordAt(block + 24), 15, 0xa3014314);
        stepI(b, c, d, a, wordAt(block + 52), 21, 0x4e0811a1);
        stepI(a, b, c, d, wordAt(block + 16), 6, 0xf7537e82);
        stepI(d, a, b, c, wordAt(block + 44), 10, 0xbd3af235);
        stepI(c, d, a, b, wordAt(block + 8), 15, 0x2ad7d2bb);
        stepI(b, c, d, a, wordAt(block + 36), 21, 0xeb86d391);

        // The steps alone could be run backwards for a known block; adding the earlier words is
        // what makes the result one-way.
        a += aBefore;
        b += bBefore;
        c += cBefore;
        d += dBefore;
    }
    state[0] = a;
    state[1] = b;
    state[2] = c;
    state[3] = d;
}

std::string md5HexDigest(const std::string& bytes)
{
    static const char kHex[] = "0123456789abcdef";
    MD5_CTX context;
    context.update(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()));
    unsigned char digest[16];
    context.final(digest);
    std::string text;
    for (const unsigned char byte : digest) {
        // The high half of the byte goes first, and a zero half is written too: 0x0a gives "0a",
        // which keeps the text at 32 digits.
        text += kHex[byte >> 4];
        text += kHex[byte & 0x0F];
    }
    return text;
}
