/*
 * Unpacks whole files into a malloc buffer for the caller. The gzip path does not know the final
 * size, so it reads in growing chunks until a read comes up short. The TDZ path takes the size
 * from its header, checks it against the compressed length, allocates once and inflates in one
 * call. On a failure after allocation, both free the buffer and reset the caller's pointer.
 */
#include "engine/core/ZipUtils.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/TDLog.h"
#include "engine/core/TDFileUtils.h"

namespace tide {

namespace {

constexpr unsigned int kGZipChunk = 512 * 1024;
constexpr unsigned long kTDZHeaderLength = 16;

unsigned int readBigEndian16(const unsigned char* bytes)
{
    return (static_cast<unsigned int>(bytes[0]) << 8) | bytes[1];
}

// Each byte is widened before the shift, since one from 0x80 up shifted by 24 would overflow an
// int. Bytes 00 01 00 00 give 65536.
unsigned long readBigEndian32(const unsigned char* bytes)
{
    return (static_cast<unsigned long>(bytes[0]) << 24) | (static_cast<unsigned long>(bytes[1]) << 16) |
           (static_cast<unsigned long>(bytes[2]) << 8) | bytes[3];
}

}  // namespace

int ZipUtils::inflateGZipFile(const char* path, unsigned char** out)
{
    if (path == nullptr || out == nullptr) {
        return -1;
    }
    gzFile file = gzopen(path, "rb");
    if (file == nullptr) {
        return -1;
    }
    unsigned int chunk = kGZipChunk;
    unsigned long capacity = kGZipChunk;
    *out = static_cast<unsigned char*>(malloc(capacity));
    if (*out == nullptr) {
        gzclose(file);
        return -1;
    }
    unsigned long offset = 0;
    for (;;) {
        int got = gzread(file, *out + offset, chunk);
        if (got < 0) {
            free(*out);
            *out = nullptr;
            gzclose(file);
            return -1;
        }
        if (got == 0) {
            break;
        }
        offset += static_cast<unsigned long>(got);
        // gzread returns fewer bytes than asked only at the end of the data.
        if (static_cast<unsigned int>(got) < chunk) {
            break;
        }
        // Grow geometrically so large textures take only a few reallocations; the length
        // must stay within an int result.
        if (chunk > 0x3FFFFFFFu || capacity + 2ul * chunk > 0x7FFFFFFFul) {
            free(*out);
            *out = nullptr;
            gzclose(file);
            return -1;
        }
        // The last read was full, so offset equals the old capacity and the next read of chunk
        // bytes fits exactly. Capacity runs 512, 1536, 3584 KiB.
        chunk *= 2;
        capacity += chunk;
        // Kept in its own pointer because a failed realloc leaves the old block allocated, and it
        // must still be freed.
        unsigned char* grown = static_cast<unsigned char*>(realloc(*out, capacity));
        if (grown == nullptr) {
            free(*out);
            *out = nullptr;
            gzclose(file);
            return -1;
        }
        *out = grown;
    }
    gzclose(file);
    return static_cast<int>(offset);
}

int ZipUtils::inflateTDZFile(const char* path, unsigned char** out)
{
    if (path == nullptr || out == nullptr) {
        return -1;
    }
    unsigned long fileLength = 0;
    std::unique_ptr<unsigned char[]> data(TDFileUtils::sharedFileUtils()->getFileData(path, "rb", &fileLength));
    // The length test comes first, so the fixed header offsets below stay inside the buffer.
    if (!data || fileLength < kTDZHeaderLength) {
        return -1;
    }
    const unsigned char* header = data.get();
    if (memcmp(header, "TDZ!", 4) != 0 || readBigEndian16(header + 6) >= 3 || readBigEndian16(header + 4) != 0) {
        return -1;
    }
    unsigned long expected = readBigEndian32(header + 12);
    // A 25-byte file leaves 9 compressed bytes, so its header may claim at most 9 x 1032 = 9288.
    const unsigned long compressed = fileLength - kTDZHeaderLength;
    // No zlib stream inflates to more than kMaxInflateRatio times its size: a header that
    // claims more lies, and trusting it would let a 25-byte file ask for gigabytes.
    if (expected > 0x7FFFFFFFul || expected > compressed * kMaxInflateRatio) {
        logMessage("TDZ file %s claims %lu bytes from %lu compressed ones; refused", path, expected, compressed);
        return -1;
    }
    // Zero-filled, so a stream shorter than the header promises leaves no stale memory.
    *out = static_cast<unsigned char*>(calloc(expected > 0 ? expected : 1, 1));
    // At least one byte is requested, so null here means a failed allocation even when the header
    // gives length zero.
    if (*out == nullptr) {
        return -1;
    }
    // Goes in as the buffer's capacity and comes back as the bytes written. A stream longer than
    // the header says fails with an error instead of overrunning.
    uLongf destLength = expected;
    int result = uncompress(*out, &destLength, header + kTDZHeaderLength, fileLength - kTDZHeaderLength);
    if (result != Z_OK) {
        free(*out);
        *out = nullptr;
        return -1;
    }
    return static_cast<int>(expected);
}

}  // namespace tide
