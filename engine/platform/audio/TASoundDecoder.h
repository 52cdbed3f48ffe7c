#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// A sound file read from its bytes in memory, a block of frames at a time, as interleaved
// signed 16-bit samples: MPEG audio through mpg123, every other container through
// libsndfile. The bytes are borrowed and must outlive the decoder. One reader at a time.
class TASoundDecoder {
public:
    enum class Kind {
        Container,  // WAV, CAF, OGG and the other containers libsndfile recognises by content
        Mpeg,       // MPEG audio layers 1 to 3
    };

    // The decoder for the bytes, or null with a log line naming `name` when they are not a
    // sound of that kind.
    static std::unique_ptr<TASoundDecoder> open(const unsigned char* bytes, size_t size, Kind kind,
                                                const std::string& name);
    // Container for every name but those ending in ".mp3" (in any case).
    static Kind kindForPath(const std::string& path);

    virtual ~TASoundDecoder() = default;
    TASoundDecoder(const TASoundDecoder&) = delete;
    TASoundDecoder& operator=(const TASoundDecoder&) = delete;

    int channels() const { return m_channels; }
    int sampleRate() const { return m_sampleRate; }

    // Up to frameCount frames into out (channels() x frameCount samples): the number read,
    // 0 at the end of the stream, -1 on a read error.
    virtual long readFrames(int16_t* out, long frameCount) = 0;
    // Moves the read position to the frame; false when the stream cannot go there.
    virtual bool seekToFrame(long long frame) = 0;

protected:
    TASoundDecoder() = default;

    int m_channels = 0;
    int m_sampleRate = 0;
};

// The linear PCM of a container exactly as stored, for files that need no conversion.
class TAStoredPcmReader {
public:
    // Null with a log line when the bytes are no container libsndfile reads.
    static std::unique_ptr<TAStoredPcmReader> open(const unsigned char* bytes, size_t size, const std::string& name);
    ~TAStoredPcmReader();
    TAStoredPcmReader(const TAStoredPcmReader&) = delete;
    TAStoredPcmReader& operator=(const TAStoredPcmReader&) = delete;

    int channels() const { return m_channels; }
    int sampleRate() const { return m_sampleRate; }
    // 8 or 16 for linear PCM of those widths, 0 for anything else (other widths, floats,
    // compressed data).
    int bitsPerSample() const { return m_bitsPerSample; }
    // The samples are stored most significant byte first.
    bool isBigEndian() const { return m_bigEndian; }

    // Up to size bytes of sample data as stored (8-bit samples unsigned): the number read,
    // 0 at the end, -1 on a read error.
    long readBytes(unsigned char* out, long size);

private:
    struct Stream;
    TAStoredPcmReader() = default;

    std::unique_ptr<Stream> m_stream;
    void* m_file = nullptr;  // the library's handle, owned
    int m_channels = 0;
    int m_sampleRate = 0;
    int m_bitsPerSample = 0;
    bool m_bigEndian = false;
    bool m_signed8 = false;
};
