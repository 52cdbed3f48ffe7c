/*
 * Wraps message bodies in an encrypted envelope, unwraps them again, and signs text with a salted
 * digest. An envelope is a 16-byte IV followed by the AES-128-CBC form of a 32-byte header, the
 * body and zero bytes up to a whole block. Sealing and opening share one cipher helper and one
 * CRC-32 helper, so a change to the layout on one side must be made on the other too.
 */
#include "tools/standin-server/WireFormat.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <regex>

#include "config/Deployment.h"

namespace standin {
namespace {

constexpr std::size_t kBlock = 16;
constexpr std::size_t kHeaderSize = 32;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// AES-128-CBC without padding of whole blocks; false when OpenSSL refuses.
bool runCipher(bool encrypt, const unsigned char* iv, const std::string& in, std::string& out)
{
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context) {
        return false;
    }
    const auto* key = reinterpret_cast<const unsigned char*>(harbour::deployment::kEnvelopeKey);
    if (EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key, iv, encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1) {
        return false;
    }
    // OpenSSL may write more than it is given, so out starts one block larger and is cut to the
    // real length below.
    out.assign(in.size() + kBlock, '\0');
    int written = 0;
    int tail = 0;
    auto* dest = reinterpret_cast<unsigned char*>(&out[0]);
    // With padding off, the final step adds no bytes and fails on a partial block, so callers pass
    // whole blocks.
    if (EVP_CipherUpdate(context.get(), dest, &written, reinterpret_cast<const unsigned char*>(in.data()),
                         static_cast<int>(in.size())) != 1 ||
        EVP_CipherFinal_ex(context.get(), dest + written, &tail) != 1) {
        return false;
    }
    out.resize(static_cast<std::size_t>(written + tail));
    return true;
}

unsigned long crcOf(const std::string& bytes)
{
    return crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
}

}  // namespace

bool openEnvelope(const std::string& wire, std::string& body, std::string& error)
{
    if (wire.size() < kBlock + kHeaderSize + kBlock || (wire.size() - kBlock) % kBlock != 0) {
        error = "body of " + std::to_string(wire.size()) + " bytes is not an envelope";
        return false;
    }
    std::string plain;
    // Without cipher padding a wrong key still deciphers, into garbage; the header check below is
    // what refuses it.
    if (!runCipher(false, reinterpret_cast<const unsigned char*>(wire.data()), wire.substr(kBlock), plain)) {
        error = "envelope does not decipher";
        return false;
    }
    const std::string header = plain.substr(0, kHeaderSize);
    const std::size_t textEnd = header.find(' ');
    // Ten digits at most keep std::stoull below from overflowing.
    static const std::regex kHeaderPattern("ok,([0-9]+),([0-9]{1,10}),([0-9]{1,10})");
    std::smatch match;
    // match points into this string, so it must be a named variable that outlives match.
    const std::string text = header.substr(0, textEnd);
    if (textEnd == std::string::npos || header.find_first_not_of(' ', textEnd) != std::string::npos ||
        !std::regex_match(text, match, kHeaderPattern)) {
        error = "envelope header is not \"ok,c,n,k\" padded with blanks";
        return false;
    }
    if (match[1].str() != "0") {
        error = "envelope body is marked compressed";
        return false;
    }
    const unsigned long long length = std::stoull(match[2].str());
    const std::size_t room = plain.size() - kHeaderSize;
    // A 20-byte body makes 64 plain bytes: room is 32, leaving 12 for padding. A header claiming
    // 15 would leave 17 and be refused.
    if (length >= room || room - length > kBlock) {
        error =
            "envelope length " + match[2].str() + " does not fit " + std::to_string(room) + " bytes after the header";
        return false;
    }
    if (plain.find_first_not_of('\0', kHeaderSize + length) != std::string::npos) {
        error = "envelope padding is not zero bytes";
        return false;
    }
    body = plain.substr(kHeaderSize, length);
    // Compared as decimal text, so a CRC written with leading zeros fails. body is already filled
    // here; callers go by the return value.
    if (std::to_string(crcOf(body)) != match[3].str()) {
        error = "envelope CRC-32 " + match[3].str() + " does not match the body";
        return false;
    }
    return true;
}

std::string sealEnvelope(const std::string& body)
{
    char header[kHeaderSize + 1];
    std::snprintf(header, sizeof(header), "ok,%d,%zu,%lu", 0, body.size(), crcOf(body));
    std::string plain(header);
    plain.resize(kHeaderSize, ' ');
    plain += body;
    // A full block is added when the size already fits: a 16-byte body gives 48, then 64. The
    // opener relies on at least one zero byte.
    plain.resize(plain.size() + kBlock - plain.size() % kBlock, '\0');

    unsigned char iv[kBlock];
    if (RAND_bytes(iv, sizeof(iv)) != 1) {
        // Unpredictability does not matter for a loopback stand-in; a fixed IV still decodes.
        std::memset(iv, 0x5a, sizeof(iv));
    }
    std::string cipher;
    if (!runCipher(true, iv, plain, cipher)) {
        return body;
    }
    return std::string(reinterpret_cast<const char*>(iv), sizeof(iv)) + cipher;
}

std::string signatureOf(const std::string& text)
{
    const std::string input = harbour::deployment::kSigningSalt + text;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(input.data(), input.size(), digest, &size, EVP_md5(), nullptr) != 1) {
        return std::string();
    }
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) {
        // High half first: byte 0xa7 becomes "a7", so MD5's 16 bytes give 32 digits.
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0x0f];
    }
    return hex;
}

}  // namespace standin
