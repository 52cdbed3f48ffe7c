/*
 * Loads whole sound files into one malloc'd block of PCM for OpenAL. TALoadAudioData chooses a
 * path by extension: the stored path copies PCM untouched and refuses what OpenAL could not take
 * as it is, the other converts to 16 bits through TASoundDecoder. Both read the file into memory,
 * then loop over reserve, read and grow on a GrowingBlock until a read gives 0. Results are
 * written only after that loop has succeeded, and the block then passes to the caller; on an early
 * return its destructor frees it. Path lookup and the mixer rate stand apart from this.
 */
#include "engine/platform/audio/TASoundDecoding.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/TDLog.h"
#include "engine/core/TDFileUtils.h"
#include "engine/core/linux/TDPlatformPaths.h"
#include "engine/platform/audio/TASoundDecoder.h"

using tide::logMessage;

namespace {

// A whole effect is decoded into memory; beyond this (over ten minutes of 16-bit stereo at
// 44.1 kHz) the file is taken for corrupt rather than allocated.
constexpr size_t kMaxDecodedBytes = 128u << 20;
// Both the step in which files are read and the first capacity of a block.
constexpr size_t kReadChunkBytes = 64u << 10;

// A block grown as the decoder delivers, so a header's claims never decide the allocation.
class GrowingBlock {
public:
    // Frees the memory on each failed return of the decoders; after release() the pointer is null
    // and this does nothing.
    ~GrowingBlock() { free(m_data); }

    // Room for at least `bytes` more; false past the limit or when memory runs out.
    bool reserveMore(size_t bytes)
    {
        // Written as a subtraction so that a huge request cannot overflow. The size never exceeds
        // the limit, because grow() only follows a reservation that passed this test.
        if (bytes > kMaxDecodedBytes - m_size) {
            return false;
        }
        if (m_size + bytes <= m_capacity) {
            return true;
        }
        size_t capacity = m_capacity > 0 ? m_capacity : kReadChunkBytes;
        // Doubling keeps the copying low for long files. With 65536 bytes held and as many wanted,
        // the capacity goes from 65536 to 131072.
        while (capacity < m_size + bytes) {
            capacity *= 2;
        }
        // On failure realloc leaves the old block alone, and m_data still owns it. On success the
        // block may have moved, so a pointer from an earlier tail() is no longer valid.
        void* grown = realloc(m_data, capacity);
        if (grown == nullptr) {
            return false;
        }
        m_data = static_cast<unsigned char*>(grown);
        m_capacity = capacity;
        return true;
    }

    unsigned char* tail() { return m_data + m_size; }
    // Counts bytes already written at tail(); they must lie within the room last reserved.
    void grow(size_t bytes) { m_size += bytes; }
    // Drops a trailing part-frame, which OpenAL would refuse the whole block for.
    void trimToWhole(size_t frameBytes) { m_size -= m_size % frameBytes; }
    size_t size() const { return m_size; }
    // Hands the block over, trimmed to its size.
    void* release()
    {
        // The size is never passed as 0, for which realloc may free the block and return null. If
        // shrinking fails, the larger block is handed over instead.
        void* data = realloc(m_data, m_size > 0 ? m_size : 1);
        if (data == nullptr) {
            data = m_data;
        }
        m_data = nullptr;
        m_size = m_capacity = 0;
        return data;
    }

private:
    unsigned char* m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

// Must run before release(), which sets the block's size to 0. Callers may pass null for values
// they do not need.
void writeResults(const GrowingBlock& block, int format, int rate, int* outSize, int* outFormat, int* outRate)
{
    if (outSize != nullptr) {
        *outSize = static_cast<int>(block.size());
    }
    if (outFormat != nullptr) {
        *outFormat = format;
    }
    if (outRate != nullptr) {
        *outRate = rate;
    }
}

// The extension of the last path component, "" when it has none.
std::string pathExtension(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory: "fx.d/hit" has no extension, while
    // "fx.d/hit.ogg" gives "ogg".
    if (dot == std::string::npos || dot < start) {
        return std::string();
    }
    return path.substr(dot + 1);
}

}  // namespace

std::string TAUtilities::fullPathFromRelativePath(const std::string& path)
{
    if (path.empty() || path[0] == '/') {
        return path;
    }
    std::string candidate = tide::platformBundlePath() + path;
    struct stat info;
    // Only a regular file counts, so a directory of the same name leaves the path as it was.
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        return candidate;
    }
    return path;
}

// Relative paths are refused, so a name that fullPathFromRelativePath could not find ends here
// with the log line. The bytes are cleared first, and a failure leaves them empty.
bool TAReadSoundFile(const std::string& path, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> data;
    if (!path.empty() && path[0] == '/') {
        // The returned array is owned from here and freed with delete[] once its content has been
        // copied.
        data.reset(tide::TDFileUtils::sharedFileUtils()->getFileData(path.c_str(), "rb", &size));
    }
    if (!data) {
        logMessage("Sound file %s cannot be opened", path.c_str());
        return false;
    }
    bytes.assign(data.get(), data.get() + size);
    return true;
}

void* TADecodeAudioFileBytes(const unsigned char* bytes, size_t size, const std::string& name, int* outSize,
                             int* outFormat, int* outRate)
{
    std::unique_ptr<TAStoredPcmReader> reader = TAStoredPcmReader::open(bytes, size, name);
    if (!reader) {
        return nullptr;
    }
    const int bits = reader->bitsPerSample();
    const int channels = reader->channels();
    // Samples are handed on without conversion, so each property must already suit one of the four
    // OpenAL formats. Width 0 stands for encodings the reader cannot name.
    if (bits == 0 || channels > 2 || reader->isBigEndian()) {
        logMessage("Sound file %s is not 8- or 16-bit little-endian linear PCM in one or two channels (%d channels)",
                   name.c_str(), channels);
        return nullptr;
    }
    GrowingBlock block;
    for (;;) {
        // Room for a full chunk is made before each read, whatever the file still holds, since the
        // length is not taken from the header.
        if (!block.reserveMore(kReadChunkBytes)) {
            logMessage("Sound file %s is too long to load", name.c_str());
            return nullptr;
        }
        long read = reader->readBytes(block.tail(), static_cast<long>(kReadChunkBytes));
        if (read < 0) {
            logMessage("Sound file %s cannot be read to its end", name.c_str());
            return nullptr;
        }
        if (read == 0) {
            break;
        }
        block.grow(static_cast<size_t>(read));
    }
    // A frame is channels x bits / 8 bytes, 4 for 16-bit stereo; a block of 4098 bytes is cut to
    // 4096.
    block.trimToWhole(static_cast<size_t>(channels * bits / 8));
    if (block.size() == 0) {
        logMessage("Sound file %s holds no samples", name.c_str());
        return nullptr;
    }
    int format = bits == 16 ? (channels == 1 ? kTAFormatMono16 : kTAFormatStereo16)
                            : (channels == 1 ? kTAFormatMono8 : kTAFormatStereo8);
    writeResults(block, format, reader->sampleRate(), outSize, outFormat, outRate);
    return block.release();
}

// Accepts any encoding the chosen library decodes, as the output is 16-bit in each case. Only the
// channel count can still rule a file out, because the OpenAL formats here stop at stereo.
void* TADecodeExtAudioFileBytes(const unsigned char* bytes, size_t size, bool mpeg, const std::string& name,
                                int* outSize, int* outFormat, int* outRate)
{
    std::unique_ptr<TASoundDecoder> decoder =
        TASoundDecoder::open(bytes, size, mpeg ? TASoundDecoder::Kind::Mpeg : TASoundDecoder::Kind::Container, name);
    if (!decoder) {
        return nullptr;
    }
    const int channels = decoder->channels();
    if (channels > 2) {
        logMessage("Sound file %s has %d channels; at most 2 play", name.c_str(), channels);
        return nullptr;
    }
    const size_t frameBytes = static_cast<size_t>(channels) * sizeof(int16_t);
    // Chunks are counted in frames: 65536 bytes are 32768 frames of mono or 16384 of stereo.
    const long chunkFrames = static_cast<long>(kReadChunkBytes / frameBytes);
    GrowingBlock block;
    for (;;) {
        if (!block.reserveMore(static_cast<size_t>(chunkFrames) * frameBytes)) {
            logMessage("Sound file %s is too long to load", name.c_str());
            return nullptr;
        }
        long frames = decoder->readFrames(reinterpret_cast<int16_t*>(block.tail()), chunkFrames);
        if (frames < 0) {
            logMessage("Sound file %s cannot be decoded to its end", name.c_str());
            return nullptr;
        }
        if (frames == 0) {
            break;
        }
        // A read may give fewer frames than asked for, so the block grows by what arrived and the
        // next read continues right behind it.
        block.grow(static_cast<size_t>(frames) * frameBytes);
    }
    if (block.size() == 0) {
        logMessage("Sound file %s holds no samples", name.c_str());
        return nullptr;
    }
    writeResults(block, channels < 2 ? kTAFormatMono16 : kTAFormatStereo16, decoder->sampleRate(), outSize, outFormat,
                 outRate);
    return block.release();
}

void* TALoadAudioFileData(const std::string& path, int* outSize, int* outFormat, int* outRate)
{
    std::vector<unsigned char> bytes;
    if (!TAReadSoundFile(path, bytes)) {
        return nullptr;
    }
    // The decoder borrows these bytes and is gone before this returns, so a local vector lives
    // long enough.
    return TADecodeAudioFileBytes(bytes.data(), bytes.size(), path, outSize, outFormat, outRate);
}

void* TALoadExtAudioFileData(const std::string& path, int* outSize, int* outFormat, int* outRate)
{
    std::vector<unsigned char> bytes;
    if (!TAReadSoundFile(path, bytes)) {
        return nullptr;
    }
    bool mpeg = TASoundDecoder::kindForPath(path) == TASoundDecoder::Kind::Mpeg;
    return TADecodeExtAudioFileBytes(bytes.data(), bytes.size(), mpeg, path, outSize, outFormat, outRate);
}

// "hit.WAV" and a bare "hit" take the stored path, "hit.ogg" the converting one. There is no
// second try: a WAV holding floats fails here, though TALoadExtAudioFileData could convert it.
void* TALoadAudioData(const std::string& path, int* outSize, int* outFormat, int* outRate)
{
    std::string extension = pathExtension(path);
    if (!extension.empty() && strcasecmp(extension.c_str(), "wav") != 0) {
        return TALoadExtAudioFileData(path, outSize, outFormat, outRate);
    }
    return TALoadAudioFileData(path, outSize, outFormat, outRate);
}

void TASetMixerOutputRate(double rate)
{
    typedef ALvoid (*MixerOutputRateProc)(const ALdouble value);
    static bool lookedUp = false;
    static MixerOutputRateProc setRate = nullptr;
    // The flag is separate from the pointer so that a failed lookup is remembered too and not
    // repeated on each call.
    if (!lookedUp) {
        lookedUp = true;
        // The function is an OpenAL extension that not every implementation has, so it is looked
        // up by name at run time instead of being linked.
        setRate = reinterpret_cast<MixerOutputRateProc>(alcGetProcAddress(nullptr, "alcMacOSXMixerOutputRate"));
    }
    if (setRate != nullptr) {
        setRate(rate);
    }
}
