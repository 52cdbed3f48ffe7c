#include "net/MD5.h"

#include <cstring>

namespace {

inline std::uint32_t rotateLeft(std::uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

inline std::uint32_t roundF(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    return (x & y) | (~x & z);
}
inline std::uint32_t roundG(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    return (x & z) | (y & ~z);
}
inline std::uint32_t roundH(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    return x ^ y ^ z;
}
inline std::uint32_t roundI(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    return y ^ (x | ~z);
}

template <std::uint32_t (*F)(std::uint32_t, std::uint32_t, std::uint32_t)>
inline void step(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x, int s,
                 std::uint32_t ac)
{
    a += F(b, c, d) + x + ac;
    a = rotateLeft(a, s) + b;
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
    m_padding[0] = 0x80;
}

void MD5_CTX::update(const unsigned char* input, std::uint32_t length)
{
    unsigned int index = (m_count[0] >> 3) & 0x3f;
    const std::uint32_t addedBits = length << 3;
    m_count[0] += addedBits;
    if (m_count[0] < addedBits) {
        ++m_count[1];
    }
    m_count[1] += length >> 29;

    const unsigned int partLength = 64 - index;
    unsigned int i = 0;
    if (length >= partLength) {
        std::memcpy(&m_buffer[index], input, partLength);
        transform(m_state, m_buffer);
        for (i = partLength; i + 63 < length; i += 64) {
            transform(m_state, &input[i]);
        }
        index = 0;
    }
    if (length > i) {
        std::memcpy(&m_buffer[index], &input[i], length - i);
    }
}

void MD5_CTX::final(unsigned char* digest)
{
    unsigned char bits[8];
    encode(bits, m_count, 8);
    const unsigned int index = (m_count[0] >> 3) & 0x3f;
    const unsigned int padLength = (index < 56) ? (56 - index) : (120 - index);
    update(m_padding, padLength);
    update(bits, 8);
    encode(digest, m_state, 16);
    reset();
}

void MD5_CTX::encode(unsigned char* output, const std::uint32_t* input, unsigned int length)
{
    for (unsigned int i = 0, j = 0; j < length; ++i, j += 4) {
        output[j] = static_cast<unsigned char>(input[i] & 0xff);
        output[j + 1] = static_cast<unsigned char>((input[i] >> 8) & 0xff);
        output[j + 2] = static_cast<unsigned char>((input[i] >> 16) & 0xff);
        output[j + 3] = static_cast<unsigned char>((input[i] >> 24) & 0xff);
    }
}

void MD5_CTX::decode(std::uint32_t* output, const unsigned char* input, unsigned int length)
{
    for (unsigned int i = 0, j = 0; j < length; ++i, j += 4) {
        output[i] = static_cast<std::uint32_t>(input[j]) | (static_cast<std::uint32_t>(input[j + 1]) << 8) |
                    (static_cast<std::uint32_t>(input[j + 2]) << 16) | (static_cast<std::uint32_t>(input[j + 3]) << 24);
    }
}

void MD5_CTX::transform(std::uint32_t* state, const unsigned char* block)
{
    std::uint32_t a = state[0];
    std::uint32_t b = state[1];
    std::uint32_t c = state[2];
    std::uint32_t d = state[3];
    std::uint32_t x[16];
    decode(x, block, 64);

    step<roundF>(a, b, c, d, x[0], 7, 0xd76aa478);
    step<roundF>(d, a, b, c, x[1], 12, 0xe8c7b756);
    step<roundF>(c, d, a, b, x[2], 17, 0x242070db);
    step<roundF>(b, c, d, a, x[3], 22, 0xc1bdceee);
    step<roundF>(a, b, c, d, x[4], 7, 0xf57c0faf);
    step<roundF>(d, a, b, c, x[5], 12, 0x4787c62a);
    step<roundF>(c, d, a, b, x[6], 17, 0xa8304613);
    step<roundF>(b, c, d, a, x[7], 22, 0xfd469501);
    step<roundF>(a, b, c, d, x[8], 7, 0x698098d8);
    step<roundF>(d, a, b, c, x[9], 12, 0x8b44f7af);
    step<roundF>(c, d, a, b, x[10], 17, 0xffff5bb1);
    step<roundF>(b, c, d, a, x[11], 22, 0x895cd7be);
    step<roundF>(a, b, c, d, x[12], 7, 0x6b901122);
    step<roundF>(d, a, b, c, x[13], 12, 0xfd987193);
    step<roundF>(c, d, a, b, x[14], 17, 0xa679438e);
    step<roundF>(b, c, d, a, x[15], 22, 0x49b40821);

    step<roundG>(a, b, c, d, x[1], 5, 0xf61e2562);
    step<roundG>(d, a, b, c, x[6], 9, 0xc040b340);
    step<roundG>(c, d, a, b, x[11], 14, 0x265e5a51);
    step<roundG>(b, c, d, a, x[0], 20, 0xe9b6c7aa);
    step<roundG>(a, b, c, d, x[5], 5, 0xd62f105d);
    step<roundG>(d, a, b, c, x[10], 9, 0x02441453);
    step<roundG>(c, d, a, b, x[15], 14, 0xd8a1e681);
    step<roundG>(b, c, d, a, x[4], 20, 0xe7d3fbc8);
    step<roundG>(a, b, c, d, x[9], 5, 0x21e1cde6);
    step<roundG>(d, a, b, c, x[14], 9, 0xc33707d6);
    step<roundG>(c, d, a, b, x[3], 14, 0xf4d50d87);
    step<roundG>(b, c, d, a, x[8], 20, 0x455a14ed);
    step<roundG>(a, b, c, d, x[13], 5, 0xa9e3e905);
    step<roundG>(d, a, b, c, x[2], 9, 0xfcefa3f8);
    step<roundG>(c, d, a, b, x[7], 14, 0x676f02d9);
    step<roundG>(b, c, d, a, x[12], 20, 0x8d2a4c8a);

    step<roundH>(a, b, c, d, x[5], 4, 0xfffa3942);
    step<roundH>(d, a, b, c, x[8], 11, 0x8771f681);
    step<roundH>(c, d, a, b, x[11], 16, 0x6d9d6122);
    step<roundH>(b, c, d, a, x[14], 23, 0xfde5380c);
    step<roundH>(a, b, c, d, x[1], 4, 0xa4beea44);
    step<roundH>(d, a, b, c, x[4], 11, 0x4bdecfa9);
    step<roundH>(c, d, a, b, x[7], 16, 0xf6bb4b60);
    step<roundH>(b, c, d, a, x[10], 23, 0xbebfbc70);
    step<roundH>(a, b, c, d, x[13], 4, 0x289b7ec6);
    step<roundH>(d, a, b, c, x[0], 11, 0xeaa127fa);
    step<roundH>(c, d, a, b, x[3], 16, 0xd4ef3085);
    step<roundH>(b, c, d, a, x[6], 23, 0x04881d05);
    step<roundH>(a, b, c, d, x[9], 4, 0xd9d4d039);
    step<roundH>(d, a, b, c, x[12], 11, 0xe6db99e5);
    step<roundH>(c, d, a, b, x[15], 16, 0x1fa27cf8);
    step<roundH>(b, c, d, a, x[2], 23, 0xc4ac5665);

    step<roundI>(a, b, c, d, x[0], 6, 0xf4292244);
    step<roundI>(d, a, b, c, x[7], 10, 0x432aff97);
    step<roundI>(c, d, a, b, x[14], 15, 0xab9423a7);
    step<roundI>(b, c, d, a, x[5], 21, 0xfc93a039);
    step<roundI>(a, b, c, d, x[12], 6, 0x655b59c3);
    step<roundI>(d, a, b, c, x[3], 10, 0x8f0ccc92);
    step<roundI>(c, d, a, b, x[10], 15, 0xffeff47d);
    step<roundI>(b, c, d, a, x[1], 21, 0x85845dd1);
    step<roundI>(a, b, c, d, x[8], 6, 0x6fa87e4f);
    step<roundI>(d, a, b, c, x[15], 10, 0xfe2ce6e0);
    step<roundI>(c, d, a, b, x[6], 15, 0xa3014314);
    step<roundI>(b, c, d, a, x[13], 21, 0x4e0811a1);
    step<roundI>(a, b, c, d, x[4], 6, 0xf7537e82);
    step<roundI>(d, a, b, c, x[11], 10, 0xbd3af235);
    step<roundI>(c, d, a, b, x[2], 15, 0x2ad7d2bb);
    step<roundI>(b, c, d, a, x[9], 21, 0xeb86d391);

    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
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
        text += kHex[byte >> 4];
        text += kHex[byte & 0x0F];
    }
    return text;
}
