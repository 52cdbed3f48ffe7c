// AES-128-CBC and MD5 over 64 KiB buffers, beside OpenSSL doing the same work in the same
// run. Both ciphers use the processor's AES instructions where it has them; ours is also
// measured on its portable tables, the road of processors without them. Each side is keyed
// before its loop and starts each pass from a fresh chain block, and each digest reuses one
// context, so that both sides time the same work.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <vector>

#include "bench/BenchRatios.h"
#include "net/AesCipher.h"
#include "net/MD5.h"

namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;

std::vector<unsigned char> sampleBytes()
{
    std::vector<unsigned char> bytes(kBufferBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<unsigned char>(i * 131 + 7);
    }
    return bytes;
}

const unsigned char kKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// CBC over the sample with the implementation asked for (the processor's AES instructions
// where it has them, as the program runs, or the portable tables).
void aesCbc(benchmark::State& state, bool encrypt, AesImplementation implementation)
{
    if (!aesSelectImplementation(implementation)) {
        state.SkipWithError("this processor has no AES instructions");
        return;
    }
    std::vector<unsigned char> input = sampleBytes();
    std::vector<unsigned char> output(input.size());
    unsigned char schedule[kAesScheduleSize];
    aesSetKey(kKey, 16, schedule);
    for (auto _ : state) {
        unsigned char chain[16] = {};
        if (encrypt) {
            aesEncryptCbc(input.data(), output.data(), kBufferBytes / 16, chain, schedule);
        } else {
            aesDecryptCbc(input.data(), output.data(), kBufferBytes / 16, chain, schedule);
        }
        benchmark::DoNotOptimize(output.data());
    }
    aesSelectImplementation(aesHardwareAvailable() ? AesImplementation::kHardware : AesImplementation::kPortable);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBufferBytes));
}

void BM_AesCbcEncrypt(benchmark::State& state)
{
    aesCbc(state, true, AesImplementation::kHardware);
}
BENCHMARK(BM_AesCbcEncrypt);

void BM_AesCbcDecrypt(benchmark::State& state)
{
    aesCbc(state, false, AesImplementation::kHardware);
}
BENCHMARK(BM_AesCbcDecrypt);

void BM_AesCbcEncryptPortable(benchmark::State& state)
{
    aesCbc(state, true, AesImplementation::kPortable);
}
BENCHMARK(BM_AesCbcEncryptPortable);

void BM_AesCbcDecryptPortable(benchmark::State& state)
{
    aesCbc(state, false, AesImplementation::kPortable);
}
BENCHMARK(BM_AesCbcDecryptPortable);

void opensslCbc(benchmark::State& state, int encrypt)
{
    std::vector<unsigned char> input = sampleBytes();
    std::vector<unsigned char> output(input.size() + 16);
    const unsigned char iv[16] = {};
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(context, EVP_aes_128_cbc(), nullptr, kKey, iv, encrypt);
    EVP_CIPHER_CTX_set_padding(context, 0);
    for (auto _ : state) {
        int written = 0;
        // A new chain block only: the key stays set up, as ours does.
        EVP_CipherInit_ex(context, nullptr, nullptr, nullptr, iv, encrypt);
        EVP_CipherUpdate(context, output.data(), &written, input.data(), static_cast<int>(input.size()));
        benchmark::DoNotOptimize(output.data());
    }
    EVP_CIPHER_CTX_free(context);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBufferBytes));
}

void BM_PeerOpenSslAesCbcEncrypt(benchmark::State& state)
{
    opensslCbc(state, 1);
}
BENCHMARK(BM_PeerOpenSslAesCbcEncrypt);

void BM_PeerOpenSslAesCbcDecrypt(benchmark::State& state)
{
    opensslCbc(state, 0);
}
BENCHMARK(BM_PeerOpenSslAesCbcDecrypt);

void BM_Md5(benchmark::State& state)
{
    std::vector<unsigned char> input = sampleBytes();
    MD5_CTX context;
    unsigned char digest[16];
    for (auto _ : state) {
        context.update(input.data(), kBufferBytes);
        context.final(digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBufferBytes));
}
BENCHMARK(BM_Md5);

void BM_PeerOpenSslMd5(benchmark::State& state)
{
    std::vector<unsigned char> input = sampleBytes();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_MD* md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    for (auto _ : state) {
        EVP_DigestInit_ex(context, md5, nullptr);
        EVP_DigestUpdate(context, input.data(), input.size());
        EVP_DigestFinal_ex(context, digest, &length);
        benchmark::DoNotOptimize(digest);
    }
    EVP_MD_CTX_free(context);
    EVP_MD_free(md5);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBufferBytes));
}
BENCHMARK(BM_PeerOpenSslMd5);

HARBOUR_BENCH_RATIO("AES-128-CBC encrypt vs OpenSSL", "BM_AesCbcEncrypt", "BM_PeerOpenSslAesCbcEncrypt");
HARBOUR_BENCH_RATIO("AES-128-CBC decrypt vs OpenSSL", "BM_AesCbcDecrypt", "BM_PeerOpenSslAesCbcDecrypt");
HARBOUR_BENCH_RATIO("AES-128-CBC encrypt, portable, vs OpenSSL", "BM_AesCbcEncryptPortable",
                    "BM_PeerOpenSslAesCbcEncrypt");
HARBOUR_BENCH_RATIO("AES-128-CBC decrypt, portable, vs OpenSSL", "BM_AesCbcDecryptPortable",
                    "BM_PeerOpenSslAesCbcDecrypt");
HARBOUR_BENCH_RATIO("MD5 vs OpenSSL", "BM_Md5", "BM_PeerOpenSslMd5");

}  // namespace
