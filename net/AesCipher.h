#pragma once

#include <cstddef>

// The AES block cipher (128-, 192- and 256-bit keys) and its CBC mode, on blocks of
// kAesBlockSize bytes. A key schedule is a caller-provided block of kAesScheduleSize bytes:
// the expanded round keys, then the round count in its last byte (0 after a refused key).

constexpr std::size_t kAesBlockSize = 16;
constexpr std::size_t kAesScheduleSize = 241;

// keySize in bytes or bits: 16 or 128, 24 or 192, or 32. Returns 0, or 255 for any other
// size (the schedule is then marked as having no key).
int aesSetKey(const unsigned char* key, unsigned int keySize, unsigned char* schedule);

// One block; in and out may be the same. Returns 0, or 255 (nothing written) without a key.
int aesEncryptBlock(const unsigned char* in, unsigned char* out, const unsigned char* schedule);
int aesDecryptBlock(const unsigned char* in, unsigned char* out, const unsigned char* schedule);

// CBC over blockCount whole blocks, chained from the 16-byte chain block, which is updated in
// place: afterwards it holds the last ciphertext block (keep a copy to reuse the IV). In and
// out may be the same buffer. Returns 0, or 1 (nothing written) without a key.
int aesEncryptCbc(const unsigned char* in, unsigned char* out, unsigned int blockCount, unsigned char* chain,
                  const unsigned char* schedule);
int aesDecryptCbc(const unsigned char* in, unsigned char* out, unsigned int blockCount, unsigned char* chain,
                  const unsigned char* schedule);

// Which code runs the block operations: the processor's AES instructions where it has
// them (asked once, by CPUID), else portable tables. Both give the same bytes.
enum class AesImplementation { kPortable, kHardware };

AesImplementation aesImplementation();
bool aesHardwareAvailable();
// Selects the implementation, so that tests and benchmarks can hold the two side by side;
// false, changing nothing, when the processor lacks the instructions asked for.
bool aesSelectImplementation(AesImplementation implementation);
