/*
 * Expands AES keys into round keys and runs single blocks or CBC chains, in portable table code or
 * on the processor's AES instructions. aesSetKey comes first: it fills the caller's schedule and
 * stores the round count, which the ciphers read back. The four public cipher calls fetch the
 * current function table and pass one of its entries to runBlock or runCbc, which turn away a
 * schedule with a zero count. The choice of table is one atomic pointer shared by the whole
 * process; both sides read the same schedule layout, so it can change between calls without
 * expanding the key again.
 */
#include "net/AesCipher.h"

#include <array>
#include <atomic>
#include <cstring>

#include "net/AesCipherHardware.h"

namespace {

using Table = std::array<unsigned char, 256>;

// The key expansion reads this table too, so the hardware code also depends on it through the
// round keys. Each byte value must occur exactly once, or inverseOf could not undo it.
constexpr Table kSbox = {
    0x63, 0x7c, 0x77, 0x7b, 0xf2, 0x6b, 0x6f, 0xc5, 0x30, 0x01, 0x67, 0x2b, 0xfe, 0xd7, 0xab, 0x76, 0xca, 0x82, 0xc9,
    0x7d, 0xfa, 0x59, 0x47, 0xf0, 0xad, 0xd4, 0xa2, 0xaf, 0x9c, 0xa4, 0x72, 0xc0, 0xb7, 0xfd, 0x93, 0x26, 0x36, 0x3f,
    0xf7, 0xcc, 0x34, 0xa5, 0xe5, 0xf1, 0x71, 0xd8, 0x31, 0x15, 0x04, 0xc7, 0x23, 0xc3, 0x18, 0x96, 0x05, 0x9a, 0x07,
    0x12, 0x80, 0xe2, 0xeb, 0x27, 0xb2, 0x75, 0x09, 0x83, 0x2c, 0x1a, 0x1b, 0x6e, 0x5a, 0xa0, 0x52, 0x3b, 0xd6, 0xb3,
    0x29, 0xe3, 0x2f, 0x84, 0x53, 0xd1, 0x00, 0xed, 0x20, 0xfc, 0xb1, 0x5b, 0x6a, 0xcb, 0xbe, 0x39, 0x4a, 0x4c, 0x58,
    0xcf, 0xd0, 0xef, 0xaa, 0xfb, 0x43, 0x4d, 0x33, 0x85, 0x45, 0xf9, 0x02, 0x7f, 0x50, 0x3c, 0x9f, 0xa8, 0x51, 0xa3,
    0x40, 0x8f, 0x92, 0x9d, 0x38, 0xf5, 0xbc, 0xb6, 0xda, 0x21, 0x10, 0xff, 0xf3, 0xd2, 0xcd, 0x0c, 0x13, 0xec, 0x5f,
    0x97, 0x44, 0x17, 0xc4, 0xa7, 0x7e, 0x3d, 0x64, 0x5d, 0x19, 0x73, 0x60, 0x81, 0x4f, 0xdc, 0x22, 0x2a, 0x90, 0x88,
    0x46, 0xee, 0xb8, 0x14, 0xde, 0x5e, 0x0b, 0xdb, 0xe0, 0x32, 0x3a, 0x0a, 0x49, 0x06, 0x24, 0x5c, 0xc2, 0xd3, 0xac,
    0x62, 0x91, 0x95, 0xe4, 0x79, 0xe7, 0xc8, 0x37, 0x6d, 0x8d, 0xd5, 0x4e, 0xa9, 0x6c, 0x56, 0xf4, 0xea, 0x65, 0x7a,
    0xae, 0x08, 0xba, 0x78, 0x25, 0x2e, 0x1c, 0xa6, 0xb4, 0xc6, 0xe8, 0xdd, 0x74, 0x1f, 0x4b, 0xbd, 0x8b, 0x8a, 0x70,
    0x3e, 0xb5, 0x66, 0x48, 0x03, 0xf6, 0x0e, 0x61, 0x35, 0x57, 0xb9, 0x86, 0xc1, 0x1d, 0x9e, 0xe1, 0xf8, 0x98, 0x11,
    0x69, 0xd9, 0x8e, 0x94, 0x9b, 0x1e, 0x87, 0xe9, 0xce, 0x55, 0x28, 0xdf, 0x8c, 0xa1, 0x89, 0x0d, 0xbf, 0xe6, 0x42,
    0x68, 0x41, 0x99, 0x2d, 0x0f, 0xb0, 0x54, 0xbb, 0x16,
};

constexpr unsigned char xtime(unsigned char x)
{
    // Doubling in the field: a top bit that is shifted out is folded back as 0x1b. 0x57 gives
    // 0xae; 0xae gives 0x15c, then 0x147 after the fold, and the cast leaves 0x47.
    return static_cast<unsigned char>((x << 1) ^ ((x & 0x80) ? 0x1b : 0x00));
}

// Multiplication in GF(2^8) modulo the cipher's polynomial.
constexpr unsigned char gfMultiply(unsigned char a, unsigned char b)
{
    unsigned char product = 0;
    // Shift and add, with XOR as the addition: a doubles for each bit of b. For 0x57 times 3 the
    // product is 0x57, then 0x57 ^ 0xae = 0xf9.
    while (b != 0) {
        if (b & 1) {
            product ^= a;
        }
        a = xtime(a);
        b >>= 1;
    }
    return product;
}

constexpr Table inverseOf(const Table& table)
{
    Table inverse{};
    for (int i = 0; i < 256; ++i) {
        // Swaps index and value: kSbox[0x00] is 0x63, so entry 0x63 of the inverse becomes 0x00.
        inverse[table[i]] = static_cast<unsigned char>(i);
    }
    return inverse;
}

// factor * table[x], or factor * x without a table.
constexpr Table multiplied(unsigned char factor, const Table* table)
{
    Table result{};
    for (int i = 0; i < 256; ++i) {
        unsigned char x = table ? (*table)[i] : static_cast<unsigned char>(i);
        result[i] = gfMultiply(x, factor);
    }
    return result;
}

constexpr Table kInverseSbox = inverseOf(kSbox);
// Substitution and column multiplication in one lookup for encryption: entry 0 is 2 * 0x63 = 0xc6.
constexpr Table kSbox2 = multiplied(2, &kSbox);
constexpr Table kSbox3 = multiplied(3, &kSbox);
// Decryption adds the round key between the inverse substitution and the inverse mixing, so these
// factors apply to plain bytes and cannot be merged with kInverseSbox.
constexpr Table kMul9 = multiplied(9, nullptr);
constexpr Table kMul11 = multiplied(11, nullptr);
constexpr Table kMul13 = multiplied(13, nullptr);
constexpr Table kMul14 = multiplied(14, nullptr);

// XOR undoes itself, so encryption and decryption share this step.
inline void addRoundKey(unsigned char* state, const unsigned char* roundKey)
{
    for (int i = 0; i < 16; ++i) {
        state[i] ^= roundKey[i];
    }
}

}  // namespace

int aesSetKey(const unsigned char* key, unsigned int keySize, unsigned char* schedule)
{
    unsigned int keyWords = 0;
    switch (keySize) {
        case 16:
        case 128:
            keyWords = 4;
            break;
        case 24:
        case 192:
            keyWords = 6;
            break;
        case 32:
            keyWords = 8;
            break;
        default:
            // The zero count is the mark that runBlock and runCbc test for.
            schedule[kAesRoundCountByte] = 0;
            return 255;
    }
    // Four key words give 10 rounds and 44 words (176 bytes), six give 12 and 52, eight give 14
    // and 60. That last case takes 240 bytes, just short of the count in the schedule's final
    // byte.
    const unsigned int rounds = keyWords + 6;
    const unsigned int totalWords = 4 * (rounds + 1);
    // The key itself forms the first words; each later one is the word keyWords back XORed with
    // the word just before it, transformed at certain positions.
    std::memcpy(schedule, key, keyWords * 4);
    unsigned char roundConstant = 1;
    for (unsigned int i = keyWords; i < totalWords; ++i) {
        unsigned char word[4];
        std::memcpy(word, schedule + (i - 1) * 4, 4);
        if (i % keyWords == 0) {
            // The first word of each key-sized group is rotated by one byte and substituted. The
            // old first byte is saved because word[0] is overwritten before word[3] needs it.
            const unsigned char first = word[0];
            word[0] = static_cast<unsigned char>(kSbox[word[1]] ^ roundConstant);
            word[1] = kSbox[word[2]];
            word[2] = kSbox[word[3]];
            word[3] = kSbox[first];
            // With a 128-bit key the constant runs 1, 2, 4 and so on to 0x80, then wraps to 0x1b
            // and 0x36.
            roundConstant = xtime(roundConstant);
        } else if (keyWords > 6 && i % keyWords == 4) {
            // Only 256-bit keys come here, halfway through each group of eight (words 12, 20, 28
            // and so on): substitution without rotation or constant.
            for (unsigned char& byte : word) {
                byte = kSbox[byte];
            }
        }
        for (unsigned int j = 0; j < 4; ++j) {
            schedule[i * 4 + j] = static_cast<unsigned char>(schedule[(i - keyWords) * 4 + j] ^ word[j]);
        }
    }
    schedule[kAesRoundCountByte] = static_cast<unsigned char>(rounds);
    return 0;
}

namespace {

// Works in local buffers and writes out last, so in and out may be the same; portableEncryptCbc
// relies on this. The count must not be zero.
void portableEncryptBlock(const unsigned char* in, unsigned char* out, const unsigned char* schedule)
{
    const unsigned int rounds = schedule[kAesRoundCountByte];
    // Column-major state: byte r of column c at s[4 * c + r].
    unsigned char s[16];
    unsigned char t[16];
    std::memcpy(s, in, 16);
    addRoundKey(s, schedule);
    for (unsigned int round = 1; round < rounds; ++round) {
        for (int c = 0; c < 4; ++c) {
            // The row shift picks row r of the new column c from old column c + r.
            const unsigned char a0 = s[4 * c];
            // The mask wraps the column: for c = 3, row 1 comes from old column 0, s[1].
            const unsigned char a1 = s[4 * ((c + 1) & 3) + 1];
            const unsigned char a2 = s[4 * ((c + 2) & 3) + 2];
            const unsigned char a3 = s[4 * ((c + 3) & 3) + 3];
            // Each output byte mixes the four inputs with factors 2, 3, 1, 1, rotated one place
            // per row. The results go to t because later columns still read the old s.
            t[4 * c] = kSbox2[a0] ^ kSbox3[a1] ^ kSbox[a2] ^ kSbox[a3];
            t[4 * c + 1] = kSbox[a0] ^ kSbox2[a1] ^ kSbox3[a2] ^ kSbox[a3];
            t[4 * c + 2] = kSbox[a0] ^ kSbox[a1] ^ kSbox2[a2] ^ kSbox3[a3];
            t[4 * c + 3] = kSbox3[a0] ^ kSbox[a1] ^ kSbox[a2] ^ kSbox2[a3];
        }
        const unsigned char* roundKey = schedule + 16 * round;
        for (int i = 0; i < 16; ++i) {
            s[i] = t[i] ^ roundKey[i];
        }
    }
    // The last round has no column mixing, so it uses the plain table and stands outside the loop.
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            t[4 * c + r] = kSbox[s[4 * ((c + r) & 3) + r]];
        }
    }
    addRoundKey(t, schedule + 16 * rounds);
    std::memcpy(out, t, 16);
}

// Undoes encryption step by step, taking the same round keys from last to first.
void portableDecryptBlock(const unsigned char* in, unsigned char* out, const unsigned char* schedule)
{
    const unsigned int rounds = schedule[kAesRoundCountByte];
    unsigned char s[16];
    unsigned char t[16];
    std::memcpy(s, in, 16);
    addRoundKey(s, schedule + 16 * rounds);
    // Inverse row shift (row r of column c comes from column c - r) with inverse substitution.
    auto shiftAndSubstitute = [](const unsigned char* from, unsigned char* to) {
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) {
                // A negative difference wraps as well: c = 0, r = 1 gives -1 & 3 = 3.
                to[4 * c + r] = kInverseSbox[from[4 * ((c - r) & 3) + r]];
            }
        }
    };
    shiftAndSubstitute(s, t);
    // The counter is unsigned: a zero count would wrap rounds - 1 to a huge value, so callers must
    // have ruled it out, as runBlock and runCbc do.
    for (unsigned int round = rounds - 1; round >= 1; --round) {
        addRoundKey(t, schedule + 16 * round);
        for (int c = 0; c < 4; ++c) {
            const unsigned char a0 = t[4 * c];
            const unsigned char a1 = t[4 * c + 1];
            const unsigned char a2 = t[4 * c + 2];
            const unsigned char a3 = t[4 * c + 3];
            // The key was added after mixing in encryption, so it is removed first here; factors
            // 14, 11, 13, 9 then invert 2, 3, 1, 1.
            s[4 * c] = kMul14[a0] ^ kMul11[a1] ^ kMul13[a2] ^ kMul9[a3];
            s[4 * c + 1] = kMul9[a0] ^ kMul14[a1] ^ kMul11[a2] ^ kMul13[a3];
            s[4 * c + 2] = kMul13[a0] ^ kMul9[a1] ^ kMul14[a2] ^ kMul11[a3];
            s[4 * c + 3] = kMul11[a0] ^ kMul13[a1] ^ kMul9[a2] ^ kMul14[a3];
        }
        shiftAndSubstitute(s, t);
    }
    addRoundKey(t, schedule);
    std::memcpy(out, t, 16);
}

void portableEncryptCbc(const unsigned char* in, unsigned char* out, unsigned int blockCount, unsigned char* chain,
                        const unsigned char* schedule)
{
    for (unsigned int block = 0; block < blockCount; ++block) {
        for (std::size_t i = 0; i < kAesBlockSize; ++i) {
            // The chain block doubles as the cipher state: it takes in the plaintext, is encrypted
            // in place, and is then both the output and the next block's chain value.
            chain[i] ^= in[block * kAesBlockSize + i];
        }
        portableEncryptBlock(chain, chain, schedule);
        std::memcpy(out + block * kAesBlockSize, chain, kAesBlockSize);
    }
}

void portableDecryptCbc(const unsigned char* in, unsigned char* out, unsigned int blockCount, unsigned char* chain,
                        const unsigned char* schedule)
{
    for (unsigned int block = 0; block < blockCount; ++block) {
        unsigned char cipherBlock[kAesBlockSize];
        // The ciphertext is copied first because with in and out the same buffer the plaintext
        // replaces it, yet it is still needed as the next chain value.
        std::memcpy(cipherBlock, in + block * kAesBlockSize, kAesBlockSize);
        unsigned char* plain = out + block * kAesBlockSize;
        portableDecryptBlock(cipherBlock, plain, schedule);
        for (std::size_t i = 0; i < kAesBlockSize; ++i) {
            plain[i] ^= chain[i];
        }
        std::memcpy(chain, cipherBlock, kAesBlockSize);
    }
}

// Grouping the four functions lets a single pointer store switch them together.
struct Implementation {
    void (*encryptBlock)(const unsigned char*, unsigned char*, const unsigned char*);
    void (*decryptBlock)(const unsigned char*, unsigned char*, const unsigned char*);
    void (*encryptCbc)(const unsigned char*, unsigned char*, unsigned int, unsigned char*, const unsigned char*);
    void (*decryptCbc)(const unsigned char*, unsigned char*, unsigned int, unsigned char*, const unsigned char*);
};

constexpr Implementation kPortableCode = {portableEncryptBlock, portableDecryptBlock, portableEncryptCbc,
                                          portableDecryptCbc};
constexpr Implementation kHardwareCode = {aesHardwareEncryptBlock, aesHardwareDecryptBlock, aesHardwareEncryptCbc,
                                          aesHardwareDecryptCbc};

// The processor's instructions where it has them; chosen once, at first use.
std::atomic<const Implementation*>& current()
{
    static std::atomic<const Implementation*> chosen{aesHardwarePresent() ? &kHardwareCode : &kPortableCode};
    return chosen;
}

const Implementation& implementation()
{
    // Relaxed order is enough: the pointer leads to constant tables built at compile time, so no
    // other data has to become visible with it.
    return *current().load(std::memory_order_relaxed);
}

}  // namespace

AesImplementation aesImplementation()
{
    return &implementation() == &kHardwareCode ? AesImplementation::kHardware : AesImplementation::kPortable;
}

bool aesHardwareAvailable()
{
    return aesHardwarePresent();
}

bool aesSelectImplementation(AesImplementation choice)
{
    // Must precede the store: the hardware functions need the instructions, and on other
    // architectures they are empty bodies that would leave out unwritten.
    if (choice == AesImplementation::kHardware && !aesHardwarePresent()) {
        return false;
    }
    current().store(choice == AesImplementation::kHardware ? &kHardwareCode : &kPortableCode,
                    std::memory_order_relaxed);
    return true;
}

namespace {

using BlockOperation = void (*)(const unsigned char*, unsigned char*, const unsigned char*);
using CbcOperation = void (*)(const unsigned char*, unsigned char*, unsigned int, unsigned char*, const unsigned char*);

// The results of the interface: nothing is written without a key.
int runBlock(BlockOperation operation, const unsigned char* in, unsigned char* out, const unsigned char* schedule)
{
    if (schedule[kAesRoundCountByte] == 0) {
        return 255;
    }
    operation(in, out, schedule);
    return 0;
}

int runCbc(CbcOperation operation, const unsigned char* in, unsigned char* out, unsigned int blockCount,
           unsigned char* chain, const unsigned char* schedule)
{
    // Tested before the key, so an empty run succeeds even on a schedule without one.
    if (blockCount == 0) {
        return 0;
    }
    if (schedule[kAesRoundCountByte] == 0) {
        return 1;
    }
    operation(in, out, blockCount, chain, schedule);
    return 0;
}

}  // namespace

int aesEncryptBlock(const unsigned char* in, unsigned char* out, const unsigned char* schedule)
{
    return runBlock(implementation().encryptBlock, in, out, schedule);
}

int aesDecryptBlock(const unsigned char* in, unsigned char* out, const unsigned char* schedule)
{
    return runBlock(implementation().decryptBlock, in, out, schedule);
}

int aesEncryptCbc(const unsigned char* in, unsigned char* out, unsigned int blockCount, unsigned char* chain,
                  const unsigned char* schedule)
{
    // The updated chain lets a message be split over calls: 3 blocks and then 5 give the same
    // bytes as 8 at once.
    return runCbc(implementation().encryptCbc, in, out, blockCount, chain, schedule);
}

int aesDecryptCbc(const unsigned char* in, unsigned char* out, unsigned int blockCount, unsigned char* chain,
                  const unsigned char* schedule)
{
    return runCbc(implementation().decryptCbc, in, out, blockCount, chain, schedule);
}
