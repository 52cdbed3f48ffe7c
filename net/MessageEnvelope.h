#pragma once

#include <cstddef>
#include <string>

// The envelope around every game request and reply body: a 16-byte random IV, then the
// AES-128-CBC ciphertext (under the deployment's envelope key) of a 32-byte text header
// "ok,<compressed>,<length>,<crc32>" padded with blanks, the body, and 1 to 16 zero bytes.

// The wire bytes of body. Reseeds the C library's rand() with the current second first, so
// envelopes made within one second share their IV.
std::string encodeMessageEnvelope(const std::string& body);

// The body of an envelope. Never fails: anything that is not a well-formed envelope (too
// short, no "ok" header, a compressed length that overruns the bytes there, a compressed
// body that does not inflate) comes back unchanged, so plain-text replies pass through. A
// plain body comes back followed by its zero padding, whatever its length field says; a
// compressed one (zlib or gzip) comes back inflated.
std::string decodeMessageEnvelope(const std::string& wire);

// Inflates zlib or gzip data into output. False (output untouched) for empty, cut or bad data.
bool inflateData(const unsigned char* input, std::size_t length, std::string& output);
