/*
 * Checks message envelopes in both directions, with OpenSSL and zlib standing on the other side of
 * the wire. An envelope is a 16-byte IV followed by AES-128-CBC blocks holding a 32-byte header,
 * the body and zero padding. What the encoder writes is deciphered by opensslCrypt and compared
 * piece by piece, while serverEnvelope builds the input for most decoder tests, with zlibCompress
 * supplying compressed bodies. Input that the decoder can't open is expected back unchanged.
 */
#include "net/MessageEnvelope.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <random>
#include <set>
#include <string>

#include "base/TDTime.h"
#include "config/Deployment.h"
#include "tests/support/Deflated.h"

namespace {

// AES-128 reads 16 bytes from this pointer, so the configured key must be at least that long.
const unsigned char* envelopeKey()
{
    return reinterpret_cast<const unsigned char*>(harbour::deployment::kEnvelopeKey);
}

// OpenSSL's AES-128-CBC under the envelope key, no padding: the independent side of the wire.
std::string opensslCrypt(bool encrypt, const std::string& iv, const std::string& input)
{
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(context, EVP_aes_128_cbc(), nullptr, envelopeKey(),
                      reinterpret_cast<const unsigned char*>(iv.data()), encrypt ? 1 : 0);
    // With padding left on, deciphering would hold back the last block until a final call, which
    // is not made here. Input must therefore come in whole 16-byte blocks; a partial one at the
    // end would yield no output.
    EVP_CIPHER_CTX_set_padding(context, 0);
    std::string output(input.size() + 16, '\0');
    int written = 0;
    EVP_CipherUpdate(context, reinterpret_cast<unsigned char*>(&output[0]), &written,
                     reinterpret_cast<const unsigned char*>(input.data()), static_cast<int>(input.size()));
    EVP_CIPHER_CTX_free(context);
    output.resize(static_cast<std::size_t>(written));
    return output;
}

// An envelope made the way the server makes one: header text padded with blanks, payload,
// zero padding to whole blocks, enciphered by OpenSSL.
std::string serverEnvelope(const std::string& headerText, const std::string& payload)
{
    // The header text must not exceed 32 characters, or the unsigned subtraction wraps.
    // "ok,1,-5,0" has 9 and gets 23 blanks.
    std::string plain = headerText + std::string(32 - headerText.size(), ' ') + payload;
    // Adds 1 to 16 zeros, never none: an 11-byte body makes 43 bytes with the header and gets 5,
    // while a plaintext already at a multiple of 16 gets a full block.
    plain.append(16 - plain.size() % 16, '\0');
    const std::string iv = "0123456789abcdef";
    return iv + opensslCrypt(true, iv, plain);
}

std::string zlibCompress(const std::string& text, int windowBits)
{
    std::string out = tide::test::deflated(text, Z_BEST_COMPRESSION, windowBits);
    EXPECT_FALSE(out.empty());
    return out;
}

// zlib's window bits: 15 is the largest window with a zlib header, and adding 16 selects a gzip
// header and trailer instead.
constexpr int kZlibFraming = 15;
constexpr int kGzipFraming = 15 + 16;

// Returns exactly size bytes. The opening and closing text alone take 11, so a smaller size gives
// a cut-off piece that is not valid JSON, and 0 gives an empty string.
std::string jsonBody(std::size_t size)
{
    std::string body = "{\"data\":\"";
    while (body.size() + 2 < size) {
        body += static_cast<char>('a' + body.size() % 26);
    }
    body += "\"}";
    return body.substr(0, size);
}

class MessageEnvelopeTest : public ::testing::Test {
protected:
    void setSecond(long second)
    {
        // The lambda keeps its own copy of second, because the clock calls it after setSecond has
        // returned.
        tide::setClockSource([second] {
            struct timeval tv;
            tv.tv_sec = second;
            tv.tv_usec = 0;
            return tv;
        });
    }
};

TEST_F(MessageEnvelopeTest, EncodesTheHeaderBodyAndPaddingInExactWireSizes)
{
    struct Case {
        std::size_t bodySize;
        std::size_t wireSize;
    };
    // Wire size is 16 for the IV, 32 for the header, the body, and 1 to 16 zeros. A 15-byte body
    // needs one zero: 16 + 32 + 15 + 1 = 64. A 16-byte body already ends on a block boundary, so
    // it gets 16 more and comes to 80.
    const Case cases[] = {{0, 64}, {15, 64}, {16, 80}, {47, 96}, {48, 112}, {57, 112}, {1 << 20, (1 << 20) + 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bodySize);
        const std::string body = jsonBody(c.bodySize);
        const std::string wire = encodeMessageEnvelope(body);
        ASSERT_EQ(wire.size(), c.wireSize);

        // What the server sees when it deciphers the wire on its own.
        const std::string plain = opensslCrypt(false, wire.substr(0, 16), wire.substr(16));
        // The header carries the body's length and its CRC-32, both in decimal.
        const uLong crc = crc32(0, reinterpret_cast<const unsigned char*>(body.data()), static_cast<uInt>(body.size()));
        std::string header = "ok,0," + std::to_string(body.size()) + "," + std::to_string(crc);
        header.append(32 - header.size(), ' ');
        EXPECT_EQ(plain.substr(0, 32), header);
        EXPECT_EQ(plain.substr(32, body.size()), body);
        const std::size_t padding = plain.size() - 32 - body.size();
        EXPECT_GE(padding, 1u);
        EXPECT_LE(padding, 16u);
        EXPECT_EQ(plain.substr(32 + body.size()), std::string(padding, '\0'));

        EXPECT_EQ(decodeMessageEnvelope(wire), body + std::string(padding, '\0'))
            << "a plain body decodes with its zero padding";
    }
}

TEST_F(MessageEnvelopeTest, KeepsZeroBytesOfTheBodyThatTheHeaderCounts)
{
    // The explicit length keeps the bytes after the zero, where construction from a plain C string
    // would stop.
    const std::string body("ab\0cd", 5);
    const std::string decoded = decodeMessageEnvelope(encodeMessageEnvelope(body));
    EXPECT_EQ(decoded.substr(0, 5), body);
}

TEST_F(MessageEnvelopeTest, IvComesFromTheSecondAndNeverHoldsByte255)
{
    setSecond(1700000000);
    const std::string first = encodeMessageEnvelope("{}");
    const std::string sameSecond = encodeMessageEnvelope("{\"other\":1}");
    EXPECT_EQ(first.substr(0, 16), sameSecond.substr(0, 16)) << "one second, one seed";

    std::set<std::string> ivs;
    for (long second = 0; second < 4000; ++second) {
        setSecond(1700000000 + second);
        const std::string iv = encodeMessageEnvelope("{}").substr(0, 16);
        ivs.insert(iv);
        for (char byte : iv) {
            ASSERT_NE(static_cast<unsigned char>(byte), 255u) << "second " << second;
        }
    }
    // Leaves room for a few seconds to share an IV: of 4000, at least 3991 must differ.
    EXPECT_GT(ivs.size(), 3990u) << "other seconds, other IVs";
}

TEST_F(MessageEnvelopeTest, InflatesCompressedBodiesInZlibAndGzipFraming)
{
    // Repetitive on purpose: the text runs to tens of thousands of bytes but compresses to far
    // fewer, so the decoder has to produce much more output than it was given.
    std::string reply = "{\"code\":0,\"data\":[";
    for (int i = 0; i < 20000; ++i) {
        reply += std::to_string(i % 97) + ",";
    }
    reply += "0]}";
    for (int framing : {kZlibFraming, kGzipFraming}) {
        SCOPED_TRACE(framing);
        const std::string compressed = zlibCompress(reply, framing);
        // The second field, 1, marks the body as compressed, and the length counts the compressed
        // bytes, not the inflated ones. The last field is 0 here, and the reply must still decode.
        const std::string wire = serverEnvelope("ok,1," + std::to_string(compressed.size()) + ",0", compressed);
        EXPECT_EQ(decodeMessageEnvelope(wire), reply);
    }
}

TEST_F(MessageEnvelopeTest, PassesBadEnvelopesThroughUnchanged)
{
    const std::string compressed = zlibCompress(jsonBody(500), kZlibFraming);
    const std::string size = std::to_string(compressed.size());
    std::mt19937 random(3);
    std::string noise(200, '\0');
    for (char& c : noise) {
        c = static_cast<char>(random());
    }
    struct Case {
        const char* what;
        std::string wire;
    };
    // The cases fail at successive stages: too short for an IV, a header and one body byte (16 +
    // 32 = 48 is one short), not an envelope at all, a header that doesn't read as expected, a
    // length that is too big, negative or beyond 64 bits, and finally data that won't inflate.
    const Case cases[] = {
        {"empty", ""},
        {"one byte", "x"},
        {"only an IV", std::string(16, 'v')},
        {"plaintext shorter than 33 bytes", std::string(48, 'v')},
        {"plain JSON", "{\"code\":0,\"data\":{\"name\":\"harbour\",\"level\":12}}"},
        {"long plain JSON", "{\"data\":\"" + std::string(5000, 'x') + "\"}"},
        {"noise", noise},
        {"header not ok", serverEnvelope("no,0,5,0", "{\"a\"}")},
        {"header without its length", serverEnvelope("ok,0", "{\"a\":1}")},
        {"length past the bytes there", serverEnvelope("ok,1,4000,0", compressed)},
        {"negative length", serverEnvelope("ok,1,-5,0", compressed)},
        {"overflowing length", serverEnvelope("ok,1,99999999999999999999,0", compressed)},
        {"compressed body cut short", serverEnvelope("ok,1," + std::to_string(compressed.size() / 2) + ",0",
                                                     compressed.substr(0, compressed.size() / 2))},
        {"compressed flag on plain text", serverEnvelope("ok,1,7,0", "{\"a\":1}")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decodeMessageEnvelope(c.wire), c.wire);
    }
}

TEST_F(MessageEnvelopeTest, APlainBodyComesBackWithItsPaddingWhateverItsLengthFieldSays)
{
    // These 20 bytes and the header make 52, so 12 zeros follow and the decoded text has 32 bytes.
    const std::string body = "{\"code\":0,\"data\":{}}";
    // The plaintext after the 32-byte header: the body and its zero padding.
    const std::string expected = body + std::string(16 - (32 + body.size()) % 16, '\0');
    // None of these is the true length, 20. For an uncompressed body the decoder returns
    // everything after the header, so even an unreadable length changes nothing.
    for (const char* length : {"22", "0", "900", "-4", "99999999999999999999", "x"}) {
        SCOPED_TRACE(length);
        EXPECT_EQ(decodeMessageEnvelope(serverEnvelope(std::string("ok,0,") + length + ",0", body)), expected);
    }
}

TEST_F(MessageEnvelopeTest, ReadsHeaderFieldsAcrossEmptyOnesAndTrailingPartialBlocks)
{
    const std::string body = "{\"ok\":true}";
    // Empty fields between commas are skipped, so this reads the same as "ok,0,11,5", 11 being the
    // length of the body.
    std::string wire = serverEnvelope(",,ok,,0,,11,5", body);
    std::string decoded = decodeMessageEnvelope(wire);
    EXPECT_EQ(decoded.substr(0, body.size()), body);

    // Bytes past the last whole block are not deciphered; they read as zeros.
    wire += "xyz";
    decoded = decodeMessageEnvelope(wire);
    EXPECT_EQ(decoded.substr(0, body.size()), body);
    EXPECT_EQ(decoded.substr(decoded.size() - 3), std::string(3, '\0'));
}

// The output string may be replaced only once the whole stream has inflated; all three failures
// share one string to show that it keeps its old value.
TEST(InflateDataTest, FailsOnEmptyCutOrForeignInputAndLeavesTheOutputAlone)
{
    const std::string text = jsonBody(3000);
    const std::string compressed = zlibCompress(text, kGzipFraming);
    std::string output = "untouched";
    EXPECT_FALSE(inflateData(reinterpret_cast<const unsigned char*>(compressed.data()), 0, output));
    // Cuts off only the last 4 bytes of the gzip trailer. The compressed data itself is complete,
    // but the stream never reaches its end, and that counts as failure.
    EXPECT_FALSE(inflateData(reinterpret_cast<const unsigned char*>(compressed.data()), compressed.size() - 4, output));
    EXPECT_FALSE(inflateData(reinterpret_cast<const unsigned char*>(text.data()), text.size(), output));
    EXPECT_EQ(output, "untouched");
    ASSERT_TRUE(inflateData(reinterpret_cast<const unsigned char*>(compressed.data()), compressed.size(), output));
    EXPECT_EQ(output, text);
}

}  // namespace
