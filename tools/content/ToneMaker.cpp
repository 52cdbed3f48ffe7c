/*
 * Synthesises short mono tones for named sounds and writes them as audio files. writeTone drives
 * the work: toneForName chooses pitches from the name, renderTone turns them into 16-bit samples,
 * and the path's extension decides whether LAME or libsndfile does the encoding. The pitches come
 * from a hash of the base name and from the kind of sound the name suggests, with no random input.
 * Errors come back as text, empty on success.
 */
#include "tools/content/ToneMaker.h"

#include <lame/lame.h>
#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/TypeInfo.h"
#include "engine/core/linux/TDAtomicWrite.h"
#include "engine/core/linux/TDPlatformPaths.h"
#include "tools/content/PlaceholderArt.h"

namespace art {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kAttackSeconds = 0.01;
// At 0.45 of full scale no sample goes beyond about 14745, well inside int16_t, so the rounding in
// renderTone cannot overflow.
constexpr double kLevel = 0.45;
constexpr int kMp3Kbps = 64;

// Only name is lowered, so word must be given in lower case. It may match anywhere in the name,
// folders included.
bool mentions(const std::string& name, const char* word)
{
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find(word) != std::string::npos;
}

// A pentatonic degree (0 upwards) as a frequency from A3.
double pentatonic(unsigned int degree)
{
    // Semitone steps of the five notes in an octave. Degree 7 is one octave plus the step 4, which
    // is 16 semitones above 220 Hz, about 554 Hz.
    static const int kSteps[] = {0, 2, 4, 7, 9};
    const int semitones = 12 * static_cast<int>(degree / 5) + kSteps[degree % 5];
    return 220.0 * std::pow(2.0, semitones / 12.0);
}

// The file extension in lower case without its dot; "" without one.
std::string extensionOf(const std::string& path)
{
    const std::string base = baseName(path);
    const size_t dot = base.find_last_of('.');
    if (dot == std::string::npos || dot == 0) {
        return "";
    }
    std::string extension = base.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

std::string encodeMp3(const std::vector<int16_t>& samples, std::string& bytes)
{
    lame_global_flags* lame = lame_init();
    if (lame == nullptr) {
        return "the MP3 encoder cannot start";
    }
    lame_set_in_samplerate(lame, kToneRate);
    lame_set_out_samplerate(lame, kToneRate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, kMp3Kbps);
    lame_set_quality(lame, 5);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return "the MP3 encoder refuses its settings";
    }
    // The encoder's own bound on its output: 1.25 times the samples plus 7200 bytes.
    std::vector<unsigned char> buffer(samples.size() * 5 / 4 + 7200);
    std::vector<int16_t> input = samples;
    const int written = lame_encode_buffer(lame, input.data(), input.data(), static_cast<int>(input.size()),
                                           buffer.data(), static_cast<int>(buffer.size()));
    int flushed = 0;
    // LAME holds back some samples until the flush, which appends its bytes after those already
    // written. A negative written is an error code and cannot serve as the offset.
    if (written >= 0) {
        flushed = lame_encode_flush(lame, buffer.data() + written, static_cast<int>(buffer.size()) - written);
    }
    lame_close(lame);
    if (written < 0 || flushed < 0) {
        return "the MP3 encoder failed";
    }
    bytes.assign(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(written + flushed));
    return "";
}

int soundFileFormat(const std::string& extension)
{
    if (extension == "aif" || extension == "aiff") {
        return SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
    }
    if (extension == "caf") {
        return SF_FORMAT_CAF | SF_FORMAT_PCM_16;
    }
    if (extension == "flac") {
        return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    }
    if (extension == "ogg") {
        return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    }
    // An extension not matched above, the empty one included, is written as WAV. mp3 does not
    // reach this function, as writeTone handles it first.
    return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
}

std::string writeSoundFile(const std::string& path, const std::vector<int16_t>& samples, int format)
{
    SF_INFO info{};
    info.samplerate = kToneRate;
    info.channels = 1;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        // No file handle exists after a failed open, so the null argument asks libsndfile for the
        // error of that last attempt.
        return std::string("cannot write ") + path + ": " + sf_strerror(nullptr);
    }
    const sf_count_t written = sf_write_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
    return written == static_cast<sf_count_t>(samples.size()) ? "" : "cannot write all of " + path;
}

}  // namespace

ToneSpec toneForName(const std::string& name)
{
    const unsigned int hash = tide::typeNameHash(baseName(name).c_str());
    ToneSpec tone;
    // The first matching case wins, so a name that fits both this and the guide case gets the
    // twelve-note tune. A root of 3 plays degrees 3, 5, 7, 5 three times over, 3 seconds in all.
    if (name.rfind("bg/", 0) == 0 || name.find("/bg/") != std::string::npos || mentions(name, "gmu") ||
        mentions(name, "music")) {
        const unsigned int root = hash % 5;
        for (unsigned int repeat = 0; repeat < 3; ++repeat) {
            for (unsigned int step : {0u, 2u, 4u, 2u}) {
                tone.notes.push_back(pentatonic(root + step));
            }
        }
        tone.noteSeconds = 0.25;
    } else if (name.rfind("guide/", 0) == 0 || name.find("/guide/") != std::string::npos || mentions(name, "voice")) {
        tone.notes = {pentatonic(hash % 10), pentatonic(hash % 10 + 2)};
        tone.noteSeconds = 0.3;
    } else {
        tone.notes = {pentatonic(5 + hash % 10)};
        tone.noteSeconds = 0.25;
    }
    return tone;
}

std::vector<int16_t> renderTone(const ToneSpec& tone)
{
    const size_t noteSamples = static_cast<size_t>(tone.noteSeconds * kToneRate);
    std::vector<int16_t> samples;
    samples.reserve(noteSamples * tone.notes.size());
    for (double frequency : tone.notes) {
        for (size_t i = 0; i < noteSamples; ++i) {
            // Time restarts with each note, so the sine and the attack both begin at zero. By the
            // note's end the decay has fallen to about exp(-3), or 0.05, which keeps the join to
            // the next note quiet.
            const double t = static_cast<double>(i) / kToneRate;
            const double attack = std::min(1.0, t / kAttackSeconds);
            const double decay = std::exp(-3.0 * t / tone.noteSeconds);
            const double value = kLevel * attack * decay * std::sin(2.0 * kPi * frequency * t);
            samples.push_back(static_cast<int16_t>(std::lround(value * 32767.0)));
        }
    }
    return samples;
}

std::string writeTone(const std::string& path, const std::string& name)
{
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !tide::makeDirectories(path.substr(0, slash))) {
        return "cannot make the folder of " + path;
    }
    const std::vector<int16_t> samples = renderTone(toneForName(name));
    const std::string extension = extensionOf(path);
    if (extension == "mp3") {
        std::string bytes;
        if (std::string error = encodeMp3(samples, bytes); !error.empty()) {
            return error;
        }
        return tide::writeFileAtomically(path, bytes) ? "" : "cannot write " + path;
    }
    return writeSoundFile(path, samples, soundFileFormat(extension));
}

}  // namespace art
