#pragma once

#include <string>

// The game's wire format as the server side sees it, built on OpenSSL and zlib alone so that
// it checks the client's own cipher and envelope code rather than sharing it.
namespace standin {

// Opens a request envelope strictly: IV, whole AES-128-CBC blocks, an "ok,0,<length>,<crc>"
// header padded with blanks, the body, 1 to 16 zero bytes, and a matching CRC-32. On success
// body holds the body text; on failure error says what was wrong.
bool openEnvelope(const std::string& wire, std::string& body, std::string& error);

// Seals a reply body in an envelope under the deployment key with a random IV.
std::string sealEnvelope(const std::string& body);

// The request signature: lower-case hexadecimal MD5 of the signing salt followed by text.
std::string signatureOf(const std::string& text);

}  // namespace standin
