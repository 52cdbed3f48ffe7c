#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Generated sound files for the audio tests and the decoders' fuzz seeds.
namespace audiotest {

constexpr int kRate = 44100;

// A sine tone (interleaved; every channel the same), starting at its peak so that its first
// sample already sounds.
std::vector<int16_t> tone(int frames, int channels, double frequency = 440.0, int amplitude = 12000);

// A RIFF wave file written by hand (independent of the decoders): 8, 16 or 24 bits, "RIFX"
// with big-endian samples when asked. 8-bit samples are stored unsigned.
std::string wavBytes(const std::vector<int16_t>& samples, int channels, int rate = kRate, int bits = 16,
                     bool bigEndian = false);
// A file encoded by libsndfile in the given SF_FORMAT_* major and subtype (OGG Vorbis,
// MPEG layer III, CAF ...); "" when it cannot encode that.
std::string encodedBytes(const std::vector<int16_t>& samples, int channels, int format, int rate = kRate);
std::string mp3Bytes(const std::vector<int16_t>& samples, int channels, int rate = kRate);
std::string oggBytes(const std::vector<int16_t>& samples, int channels, int rate = kRate);

}  // namespace audiotest
