/*
 * Compares the AES code with fixed test vectors and with OpenSSL's CBC, for the portable
 * implementation and, where the processor has them, the AES instructions. The chosen
 * implementation is shared by all calls, so each loop selects one before it sets a key, and the
 * reset puts the default back. A key schedule comes first, then block or CBC calls use it; CBC
 * also updates the chain block it is given, so tests refill it from the IV before another run.
 * Random data comes from fixed seeds, which makes a failure repeatable.
 */
#include "net/AesCipher.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/support/SingletonResets.h"

namespace {

// Tests here leave the implementation they selected last, and the test of the default choice would
// then see that one instead.
TIDE_TEST_RESET(aesImplementation)
{
    aesSelectImplementation(aesHardwareAvailable() ? AesImplementation::kHardware : AesImplementation::kPortable);
}

// Every implementation this processor can run: the portable one, and its AES instructions.
std::vector<AesImplementation> implementations()
{
    std::vector<AesImplementation> all = {AesImplementation::kPortable};
    if (aesHardwareAvailable()) {
        all.push_back(AesImplementation::kHardware);
    }
    return all;
}

const char* nameOf(AesImplementation implementation)
{
    return implementation == AesImplementation::kHardware ? "AES instructions" : "portable";
}

using Bytes = std::vector<unsigned char>;

// Reads two digits for each byte, so "69c4" gives 0x69 and 0xc4. A single digit left at the end is
// dropped, and writing the bound as i + 1 keeps an empty string from wrapping below zero.
Bytes fromHex(const std::string& hex)
{
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// Uses one draw for each byte and keeps its low eight bits. The generator is taken by reference,
// so adding or reordering calls changes all data after them.
Bytes randomBytes(std::mt19937& random, std::size_t count)
{
    Bytes bytes(count);
    for (unsigned char& byte : bytes) {
        byte = static_cast<unsigned char>(random());
    }
    return bytes;
}

// Any size other than 16 or 24 gets the 256-bit cipher; the callers pass only 16, 24 or 32.
const EVP_CIPHER* opensslCbc(std::size_t keyBytes)
{
    return keyBytes == 16 ? EVP_aes_128_cbc() : keyBytes == 24 ? EVP_aes_192_cbc() : EVP_aes_256_cbc();
}

// OpenSSL's CBC without padding, the reference for ours.
Bytes opensslCbcCrypt(bool encrypt, const Bytes& key, const Bytes& iv, const Bytes& input)
{
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EXPECT_EQ(EVP_CipherInit_ex(context, opensslCbc(key.size()), nullptr, key.data(), iv.data(), encrypt ? 1 : 0), 1);
    // With padding on, encryption would add a whole block after the input and decryption would
    // expect one to strip.
    EVP_CIPHER_CTX_set_padding(context, 0);
    // Room for one block more than the input, as OpenSSL may ask of an update; it also gives empty
    // input a buffer to point at.
    Bytes output(input.size() + 16);
    int written = 0;
    int finalWritten = 0;
    EXPECT_EQ(EVP_CipherUpdate(context, output.data(), &written, input.data(), static_cast<int>(input.size())), 1);
    // Without padding this fails unless the input was whole blocks, which is what the callers
    // give.
    EXPECT_EQ(EVP_CipherFinal_ex(context, output.data() + written, &finalWritten), 1);
    EVP_CIPHER_CTX_free(context);
    output.resize(static_cast<std::size_t>(written + finalWritten));
    return output;
}

// The key size is what aesSetKey is given, in bytes or in bits: 16 and 128 go with the same key
// and must give the same ciphertext.
struct StandardVector {
    unsigned int keySize;
    const char* key;
    const char* cipherText;
};

TEST(AesCipherTest, StandardVectorsEncryptAndDecryptForEveryAcceptedKeySize)
{
    const Bytes plain = fromHex("00112233445566778899aabbccddeeff");
    const StandardVector vectors[] = {
        {16, "000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {128, "000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {24, "000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {192, "000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {32, "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "8ea2b7ca516745bfeafc49904b496089"},
    };
    for (AesImplementation implementation : implementations()) {
        SCOPED_TRACE(nameOf(implementation));
        ASSERT_TRUE(aesSelectImplementation(implementation));
        for (const StandardVector& vector : vectors) {
            SCOPED_TRACE(vector.keySize);
            unsigned char schedule[kAesScheduleSize];
            // The bytes from fromHex live until the call returns, which is enough because the
            // later calls use only the schedule.
            ASSERT_EQ(aesSetKey(fromHex(vector.key).data(), vector.keySize, schedule), 0);
            Bytes encrypted(16);
            ASSERT_EQ(aesEncryptBlock(plain.data(), encrypted.data(), schedule), 0);
            EXPECT_EQ(encrypted, fromHex(vector.cipherText));
            Bytes decrypted(16);
            ASSERT_EQ(aesDecryptBlock(encrypted.data(), decrypted.data(), schedule), 0);
            EXPECT_EQ(decrypted, plain);
        }
    }
}

// Every length from none to a few blocks past two groups of eight (decryption takes eight
// blocks at a time, then the rest one by one), for each key size. The buffers sit off any
// 16-byte boundary, and a partial block follows the whole ones, as at the end of a message:
// nothing past the whole blocks is read into the result or written.
TEST(AesCipherTest, CbcMatchesOpenSslForEveryLengthAroundTheEightBlockGroups)
{
    constexpr std::size_t kOffset = 3;
    constexpr unsigned char kUntouched = 0xA5;
    for (AesImplementation implementation : implementations()) {
        SCOPED_TRACE(nameOf(implementation));
        ASSERT_TRUE(aesSelectImplementation(implementation));
        // Seeded again for each implementation, so both meet the same keys, IVs and messages.
        std::mt19937 random(20240611);
        for (std::size_t keyBytes : {16u, 24u, 32u}) {
            for (unsigned int blocks = 0; blocks <= 20; ++blocks) {
                // Runs from 0 to 15 and starts again: 5 blocks are followed by 5 bytes, 16 by none
                // and 20 by 4.
                const std::size_t tail = blocks % 16;
                SCOPED_TRACE(testing::Message()
                             << keyBytes << "-byte key, " << blocks << " blocks and " << tail << " bytes after them");
                const Bytes key = randomBytes(random, keyBytes);
                const Bytes iv = randomBytes(random, 16);
                const Bytes plain = randomBytes(random, blocks * 16);
                const Bytes expected = opensslCbcCrypt(true, key, iv, plain);
                // The reference must undo its own work before it is used to judge ours.
                ASSERT_EQ(opensslCbcCrypt(false, key, iv, expected), plain);
                unsigned char schedule[kAesScheduleSize];
                ASSERT_EQ(aesSetKey(key.data(), static_cast<unsigned int>(keyBytes), schedule), 0);

                // The input at an odd address with the partial block after it; the output
                // elsewhere, also odd, filled with a mark.
                auto placed = [&](const Bytes& whole) {
                    Bytes buffer(kOffset, 0);
                    buffer.insert(buffer.end(), whole.begin(), whole.end());
                    // Drawn anew for each call, so the plain and the cipher input end in
                    // separately drawn partial blocks.
                    const Bytes extra = randomBytes(random, tail);
                    buffer.insert(buffer.end(), extra.begin(), extra.end());
                    return buffer;
                };
                auto wholeBlocks = [&](const Bytes& buffer) {
                    return Bytes(buffer.begin() + kOffset, buffer.begin() + kOffset + blocks * 16);
                };
                // For 5 blocks this is 3 + 80 + 5 = 88 bytes of the mark; the call may overwrite
                // only the 80.
                const Bytes untouched(kOffset + blocks * 16 + tail, kUntouched);

                const Bytes plainIn = placed(plain);
                Bytes encrypted = untouched;
                Bytes chain = iv;
                ASSERT_EQ(
                    aesEncryptCbc(plainIn.data() + kOffset, encrypted.data() + kOffset, blocks, chain.data(), schedule),
                    0);
                EXPECT_EQ(wholeBlocks(encrypted), expected);
                // With no blocks the expected ciphertext is empty and end() - 16 would point
                // before it, so that case expects the IV unchanged.
                EXPECT_EQ(chain, blocks == 0 ? iv : Bytes(expected.end() - 16, expected.end()))
                    << "the chain block ends as the last ciphertext block";
                EXPECT_TRUE(std::all_of(encrypted.begin() + kOffset + blocks * 16, encrypted.end(),
                                        [&](unsigned char byte) { return byte == kUntouched; }));

                const Bytes cipherIn = placed(expected);
                Bytes decrypted = untouched;
                chain = iv;
                ASSERT_EQ(aesDecryptCbc(cipherIn.data() + kOffset, decrypted.data() + kOffset, blocks, chain.data(),
                                        schedule),
                          0);
                EXPECT_EQ(wholeBlocks(decrypted), plain);
                // Decryption also leaves the last ciphertext block here, not the last plain one,
                // so a message can go on in a further call.
                EXPECT_EQ(chain, blocks == 0 ? iv : Bytes(expected.end() - 16, expected.end()));
                EXPECT_TRUE(std::all_of(decrypted.begin() + kOffset + blocks * 16, decrypted.end(),
                                        [&](unsigned char byte) { return byte == kUntouched; }));

                // In place, as the envelope enciphers and as a caller may decipher.
                for (const bool encrypt : {true, false}) {
                    SCOPED_TRACE(encrypt ? "encrypt in place" : "decrypt in place");
                    Bytes inPlace = encrypt ? plainIn : cipherIn;
                    // In place there is no mark to look for, so the partial block is kept aside
                    // and compared afterwards.
                    const Bytes after(inPlace.begin() + kOffset + blocks * 16, inPlace.end());
                    chain = iv;
                    unsigned char* at = inPlace.data() + kOffset;
                    ASSERT_EQ(encrypt ? aesEncryptCbc(at, at, blocks, chain.data(), schedule)
                                      : aesDecryptCbc(at, at, blocks, chain.data(), schedule),
                              0);
                    EXPECT_EQ(wholeBlocks(inPlace), encrypt ? expected : plain);
                    EXPECT_EQ(Bytes(inPlace.begin() + kOffset + blocks * 16, inPlace.end()), after);
                }
            }
        }
    }
}

TEST(AesCipherTest, CbcMatchesOpenSslOnLongRandomMessages)
{
    for (AesImplementation implementation : implementations()) {
        SCOPED_TRACE(nameOf(implementation));
        ASSERT_TRUE(aesSelectImplementation(implementation));
        std::mt19937 random(20240612);
        for (int round = 0; round < 20; ++round) {
            const std::size_t keyBytes = std::size_t{16} + 8 * (random() % 3);
            // From 21 to 720 blocks, starting where the test above stops.
            const unsigned int blocks = static_cast<unsigned int>(random() % 700 + 21);
            SCOPED_TRACE(testing::Message() << keyBytes << "-byte key, " << blocks << " blocks");
            const Bytes key = randomBytes(random, keyBytes);
            const Bytes iv = randomBytes(random, 16);
            const Bytes plain = randomBytes(random, blocks * 16);
            unsigned char schedule[kAesScheduleSize];
            ASSERT_EQ(aesSetKey(key.data(), static_cast<unsigned int>(keyBytes), schedule), 0);

            Bytes chain = iv;
            Bytes encrypted(plain.size());
            ASSERT_EQ(aesEncryptCbc(plain.data(), encrypted.data(), blocks, chain.data(), schedule), 0);
            const Bytes expected = opensslCbcCrypt(true, key, iv, plain);
            EXPECT_EQ(encrypted, expected);

            chain = iv;
            Bytes decrypted(plain.size());
            // Deciphers OpenSSL's output rather than ours, so an error made both ways by our code
            // cannot cancel out.
            ASSERT_EQ(aesDecryptCbc(expected.data(), decrypted.data(), blocks, chain.data(), schedule), 0);
            EXPECT_EQ(decrypted, plain);
            EXPECT_TRUE(std::equal(chain.begin(), chain.end(), expected.end() - 16));
        }
    }
}

TEST(AesCipherTest, TheInstructionsAreChosenWhereverTheProcessorHasThem)
{
    // Has to come before the first selection, since it is the default that is tested.
    EXPECT_EQ(aesHardwareAvailable() ? AesImplementation::kHardware : AesImplementation::kPortable,
              aesImplementation());
    EXPECT_TRUE(aesSelectImplementation(AesImplementation::kPortable));
    EXPECT_EQ(AesImplementation::kPortable, aesImplementation());
    EXPECT_EQ(aesHardwareAvailable(), aesSelectImplementation(AesImplementation::kHardware));
}

TEST(AesCipherTest, RefusedKeySizeLeavesAScheduleThatEncryptsNothing)
{
    const Bytes key(32, 0x41);
    for (AesImplementation implementation : implementations()) {
        SCOPED_TRACE(nameOf(implementation));
        ASSERT_TRUE(aesSelectImplementation(implementation));
        // Bit counts 128 and 192 are accepted above, but 256 is refused: a 256-bit key has to be
        // given as 32.
        for (unsigned int size : {0u, 8u, 20u, 64u, 256u}) {
            SCOPED_TRACE(size);
            unsigned char schedule[kAesScheduleSize] = {};
            schedule[kAesScheduleSize - 1] = 10;  // stale round count from an earlier key
            EXPECT_EQ(aesSetKey(key.data(), size, schedule), 255);

            Bytes block(16, 0x5a);
            Bytes out(32, 0x77);
            Bytes chain(16, 0x01);
            // The block calls report a missing key with 255, the CBC calls with 1, so callers
            // cannot test both for one value.
            EXPECT_EQ(aesEncryptBlock(block.data(), out.data(), schedule), 255);
            EXPECT_EQ(aesDecryptBlock(block.data(), out.data(), schedule), 255);
            EXPECT_EQ(aesEncryptCbc(out.data(), out.data(), 2, chain.data(), schedule), 1);
            EXPECT_EQ(aesDecryptCbc(out.data(), out.data(), 2, chain.data(), schedule), 1);
            EXPECT_EQ(out, Bytes(32, 0x77)) << "nothing is written without a key";
        }
    }
}

// Null buffers are allowed when the count is 0: the calls succeed and leave the chain block as it
// was.
TEST(AesCipherTest, ZeroBlocksDoNothing)
{
    unsigned char schedule[kAesScheduleSize];
    ASSERT_EQ(aesSetKey(Bytes(16, 1).data(), 16, schedule), 0);
    Bytes chain(16, 9);
    EXPECT_EQ(aesEncryptCbc(nullptr, nullptr, 0, chain.data(), schedule), 0);
    EXPECT_EQ(aesDecryptCbc(nullptr, nullptr, 0, chain.data(), schedule), 0);
    EXPECT_EQ(chain, Bytes(16, 9));
}

}  // namespace
