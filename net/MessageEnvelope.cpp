#include "net/MessageEnvelope.h"

#include <zlib.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/TDTime.h"
#include "config/Deployment.h"
#include "net/AesCipher.h"

namespace {

constexpr std::size_t kIvSize = 16;
constexpr std::size_t kHeaderSize = 32;

void envelopeSchedule(unsigned char* schedule)
{
    aesSetKey(reinterpret_cast<const unsigned char*>(harbour::deployment::kEnvelopeKey), 16, schedule);
}

// The C library's decimal reading (optional sign, leading digits, 0 without any), saturating
// instead of overflowing so that a header of any digits is safe to read.
long long readDecimal(const std::string& field)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        negative = field[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        value = value * 10 + (field[i] - '0');
        if (value > INT_MAX) {
            value = static_cast<long long>(INT_MAX) + 1;
        }
    }
    return negative ? -value : value;
}

// The header's fields: the text up to its first blank or zero byte, split at commas, with
// empty fields skipped.
std::vector<std::string> headerFields(const unsigned char* header)
{
    std::vector<std::string> fields;
    std::string field;
    for (std::size_t i = 0; i < kHeaderSize && header[i] != ' ' && header[i] != '\0'; ++i) {
        if (header[i] == ',') {
            if (!field.empty()) {
                fields.push_back(field);
            }
            field.clear();
        } else {
            field += static_cast<char>(header[i]);
        }
    }
    if (!field.empty()) {
        fields.push_back(field);
    }
    return fields;
}

}  // namespace

std::string encodeMessageEnvelope(const std::string& body)
{
    struct timeval now;
    tide::getTimeOfDay(&now, nullptr);
    srand(static_cast<unsigned int>(now.tv_sec));
    unsigned char iv[kIvSize];
    for (unsigned char& byte : iv) {
        byte = static_cast<unsigned char>(rand() % 255);
    }

    const uLong crc = crc32_z(crc32(0, Z_NULL, 0), reinterpret_cast<const unsigned char*>(body.data()), body.size());
    char header[kHeaderSize + 1];
    std::memset(header, ' ', kHeaderSize);
    const int headerLength = std::snprintf(header, sizeof(header), "ok,%d,%d,%u", 0, static_cast<int>(body.size()),
                                           static_cast<unsigned int>(crc));
    header[headerLength] = ' ';

    // The whole body goes in, zero bytes included, so that the header's length always holds.
    const std::size_t plainLength = kHeaderSize + body.size();
    const std::size_t paddedLength = plainLength + 16 - plainLength % 16;
    std::string wire(kIvSize + paddedLength, '\0');
    unsigned char* out = reinterpret_cast<unsigned char*>(&wire[0]);
    std::memcpy(out, iv, kIvSize);
    unsigned char* plain = out + kIvSize;
    std::memcpy(plain, header, kHeaderSize);
    std::memcpy(plain + kHeaderSize, body.data(), body.size());

    unsigned char schedule[kAesScheduleSize];
    envelopeSchedule(schedule);
    unsigned char chain[kIvSize];
    std::memcpy(chain, iv, kIvSize);
    aesEncryptCbc(plain, plain, static_cast<unsigned int>(paddedLength / 16), chain, schedule);
    return wire;
}

std::string decodeMessageEnvelope(const std::string& wire)
{
    if (wire.size() <= kIvSize) {
        return wire;
    }
    const unsigned char* in = reinterpret_cast<const unsigned char*>(wire.data());
    const std::size_t cipherLength = wire.size() - kIvSize;
    if (cipherLength < kHeaderSize + 1) {
        return wire;
    }
    // A trailing partial block is not deciphered and reads as zeros.
    std::string plainText(cipherLength, '\0');
    unsigned char* plain = reinterpret_cast<unsigned char*>(&plainText[0]);
    unsigned char schedule[kAesScheduleSize];
    envelopeSchedule(schedule);
    unsigned char chain[kIvSize];
    std::memcpy(chain, in, kIvSize);
    aesDecryptCbc(in + kIvSize, plain, static_cast<unsigned int>(cipherLength / 16), chain, schedule);

    const std::vector<std::string> fields = headerFields(plain);
    if (fields.size() < 3 || fields[0] != "ok") {
        return wire;
    }
    if (readDecimal(fields[1]) == 0) {
        // A plain body is not cut to its length field: the padding stays, and the JSON
        // reader stops after the value it has read.
        // Cut in place: a second buffer the size of the reply would be faulted in afresh for
        // every long reply.
        plainText.erase(0, kHeaderSize);
        return plainText;
    }
    // A compressed body is inflated from exactly its length, which must lie within the
    // bytes there.
    const long long length = readDecimal(fields[2]);
    const std::size_t available = cipherLength - kHeaderSize;
    if (length < 0 || static_cast<unsigned long long>(length) > available) {
        return wire;
    }
    std::string inflated;
    if (!inflateData(plain + kHeaderSize, static_cast<std::size_t>(length), inflated)) {
        return wire;
    }
    return inflated;
}

bool inflateData(const unsigned char* input, std::size_t length, std::string& output)
{
    if (length == 0 || length > UINT_MAX) {
        return false;
    }
    // Starts at one and a half times the input and grows by half the input at a time.
    const std::size_t step = length / 2;
    std::string buffer(length + step, '\0');

    z_stream stream;
    std::memset(&stream, 0, sizeof(stream));
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {
        return false;
    }
    stream.next_in = const_cast<unsigned char*>(input);
    stream.avail_in = static_cast<uInt>(length);
    bool reachedEnd = false;
    for (;;) {
        std::size_t produced = stream.total_out;
        if (produced == buffer.size()) {
            buffer.resize(buffer.size() + step);
        }
        const std::size_t room = buffer.size() - produced;
        stream.next_out = reinterpret_cast<unsigned char*>(&buffer[produced]);
        stream.avail_out = static_cast<uInt>(room < UINT_MAX ? room : UINT_MAX);
        const int result = inflate(&stream, Z_SYNC_FLUSH);
        if (result == Z_STREAM_END) {
            reachedEnd = true;
            break;
        }
        if (result != Z_OK) {
            break;
        }
    }
    const std::size_t total = stream.total_out;
    if (inflateEnd(&stream) != Z_OK || !reachedEnd) {
        return false;
    }
    buffer.resize(total);
    output.swap(buffer);
    return true;
}
