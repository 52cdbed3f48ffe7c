/*
 * Checks the tones made for sound file names: first the figures of notes picked for a name, then
 * the files written for it, decoded again by the engine's own loader and measured. A written file
 * goes through decode, which takes charge of the loader's buffer, and then through pitchOf, whose
 * result is held against the first note of the figure. The last test covers failure, where
 * writeTone returns a text that is not empty.
 */
#include "tools/content/ToneMaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/platform/audio/TASoundDecoding.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"

namespace {

struct Decoded {
    // Owns the loader's buffer and gives it back with free. The pointer from samples() is good for
    // as long as this object keeps the buffer.
    std::unique_ptr<unsigned char, void (*)(void*)> data{nullptr, free};
    int size = 0;
    int format = 0;
    int rate = 0;
    const int16_t* samples() const { return reinterpret_cast<const int16_t*>(data.get()); }
    size_t count() const { return static_cast<size_t>(size) / 2; }
};

Decoded decode(const std::string& path)
{
    Decoded decoded;
    decoded.data.reset(
        static_cast<unsigned char*>(TALoadAudioData(path, &decoded.size, &decoded.format, &decoded.rate)));
    return decoded;
}

// The pitch of a stretch of samples from its rising zero crossings.
double pitchOf(const int16_t* samples, size_t count, int rate)
{
    size_t first = 0;
    size_t last = 0;
    int crossings = 0;
    for (size_t i = 1; i < count; ++i) {
        // Asking for a strictly negative sample before the rise counts a crossing once, even if
        // the wave then rests at zero.
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (crossings == 0) {
                first = i;
            }
            last = i;
            ++crossings;
        }
    }
    // n crossings enclose n - 1 periods: 45 crossings over 4410 samples at 44100 Hz give 44 *
    // 44100 / 4410 = 440. With fewer than two there is no span to divide by, so the result is 0.
    return crossings > 1 ? (crossings - 1) * static_cast<double>(rate) / static_cast<double>(last - first) : 0;
}

TEST(ToneMakerTest, MusicVoicesAndEffectsGetFiguresOfTheirKind)
{
    const art::ToneSpec music = art::toneForName("res/sound/bg/gmu_001.mp3");
    const art::ToneSpec voice = art::toneForName("res/sound/guide/guide_sound_03");
    const art::ToneSpec effect = art::toneForName("res/sound/sound_008.mp3");
    EXPECT_GT(music.notes.size() * music.noteSeconds, 2.0);
    EXPECT_EQ(2u, voice.notes.size());
    EXPECT_EQ(1u, effect.notes.size());
    EXPECT_LT(effect.noteSeconds, 0.5);
    // The same name always sounds the same; the pitch depends on the base name alone.
    EXPECT_EQ(effect.notes, art::toneForName("elsewhere/sound_008.mp3").notes);
    EXPECT_NE(effect.notes, art::toneForName("res/sound/sound_010.mp3").notes);
}

TEST(ToneMakerTest, EveryFileTypeTheNamesAskForDecodesAtItsPitch)
{
    tide::test::FileSandbox sandbox;
    const char* names[] = {"res/sound/sound_008.mp3", "res/sound/guide/guide_sound_00",
                           "sound/popup.wav",         "sound/chime.ogg",
                           "sound/bell.caf",          "sound/gong.aiff"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string path = sandbox.bundlePath() + name;
        ASSERT_EQ("", art::writeTone(path, name));
        // Captured before decoding, so that a failed load can show its log in the message below.
        tide::test::LogCapture log;
        const Decoded decoded = decode(path);
        ASSERT_NE(nullptr, decoded.data) << log.text();
        EXPECT_EQ(art::kToneRate, decoded.rate);
        EXPECT_EQ(kTAFormatMono16, decoded.format);

        const art::ToneSpec tone = art::toneForName(name);
        // The cast drops the fraction of a sample per note, before the notes are multiplied.
        const size_t expected = static_cast<size_t>(tone.noteSeconds * art::kToneRate) * tone.notes.size();
        // The MP3 encoder pads with silence; nothing is lost.
        EXPECT_GE(decoded.count(), expected * 99 / 100);
        EXPECT_LE(decoded.count(), expected + art::kToneRate / 4);
        // The first note, measured on its first tenth of a second past the attack.
        size_t start = 0;
        while (start < decoded.count() && std::abs(decoded.samples()[start]) < 1000) {
            ++start;
        }
        // The window must lie inside the data before pitchOf reads it.
        ASSERT_LT(start + art::kToneRate / 10, decoded.count());
        const double pitch = pitchOf(decoded.samples() + start, art::kToneRate / 10, decoded.rate);
        EXPECT_NEAR(tone.notes[0], pitch, tone.notes[0] * 0.03);
    }
}

TEST(ToneMakerTest, AFolderThatCannotBeMadeIsReported)
{
    tide::test::FileSandbox sandbox;
    sandbox.write("blocked", "a file where a folder should be");
    EXPECT_NE("", art::writeTone(sandbox.root() + "blocked/sound.mp3", "sound.mp3"));
}

}  // namespace
