#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Short generated tones standing in for the game's sounds: a pitch the name decides, with a
// soft attack and a decay, written in the file type the name asks for.
namespace art {

constexpr int kToneRate = 22050;

struct ToneSpec {
    // The notes played one after another, in Hz, each for noteSeconds.
    std::vector<double> notes;
    double noteSeconds = 0;
};

// Music (a name under "bg/" or with "gmu" or "music" in it) is a few seconds of a four-note
// figure; voices (a name under "guide/" or with "voice") a longer note; every other sound one
// short note. The pitches come from a pentatonic scale by the hash of the base name.
ToneSpec toneForName(const std::string& name);

// 16-bit mono samples of the tone at kToneRate.
std::vector<int16_t> renderTone(const ToneSpec& tone);

// Writes the tone of the name at path: MPEG audio (LAME) for ".mp3", AIFF, CAF, FLAC or Ogg
// Vorbis for those extensions, WAV for ".wav", for a name without extension and for any other.
// Creates the folders on the way. Empty on success, else what went wrong.
std::string writeTone(const std::string& path, const std::string& name);

}  // namespace art
