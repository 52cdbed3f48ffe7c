#include "net/AesCipherHardware.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cpuid.h>
#include <wmmintrin.h>

namespace {

constexpr unsigned kMaxRounds = 14;

// Only these functions use the instructions, so the rest of the program runs anywhere.
#define HARBOUR_AES_TARGET __attribute__((target("aes,sse2")))

struct RoundKeys {
    unsigned rounds;
    __m128i keys[kMaxRounds + 1];
};

HARBOUR_AES_TARGET RoundKeys encryptionKeys(const unsigned char* schedule)
{
    RoundKeys result;
    result.rounds = schedule[kAesRoundCountByte];
    for (unsigned i = 0; i <= result.rounds; ++i) {
        result.keys[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(schedule + 16 * i));
    }
    return result;
}

// The equivalent inverse cipher's keys: the encryption keys in reverse, the inner ones
// through the inverse column mixing.
HARBOUR_AES_TARGET RoundKeys decryptionKeys(const unsigned char* schedule)
{
    const RoundKeys forward = encryptionKeys(schedule);
    RoundKeys result;
    result.rounds = forward.rounds;
    result.keys[0] = forward.keys[forward.rounds];
    for (unsigned i = 1; i < forward.rounds; ++i) {
        result.keys[i] = _mm_aesimc_si128(forward.keys[forward.rounds - i]);
    }
    result.keys[forward.rounds] = forward.keys[0];
    return result;
}

HARBOUR_AES_TARGET inline __m128i encryptOne(__m128i block, const RoundKeys& k)
{
    block = _mm_xor_si128(block, k.keys[0]);
    for (unsigned r = 1; r < k.rounds; ++r) {
        block = _mm_aesenc_si128(block, k.keys[r]);
    }
    return _mm_aesenclast_si128(block, k.keys[k.rounds]);
}

HARBOUR_AES_TARGET inline __m128i decryptOne(__m128i block, const RoundKeys& k)
{
    block = _mm_xor_si128(block, k.keys[0]);
    for (unsigned r = 1; r < k.rounds; ++r) {
        block = _mm_aesdec_si128(block, k.keys[r]);
    }
    return _mm_aesdeclast_si128(block, k.keys[k.rounds]);
}

HARBOUR_AES_TARGET inline __m128i load(const unsigned char* bytes)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

HARBOUR_AES_TARGET inline void store(unsigned char* bytes, __m128i value)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), value);
}

}  // namespace

bool aesHardwarePresent()
{
    static const bool present = [] {
        unsigned eax = 0;
        unsigned ebx = 0;
        unsigned ecx = 0;
        unsigned edx = 0;
        return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_AES) != 0 && (edx & bit_SSE2) != 0;
    }();
    return present;
}

HARBOUR_AES_TARGET void aesHardwareEncryptBlock(const unsigned char* in, unsigned char* out,
                                                const unsigned char* schedule)
{
    store(out, encryptOne(load(in), encryptionKeys(schedule)));
}

HARBOUR_AES_TARGET void aesHardwareDecryptBlock(const unsigned char* in, unsigned char* out,
                                                const unsigned char* schedule)
{
    store(out, decryptOne(load(in), decryptionKeys(schedule)));
}

// Each block waits for the one before it: encryption in CBC cannot overlap blocks.
HARBOUR_AES_TARGET void aesHardwareEncryptCbc(const unsigned char* in, unsigned char* out, unsigned int blockCount,
                                              unsigned char* chain, const unsigned char* schedule)
{
    const RoundKeys keys = encryptionKeys(schedule);
    __m128i state = load(chain);
    for (unsigned int block = 0; block < blockCount; ++block) {
        state = encryptOne(_mm_xor_si128(state, load(in + 16 * block)), keys);
        store(out + 16 * block, state);
    }
    store(chain, state);
}

// Decryption has no such chain: eight blocks go through the rounds side by side, which
// keeps the processor's AES units busy. Each group is read whole before it is written,
// so in and out may be the same buffer.
HARBOUR_AES_TARGET void aesHardwareDecryptCbc(const unsigned char* in, unsigned char* out, unsigned int blockCount,
                                              unsigned char* chain, const unsigned char* schedule)
{
    constexpr unsigned kLanes = 8;
    const RoundKeys k = decryptionKeys(schedule);
    __m128i previous = load(chain);
    unsigned int block = 0;
    for (; block + kLanes <= blockCount; block += kLanes) {
        __m128i cipher[kLanes];
        __m128i state[kLanes];
        for (unsigned i = 0; i < kLanes; ++i) {
            cipher[i] = load(in + 16 * (block + i));
            state[i] = _mm_xor_si128(cipher[i], k.keys[0]);
        }
        for (unsigned r = 1; r < k.rounds; ++r) {
            for (unsigned i = 0; i < kLanes; ++i) {
                state[i] = _mm_aesdec_si128(state[i], k.keys[r]);
            }
        }
        for (unsigned i = 0; i < kLanes; ++i) {
            state[i] = _mm_aesdeclast_si128(state[i], k.keys[k.rounds]);
        }
        store(out + 16 * block, _mm_xor_si128(state[0], previous));
        for (unsigned i = 1; i < kLanes; ++i) {
            store(out + 16 * (block + i), _mm_xor_si128(state[i], cipher[i - 1]));
        }
        previous = cipher[kLanes - 1];
    }
    for (; block < blockCount; ++block) {
        const __m128i cipher = load(in + 16 * block);
        store(out + 16 * block, _mm_xor_si128(decryptOne(cipher, k), previous));
        previous = cipher;
    }
    store(chain, previous);
}

#else

bool aesHardwarePresent()
{
    return false;
}

void aesHardwareEncryptBlock(const unsigned char*, unsigned char*, const unsigned char*) {}
void aesHardwareDecryptBlock(const unsigned char*, unsigned char*, const unsigned char*) {}
void aesHardwareEncryptCbc(const unsigned char*, unsigned char*, unsigned int, unsigned char*, const unsigned char*) {}
void aesHardwareDecryptCbc(const unsigned char*, unsigned char*, unsigned int, unsigned char*, const unsigned char*) {}

#endif
