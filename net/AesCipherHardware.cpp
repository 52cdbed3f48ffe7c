#include "net/AesCipherHardware.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cpuid.h>
#include <wmmintrin.h>

namespace {

constexpr unsigned kMaxRounds = 14;

// Only these functions use the instructions, so the rest of the program runs anywhere.
#define HARBOUR_AES_TARGET __attribute__((target("aes,sse2")))
// The same, inlined at every optimisation level.
#define HARBOUR_AES_LANES __attribute__((target("aes,sse2"), always_inline)) inline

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

// One decryption round, or the last one.
template <bool kLast>
HARBOUR_AES_LANES __m128i decryptRound(__m128i state, __m128i key)
{
    if constexpr (kLast) {
        return _mm_aesdeclast_si128(state, key);
    } else {
        return _mm_aesdec_si128(state, key);
    }
}

// Eight states side by side keep the processor's AES units busy. They are named locals,
// never an array, so that they stay in registers whether or not the compiler unrolls.
template <bool kLast>
HARBOUR_AES_LANES void decryptRound8(__m128i& s0, __m128i& s1, __m128i& s2, __m128i& s3, __m128i& s4, __m128i& s5,
                                     __m128i& s6, __m128i& s7, __m128i key)
{
    s0 = decryptRound<kLast>(s0, key);
    s1 = decryptRound<kLast>(s1, key);
    s2 = decryptRound<kLast>(s2, key);
    s3 = decryptRound<kLast>(s3, key);
    s4 = decryptRound<kLast>(s4, key);
    s5 = decryptRound<kLast>(s5, key);
    s6 = decryptRound<kLast>(s6, key);
    s7 = decryptRound<kLast>(s7, key);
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

// Each block waits for the one before it: encryption in CBC cannot overlap blocks, so the
// chain between them is kept short. A block's first key addition and its plaintext are folded
// into the round key of the block before's last round (that round ends by adding its key), and
// the ciphertext comes from a second last round beside the chain.
HARBOUR_AES_TARGET void aesHardwareEncryptCbc(const unsigned char* in, unsigned char* out, unsigned int blockCount,
                                              unsigned char* chain, const unsigned char* schedule)
{
    if (blockCount == 0) {
        return;
    }
    const RoundKeys k = encryptionKeys(schedule);
    const __m128i lastKey = k.keys[k.rounds];
    const __m128i foldedKeys = _mm_xor_si128(lastKey, k.keys[0]);
    __m128i state = _mm_xor_si128(_mm_xor_si128(load(chain), k.keys[0]), load(in));
    for (unsigned int block = 0;; ++block) {
        for (unsigned r = 1; r < k.rounds; ++r) {
            state = _mm_aesenc_si128(state, k.keys[r]);
        }
        const __m128i cipher = _mm_aesenclast_si128(state, lastKey);
        store(out + 16 * block, cipher);
        if (block + 1 == blockCount) {
            store(chain, cipher);
            return;
        }
        state = _mm_aesenclast_si128(state, _mm_xor_si128(foldedKeys, load(in + 16 * (block + 1))));
    }
}

// Decryption has no chain between blocks, so eight go through the rounds at once. The
// ciphertext each block is chained to is read again just before that block is written, the
// last block first: with in and out the same buffer, no block is overwritten before it is
// read, and only the last one is held across the rounds.
HARBOUR_AES_TARGET void aesHardwareDecryptCbc(const unsigned char* in, unsigned char* out, unsigned int blockCount,
                                              unsigned char* chain, const unsigned char* schedule)
{
    const RoundKeys k = decryptionKeys(schedule);
    __m128i previous = load(chain);
    unsigned int block = 0;
    for (; block + 8 <= blockCount; block += 8) {
        const unsigned char* from = in + 16 * block;
        unsigned char* to = out + 16 * block;
        const __m128i last = load(from + 16 * 7);
        __m128i s0 = _mm_xor_si128(load(from), k.keys[0]);
        __m128i s1 = _mm_xor_si128(load(from + 16), k.keys[0]);
        __m128i s2 = _mm_xor_si128(load(from + 16 * 2), k.keys[0]);
        __m128i s3 = _mm_xor_si128(load(from + 16 * 3), k.keys[0]);
        __m128i s4 = _mm_xor_si128(load(from + 16 * 4), k.keys[0]);
        __m128i s5 = _mm_xor_si128(load(from + 16 * 5), k.keys[0]);
        __m128i s6 = _mm_xor_si128(load(from + 16 * 6), k.keys[0]);
        __m128i s7 = _mm_xor_si128(last, k.keys[0]);
        for (unsigned r = 1; r < k.rounds; ++r) {
            decryptRound8<false>(s0, s1, s2, s3, s4, s5, s6, s7, k.keys[r]);
        }
        decryptRound8<true>(s0, s1, s2, s3, s4, s5, s6, s7, k.keys[k.rounds]);
        store(to + 16 * 7, _mm_xor_si128(s7, load(from + 16 * 6)));
        store(to + 16 * 6, _mm_xor_si128(s6, load(from + 16 * 5)));
        store(to + 16 * 5, _mm_xor_si128(s5, load(from + 16 * 4)));
        store(to + 16 * 4, _mm_xor_si128(s4, load(from + 16 * 3)));
        store(to + 16 * 3, _mm_xor_si128(s3, load(from + 16 * 2)));
        store(to + 16 * 2, _mm_xor_si128(s2, load(from + 16)));
        store(to + 16, _mm_xor_si128(s1, load(from)));
        store(to, _mm_xor_si128(s0, previous));
        previous = last;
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
