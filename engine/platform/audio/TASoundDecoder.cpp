/*
 * Turns sound files held in memory into samples, either converted to 16-bit or raw as stored.
 * TASoundDecoder::open picks an mpg123 or a libsndfile decoder, and both libraries pull their
 * input through callbacks on a MemoryStream, a cursor over borrowed bytes. The libraries keep the
 * address of that stream, so it lives inside a heap object that outlasts their handle.
 * TAStoredPcmReader shares the libsndfile opening code but hands out the stored bytes, noting
 * their width, sign and byte order. Channels and rate are fixed when a file opens, and callers
 * size their buffers by them.
 */
#include "engine/platform/audio/TASoundDecoder.h"

#include <mpg123.h>
#include <sndfile.h>
#include <strings.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "base/TDLog.h"

using tide::logMessage;

namespace {

// The bytes of a file as the libraries' read callbacks see them.
struct MemoryStream {
    const unsigned char* data = nullptr;
    long long size = 0;
    // Next byte to read. It may lie beyond size after a seek, so readers compare before they
    // subtract.
    long long position = 0;
};

// Copies what is left, up to count, and advances. With size 100 and position 90, a request for 64
// gives 10 bytes and the next one gives 0, which the libraries take as the end of the file.
long long streamRead(MemoryStream& stream, void* out, long long count)
{
    // This test also covers a position past the end, where the subtraction below would go negative
    // and turn into a huge memcpy length.
    if (count <= 0 || stream.position >= stream.size) {
        return 0;
    }
    long long available = stream.size - stream.position;
    long long taken = count < available ? count : available;
    memcpy(out, stream.data + stream.position, static_cast<size_t>(taken));
    stream.position += taken;
    return taken;
}

// Like a file: the position may pass the end (reads there give nothing), never go below 0.
long long streamSeek(MemoryStream& stream, long long offset, int whence)
{
    // A whence other than SEEK_CUR and SEEK_END counts from the start. With size 1000, SEEK_END
    // and -44 lead to 956; from position 10, SEEK_CUR and -20 give -1 and leave the position
    // alone.
    long long base = whence == SEEK_CUR ? stream.position : whence == SEEK_END ? stream.size : 0;
    // The first half keeps the sum from overflowing: base is never negative, so only a positive
    // offset can push it past LLONG_MAX.
    if ((offset > 0 && base > LLONG_MAX - offset) || base + offset < 0) {
        return -1;
    }
    stream.position = base + offset;
    return stream.position;
}

sf_count_t sndfileLength(void* user)
{
    return static_cast<MemoryStream*>(user)->size;
}

sf_count_t sndfileSeek(sf_count_t offset, int whence, void* user)
{
    return streamSeek(*static_cast<MemoryStream*>(user), offset, whence);
}

sf_count_t sndfileRead(void* out, sf_count_t count, void* user)
{
    return streamRead(*static_cast<MemoryStream*>(user), out, count);
}

// Fills the write slot of the callback table. Streams are opened with SFM_READ, so there is
// nothing to write, and 0 reports just that.
sf_count_t sndfileWrite(const void* /*data*/, sf_count_t /*count*/, void* /*user*/)
{
    return 0;
}

sf_count_t sndfileTell(void* user)
{
    return static_cast<MemoryStream*>(user)->position;
}

// One table serves every stream, because it holds no state: the stream itself arrives as the user
// pointer given to sf_open_virtual.
SF_VIRTUAL_IO g_sndfileIo = {sndfileLength, sndfileSeek, sndfileRead, sndfileWrite, sndfileTell};

// Opens the bytes with libsndfile; null with a log line.
SNDFILE* openSndfile(MemoryStream* stream, SF_INFO& info, const std::string& name)
{
    // libsndfile reads the format field on opening, and it must be 0 for the library to detect the
    // container itself.
    memset(&info, 0, sizeof(info));
    SNDFILE* file = sf_open_virtual(&g_sndfileIo, SFM_READ, &info, stream);
    if (file == nullptr) {
        // There is no handle after a failed open, so the reason is fetched with a null one.
        logMessage("Sound file %s cannot be read: %s", name.c_str(), sf_strerror(nullptr));
        return nullptr;
    }
    // Later code multiplies and divides by the channel count; refusing counts below 1 here keeps
    // frame sizes from becoming 0.
    if (info.channels < 1 || info.samplerate < 1) {
        logMessage("Sound file %s has %d channels at %d Hz", name.c_str(), info.channels, info.samplerate);
        sf_close(file);
        return nullptr;
    }
    return file;
}

// Decodes through libsndfile, going by way of floats. The destructor body closes the file before
// the members go, so the stream is still there while the library shuts down.
class SndfileDecoder : public TASoundDecoder {
public:
    static std::unique_ptr<TASoundDecoder> open(const unsigned char* bytes, size_t size, const std::string& name)
    {
        std::unique_ptr<SndfileDecoder> decoder(new SndfileDecoder());
        decoder->m_stream.data = bytes;
        decoder->m_stream.size = static_cast<long long>(size);
        SF_INFO info;
        // The address of m_stream stays with the library from here on. The decoder is already on
        // the heap and cannot be copied, so that address holds for its whole life.
        decoder->m_file = openSndfile(&decoder->m_stream, info, name);
        if (decoder->m_file == nullptr) {
            return nullptr;
        }
        decoder->m_channels = info.channels;
        decoder->m_sampleRate = info.samplerate;
        return decoder;
    }

    ~SndfileDecoder() override
    {
        if (m_file != nullptr) {
            sf_close(m_file);
        }
    }

    long readFrames(int16_t* out, long frameCount) override
    {
        if (frameCount <= 0) {
            return 0;
        }
        // Read as floats in -1..1, which the library gives for every encoding alike (its own
        // float-to-short path leaves float data unscaled or scales it by the file's peak).
        m_floats.resize(static_cast<size_t>(frameCount) * static_cast<size_t>(m_channels));
        // Counts frames, not samples: 1024 frames of stereo fill 2048 floats.
        sf_count_t read = sf_readf_float(m_file, m_floats.data(), frameCount);
        // Nothing read means either the end or a failure, and the error state of the handle tells
        // them apart.
        if (read <= 0) {
            return sf_error(m_file) != SF_ERR_NO_ERROR ? -1 : 0;
        }
        const size_t count = static_cast<size_t>(read) * static_cast<size_t>(m_channels);
        for (size_t i = 0; i < count; ++i) {
            // x 32768 gives 16-bit sources back exactly; full-scale floats are clipped.
            float scaled = m_floats[i] * 32768.0f;
            // Clipping comes before the conversion because 32768 does not fit in int16_t. A stored
            // -16384 arrives as -0.5 and leaves as -16384, while a float of 1.0 scales to 32768
            // and becomes 32767.
            out[i] = static_cast<int16_t>(scaled >= 32767.0f ? 32767 : scaled <= -32768.0f ? -32768 : lrintf(scaled));
        }
        return static_cast<long>(read);
    }

    bool seekToFrame(long long frame) override { return sf_seek(m_file, frame, SEEK_SET) >= 0; }

private:
    SndfileDecoder() = default;

    MemoryStream m_stream;
    SNDFILE* m_file = nullptr;
    // Scratch for readFrames, kept between calls so that blocks of the same size need no new
    // allocation.
    std::vector<float> m_floats;
};

ssize_t mpegRead(void* handle, void* out, size_t count)
{
    return static_cast<ssize_t>(streamRead(*static_cast<MemoryStream*>(handle), out, static_cast<long long>(count)));
}

off_t mpegSeek(void* handle, off_t offset, int whence)
{
    return static_cast<off_t>(streamSeek(*static_cast<MemoryStream*>(handle), offset, whence));
}

// Decodes MPEG audio through mpg123. start() builds a handle and release() drops it; opening uses
// the first, and a rewind to frame 0 runs both, so the handle may change during the decoder's life
// and is null after a failed rewind.
class MpegDecoder : public TASoundDecoder {
public:
    static std::unique_ptr<TASoundDecoder> open(const unsigned char* bytes, size_t size, const std::string& name)
    {
        // The library's set-up is for the whole process, so it runs once however many decoders are
        // opened, even from several threads.
        static std::once_flag initialised;
        std::call_once(initialised, [] { mpg123_init(); });

        std::unique_ptr<MpegDecoder> decoder(new MpegDecoder());
        decoder->m_stream.data = bytes;
        decoder->m_stream.size = static_cast<long long>(size);
        decoder->m_name = name;
        // When start() fails it may leave a half-prepared handle behind; the decoder's destructor
        // releases it on this return.
        if (!decoder->start()) {
            return nullptr;
        }
        return decoder;
    }

    ~MpegDecoder() override { release(); }

    // Returns as soon as a call yields at least one whole frame, so the count can be below
    // frameCount before the end. Callers go on until they get 0.
    long readFrames(int16_t* out, long frameCount) override
    {
        const size_t frameBytes = static_cast<size_t>(m_channels) * sizeof(int16_t);
        if (frameCount <= 0) {
            return 0;
        }
        if (m_handle == nullptr) {
            return -1;  // a rewind that failed
        }
        // A call may deliver nothing while the decoder syncs or meets the first frame again.
        for (int attempt = 0; attempt < 64; ++attempt) {
            size_t done = 0;
            int result = mpg123_read(m_handle, out, static_cast<size_t>(frameCount) * frameBytes, &done);
            // Samples are looked at before the result code, because mpg123 can deliver data
            // together with a code such as MPG123_DONE. Those last frames are handed out first and
            // the end shows on a later call.
            if (done >= frameBytes) {
                return static_cast<long>(done / frameBytes);
            }
            if (result == MPG123_DONE) {
                return 0;
            }
            if (result == MPG123_NEW_FORMAT) {
                long rate = 0;
                int channels = 0;
                int encoding = 0;
                mpg123_getformat(m_handle, &rate, &channels, &encoding);
                // The caller's buffer is laid out for the channels and rate announced at opening,
                // so a different layout is an error. The same layout announced again is harmless
                // and the read is repeated.
                if (rate != m_sampleRate || channels != m_channels) {
                    return -1;
                }
                continue;
            }
            if (result != MPG123_OK) {
                return -1;
            }
        }
        // After 64 calls without a frame the stream counts as unreadable, which keeps bad data
        // from looping here for ever.
        return -1;
    }

    // Frame 0 gets a new handle, other frames a seek within the present one. Since the rewind
    // starts from nothing, it can also be tried again after one that failed.
    bool seekToFrame(long long frame) override
    {
        if (frame == 0) {
            // A fresh decoder gives the very samples of the first pass, at the first pass's cost:
            // a seek would carry the synthesis state over, and a handle closed and opened again
            // can take seconds over a damaged stream.
            const int channels = m_channels;
            const int rate = m_sampleRate;
            release();
            // Must come before start(), which reads from wherever the stream stands.
            m_stream.position = 0;
            // The restarted stream has to match what callers were told at opening. Otherwise the
            // handle is dropped, and readFrames returns -1 from then on.
            if (!start() || m_channels != channels || m_sampleRate != rate) {
                release();
                return false;
            }
            return true;
        }
        return m_handle != nullptr && mpg123_seek(m_handle, static_cast<off_t>(frame), SEEK_SET) >= 0;
    }

private:
    MpegDecoder() = default;

    // A new handle reading the stream from its position, set to give 16-bit samples in the
    // layout of the first frame; false with a log line.
    bool start()
    {
        // Expects no handle to be held, since m_handle is overwritten. On failure, cleaning up is
        // left to release().
        int error = MPG123_OK;
        m_handle = mpg123_new(nullptr, &error);
        if (m_handle == nullptr) {
            logMessage("Sound file %s: no MPEG decoder (%s)", m_name.c_str(), mpg123_plain_strerror(error));
            return false;
        }
        mpg123_param(m_handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        // The callbacks must be in place before the handle is opened. No clean-up callback is
        // given, because the stream belongs to the decoder.
        if (mpg123_replace_reader_handle(m_handle, mpegRead, mpegSeek, nullptr) != MPG123_OK ||
            mpg123_open_handle(m_handle, &m_stream) != MPG123_OK) {
            logMessage("Sound file %s cannot be read: %s", m_name.c_str(), mpg123_strerror(m_handle));
            return false;
        }
        m_opened = true;
        // Makes mpg123 read as far as the first frame, whose rate and channels then become the
        // single output format allowed below.
        if (mpg123_getformat(m_handle, &rate, &channels, &encoding) != MPG123_OK || rate < 1 || channels < 1) {
            logMessage("Sound file %s holds no MPEG audio", m_name.c_str());
            return false;
        }
        // Every frame is delivered in the first frame's layout, as 16-bit samples.
        mpg123_format_none(m_handle);
        if (mpg123_format(m_handle, rate, channels, MPG123_ENC_SIGNED_16) != MPG123_OK) {
            logMessage("Sound file %s: MPEG audio at %ld Hz cannot be decoded", m_name.c_str(), rate);
            return false;
        }
        m_channels = channels;
        m_sampleRate = static_cast<int>(rate);
        return true;
    }

    // Can be called in any state, also twice: the fields are reset afterwards. Only a handle whose
    // opening succeeded is closed, but each one is deleted.
    void release()
    {
        if (m_handle != nullptr) {
            if (m_opened) {
                mpg123_close(m_handle);
            }
            mpg123_delete(m_handle);
        }
        m_handle = nullptr;
        m_opened = false;
    }

    MemoryStream m_stream;
    // Kept for the log, because start() runs again on a rewind, long after open() has returned.
    std::string m_name;
    mpg123_handle* m_handle = nullptr;
    bool m_opened = false;
};

bool hostIsBigEndian()
{
    return __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__;
}

}  // namespace

std::unique_ptr<TASoundDecoder> TASoundDecoder::open(const unsigned char* bytes, size_t size, Kind kind,
                                                     const std::string& name)
{
    if (bytes == nullptr || size == 0) {
        logMessage("Sound file %s is empty", name.c_str());
        return nullptr;
    }
    return kind == Kind::Mpeg ? MpegDecoder::open(bytes, size, name) : SndfileDecoder::open(bytes, size, name);
}

// The length test keeps the pointer inside the string for names shorter than four characters.
// "a.MP3" is Mpeg; "a.mp3.wav" is Container.
TASoundDecoder::Kind TASoundDecoder::kindForPath(const std::string& path)
{
    const size_t length = path.size();
    return length >= 4 && strcasecmp(path.c_str() + length - 4, ".mp3") == 0 ? Kind::Mpeg : Kind::Container;
}

// Gives the header's forward-declared Stream its body, so the header needs none of the reading
// code.
struct TAStoredPcmReader::Stream : MemoryStream {};

std::unique_ptr<TAStoredPcmReader> TAStoredPcmReader::open(const unsigned char* bytes, size_t size,
                                                           const std::string& name)
{
    if (bytes == nullptr || size == 0) {
        logMessage("Sound file %s is empty", name.c_str());
        return nullptr;
    }
    std::unique_ptr<TAStoredPcmReader> reader(new TAStoredPcmReader());
    reader->m_stream.reset(new Stream());
    reader->m_stream->data = bytes;
    reader->m_stream->size = static_cast<long long>(size);
    SF_INFO info;
    SNDFILE* file = openSndfile(reader->m_stream.get(), info, name);
    if (file == nullptr) {
        return nullptr;
    }
    reader->m_file = file;
    reader->m_channels = info.channels;
    reader->m_sampleRate = info.samplerate;
    // The mask strips the container and byte-order bits, so 16-bit PCM looks the same from a WAV
    // and from a CAF file.
    switch (info.format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_16:
            reader->m_bitsPerSample = 16;
            break;
        case SF_FORMAT_PCM_U8:
            reader->m_bitsPerSample = 8;
            break;
        case SF_FORMAT_PCM_S8:
            reader->m_bitsPerSample = 8;
            reader->m_signed8 = true;
            break;
        // The reader still opens for other encodings; a width of 0 leaves the refusal to the
        // caller.
        default:
            reader->m_bitsPerSample = 0;
            break;
    }
    bool swapped = sf_command(file, SFC_RAW_DATA_NEEDS_ENDSWAP, nullptr, 0) == SF_TRUE;
    // The library says whether the data differs from the host's order, not which order it has. On
    // a little-endian host, swapped means big-endian data; on a big-endian host, swapped means
    // little-endian.
    reader->m_bigEndian = swapped != hostIsBigEndian();
    return reader;
}

// The file is closed here in the body, before m_stream is destroyed, as the library still holds
// that stream's address.
TAStoredPcmReader::~TAStoredPcmReader()
{
    if (m_file != nullptr) {
        sf_close(static_cast<SNDFILE*>(m_file));
    }
}

long TAStoredPcmReader::readBytes(unsigned char* out, long size)
{
    SNDFILE* file = static_cast<SNDFILE*>(m_file);
    // Whole frames only, as the library asks.
    const long frameBytes = static_cast<long>(m_channels) * (m_bitsPerSample > 0 ? m_bitsPerSample / 8 : 1);
    // Rounds down to whole frames: in 16-bit stereo a frame is 4 bytes, so a request for 10
    // becomes 8. A buffer smaller than one frame yields 0, just like the end.
    size -= size % frameBytes;
    if (size <= 0) {
        return 0;
    }
    sf_count_t read = sf_read_raw(file, out, size);
    if (read <= 0) {
        return sf_error(file) != SF_ERR_NO_ERROR ? -1 : 0;
    }
    // The players take 8-bit samples unsigned; a signed store is moved into that range.
    if (m_signed8) {
        for (sf_count_t i = 0; i < read; ++i) {
            // Flipping the top bit adds 128: signed -128 (0x80) becomes 0, silence 0 becomes 128,
            // and 127 becomes 255.
            out[i] ^= 0x80;
        }
    }
    return static_cast<long>(read);
}
