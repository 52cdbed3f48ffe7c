/*
 * Builds sound files in memory from generated samples. The wave writer lays out its header and
 * samples byte by byte, while the compressed formats go through libsndfile and a temporary file
 * that is read back and removed. Samples are interleaved throughout, and failure to encode shows
 * as an empty string.
 */
#include "tests/audio/SoundFixtures.h"

#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace audiotest {

namespace {

// Only the low 16 bits are written: 0x1234 becomes 12 34 in big-endian order and 34 12 in
// little-endian.
void put16(std::string& out, unsigned value, bool bigEndian)
{
    if (bigEndian) {
        out += static_cast<char>((value >> 8) & 0xff);
        out += static_cast<char>(value & 0xff);
    } else {
        out += static_cast<char>(value & 0xff);
        out += static_cast<char>((value >> 8) & 0xff);
    }
}

// The halves must follow the same order as the bytes: 0x11223344 is written 44 33 22 11 in
// little-endian.
void put32(std::string& out, unsigned value, bool bigEndian)
{
    if (bigEndian) {
        put16(out, value >> 16, true);
        put16(out, value & 0xffff, true);
    } else {
        put16(out, value & 0xffff, false);
        put16(out, value >> 16, false);
    }
}

}  // namespace

std::vector<int16_t> tone(int frames, int channels, double frequency, int amplitude)
{
    std::vector<int16_t> samples;
    samples.reserve(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    for (int i = 0; i < frames; ++i) {
        // The period is always reckoned at kRate, so a 440 Hz tone stored at 22050 Hz plays at 220
        // Hz.
        auto value = static_cast<int16_t>(lround(amplitude * cos(2.0 * M_PI * frequency * i / kRate)));
        for (int c = 0; c < channels; ++c) {
            samples.push_back(value);
        }
    }
    return samples;
}

std::string wavBytes(const std::vector<int16_t>& samples, int channels, int rate, int bits, bool bigEndian)
{
    std::string data;
    for (int16_t sample : samples) {
        if (bits == 8) {
            // Moves the signed high byte into the unsigned range: 12000 becomes 46 + 128 = 174,
            // and silence is 128.
            data += static_cast<char>((sample >> 8) + 128);
        } else if (bits == 24) {
            // Multiplied rather than shifted, since shifting a negative value left was undefined
            // before C++20. The mask keeps three bytes: -1 becomes 0xffff00.
            unsigned value = static_cast<unsigned>(static_cast<int>(sample) * 256) & 0xffffff;
            if (bigEndian) {
                data += static_cast<char>(value >> 16);
                put16(data, value & 0xffff, true);
            } else {
                put16(data, value & 0xffff, false);
                data += static_cast<char>(value >> 16);
            }
        } else {
            put16(data, static_cast<uint16_t>(sample), bigEndian);
        }
    }
    const unsigned blockAlign = static_cast<unsigned>(channels * bits / 8);
    std::string out = bigEndian ? "RIFX" : "RIFF";
    // The 36 bytes are what follows this field before the samples: "WAVE" (4), the format chunk
    // (24) and the data chunk's header (8). The data size therefore sits at offset 40, where the
    // seed writer patches it.
    put32(out, static_cast<unsigned>(36 + data.size()), bigEndian);
    out += "WAVEfmt ";
    put32(out, 16, bigEndian);
    put16(out, 1, bigEndian);
    put16(out, static_cast<unsigned>(channels), bigEndian);
    put32(out, static_cast<unsigned>(rate), bigEndian);
    put32(out, static_cast<unsigned>(rate) * blockAlign, bigEndian);
    put16(out, blockAlign, bigEndian);
    put16(out, static_cast<unsigned>(bits), bigEndian);
    out += "data";
    put32(out, static_cast<unsigned>(data.size()), bigEndian);
    return out + data;
}

std::string encodedBytes(const std::vector<int16_t>& samples, int channels, int format, int rate)
{
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/harbour-sound-XXXXXX";
    // mkstemp fills in the Xs in place, so the buffer must be writable; the path is read only
    // afterwards.
    int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) {
        return std::string();
    }
    close(descriptor);
    const char* path = pattern.c_str();
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path, SFM_WRITE, &info);
    if (file == nullptr) {
        // mkstemp has already created the file, so it must go on this path too.
        std::remove(path);
        return std::string();
    }
    // Counts frames, not samples: 400 stereo samples are 200 frames.
    sf_writef_short(file, samples.data(), static_cast<sf_count_t>(samples.size() / static_cast<size_t>(channels)));
    // Closing finishes the encoding and the headers, so it has to come before the file is read
    // back.
    sf_close(file);
    std::ifstream stream(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    std::remove(path);
    return bytes;
}

std::string mp3Bytes(const std::vector<int16_t>& samples, int channels, int rate)
{
    return encodedBytes(samples, channels, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, rate);
}

std::string oggBytes(const std::vector<int16_t>& samples, int channels, int rate)
{
    return encodedBytes(samples, channels, SF_FORMAT_OGG | SF_FORMAT_VORBIS, rate);
}

}  // namespace audiotest
