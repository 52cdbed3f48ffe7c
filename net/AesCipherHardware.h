#pragma once

// The AES block operations on the processor's AES instructions (x86 AES-NI), beside the
// portable ones of AesCipher.cpp. Same schedule layout and results; the callers in
// AesCipher.cpp check the round count and the block count first. Call only when
// aesHardwarePresent() holds.

#include <cstddef>

// The schedule's byte that holds its round count (after the round keys).
constexpr std::size_t kAesRoundCountByte = 240;

// Whether the processor has the AES instructions (CPUID, asked once).
bool aesHardwarePresent();

void aesHardwareEncryptBlock(const unsigned char* in, unsigned char* out, const unsigned char* schedule);
void aesHardwareDecryptBlock(const unsigned char* in, unsigned char* out, const unsigned char* schedule);
void aesHardwareEncryptCbc(const unsigned char* in, unsigned char* out, unsigned int blockCount, unsigned char* chain,
                           const unsigned char* schedule);
void aesHardwareDecryptCbc(const unsigned char* in, unsigned char* out, unsigned int blockCount, unsigned char* chain,
                           const unsigned char* schedule);
