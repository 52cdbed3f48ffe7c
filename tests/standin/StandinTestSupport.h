#pragma once

#include <httplib.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "config/Deployment.h"
#include "net/MD5.h"
#include "net/MessageEnvelope.h"
#include "tests/support/StandinServer.h"

// Requests made the way the client makes them: its own digest and envelope code encode, the
// stand-in decodes; replies come back through the client's decoder.
namespace standin_test {

using nlohmann::json;

constexpr char kChannel[] = "rgldiewtw_ypb_lf";

// A client whose every wait on the server is bounded, so that a server that hangs fails the
// test at hand instead of holding it until the test run's own limit.
inline httplib::Client boundedClient(int port)
{
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(tide::test::StandinServer::kCallLimit);
    client.set_read_timeout(tide::test::StandinServer::kCallLimit);
    client.set_write_timeout(tide::test::StandinServer::kCallLimit);
    return client;
}

inline std::string md5Hex(const std::string& text)
{
    MD5_CTX md5;
    md5.update(reinterpret_cast<const unsigned char*>(text.data()), static_cast<std::uint32_t>(text.size()));
    unsigned char digest[16];
    md5.final(digest);
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : digest) {
        hex += kHex[byte >> 4];
        hex += kHex[byte & 0x0f];
    }
    return hex;
}

// A header as the client writes it: five elements before login, nine after.
inline json headerFor(bool loggedIn)
{
    if (!loggedIn) {
        return json::array({"3f2a9c", kChannel, "1760000000", "", "5"});
    }
    return json::array({"3f2a9c", kChannel, "1760000000", 3, "u1001", "token-abc", "", "", "5"});
}

inline std::string signatureOf(const std::string& dataText)
{
    return md5Hex(harbour::deployment::kSigningSalt + dataText);
}

// The outer request text for a signed [header, call] pair.
inline std::string outerText(const json& header, const json& call)
{
    const std::string data = json::array({header, call}).dump();
    return json{{"data", data}, {"signature", signatureOf(data)}, {"version", harbour::deployment::kAppVersion}}.dump();
}

inline std::string requestBody(const std::string& name, const json& params, bool loggedIn = true)
{
    json call = json::array({name});
    for (const auto& param : params) {
        call.push_back(param);
    }
    return encodeMessageEnvelope(outerText(headerFor(loggedIn), call));
}

// A reply body through the client's decoder, its zero padding dropped; discarded when it is
// not JSON.
inline json decodeReply(const std::string& wire)
{
    std::string text = decodeMessageEnvelope(wire);
    text.erase(text.find_last_not_of('\0') + 1);
    return json::parse(text, nullptr, false);
}

// One game call to the stand-in on that port, as the client sends it, and its reply decoded;
// null when no reply came.
inline json askGame(int port, const std::string& name, const json& params = json::array(), bool loggedIn = true)
{
    httplib::Client client = boundedClient(port);
    auto result = client.Post("/game", requestBody(name, params, loggedIn), "application/octet-stream");
    return result ? decodeReply(result->body) : json();
}

inline unsigned long crcOf(const std::string& bytes)
{
    return crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
}

// AES-128-CBC without padding through OpenSSL; in must be whole blocks.
inline std::string aesCbc(bool encrypt, const std::string& key, const std::string& iv, const std::string& in)
{
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                      reinterpret_cast<const unsigned char*>(iv.data()), encrypt ? 1 : 0);
    EVP_CIPHER_CTX_set_padding(context.get(), 0);
    std::string out(in.size() + 16, '\0');
    int written = 0;
    int tail = 0;
    auto* dest = reinterpret_cast<unsigned char*>(&out[0]);
    EVP_CipherUpdate(context.get(), dest, &written, reinterpret_cast<const unsigned char*>(in.data()),
                     static_cast<int>(in.size()));
    EVP_CipherFinal_ex(context.get(), dest + written, &tail);
    out.resize(static_cast<std::size_t>(written + tail));
    return out;
}

// An envelope sealed by OpenSSL with a header text of our choosing, so that tests can build
// the ones the client never would.
inline std::string sealRaw(const std::string& headerText, const std::string& body,
                           const std::string& key = harbour::deployment::kEnvelopeKey, char padByte = '\0')
{
    std::string plain = headerText;
    plain.resize(32, ' ');
    plain += body;
    plain.append(16 - plain.size() % 16, padByte);
    const std::string iv = "0123456789abcdef";
    return iv + aesCbc(true, key, iv, plain);
}

inline std::string okHeader(const std::string& body)
{
    return "ok,0," + std::to_string(body.size()) + "," + std::to_string(crcOf(body));
}

}  // namespace standin_test
