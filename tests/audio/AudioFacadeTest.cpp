/*
 * Plays effects and music through the audio facade on an OpenAL context that needs no sound
 * device, and checks the results by sound id, source state, log text and recorded samples. A test
 * writes a tone into its sandbox, plays it by relative name, and then looks up its buffer by full
 * path or asks OpenAL about the source. The engine and the buffer manager are shared by the whole
 * process and the expected ids count from 0, so each test relies on the audio reset in the support
 * code. The recorded samples may be read only after the engine has been ended.
 */
#include "engine/platform/audio/TideAudioEngine.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

#include "engine/platform/audio/PlatformAudioEngine.h"
#include "engine/platform/audio/TAAudioManager.h"
#include "engine/platform/audio/TASoundEngine.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PooledTest.h"

using tide::test::FileSandbox;
using tide::test::LogCapture;

namespace {

class AudioFacadeTest : public tide::test::PooledTest {
protected:
    // Writes a sound under the resource root; returns its full path.
    std::string writeSound(const std::string& name, int frames = audiotest::kRate)
    {
        return sandbox.write("bundle/" + name, audiotest::wavBytes(audiotest::tone(frames, 1), 1));
    }

    TideAudio::AudioEngine* audio() { return TideAudio::AudioEngine::sharedEngine(); }
    // Asking does not load the file: a path without a buffer gives -1 and takes no id, so the
    // checks do not disturb the numbering they test.
    int soundIdOf(const std::string& fullPath) { return AudioEngine::bufferManager()->bufferForFile(fullPath, false); }

    FileSandbox sandbox;
};

TEST_F(AudioFacadeTest, FirstEffectLoadsIntoSoundIdZeroAndPlaysAgainWithoutLoading)
{
    std::string path = writeSound("res/sound/a.wav");
    unsigned int first = audio()->playEffect("res/sound/a.wav");
    EXPECT_TRUE(alIsSource(first));
    EXPECT_EQ(soundIdOf(path), 0);

    // Gone from disk, the file still plays from its buffer.
    std::remove(path.c_str());
    // With the file removed, this play can succeed only from the loaded buffer. It gets a source
    // of its own, although both plays share sound id 0.
    unsigned int second = audio()->playEffect("res/sound/a.wav");
    EXPECT_TRUE(alIsSource(second));
    EXPECT_NE(second, first);
    EXPECT_EQ(soundIdOf(path), 0);
}

TEST_F(AudioFacadeTest, FreedSoundIdsAreReusedLastFreedFirst)
{
    std::string a = writeSound("a.wav", 100);
    std::string b = writeSound("b.wav", 100);
    std::string c = writeSound("c.wav", 100);
    std::string d = writeSound("d.wav", 100);
    audio()->preloadEffect("a.wav");
    audio()->preloadEffect("b.wav");
    EXPECT_EQ(soundIdOf(a), 0);
    EXPECT_EQ(soundIdOf(b), 1);

    audio()->unloadEffect("a.wav");
    EXPECT_EQ(soundIdOf(a), -1);
    audio()->preloadEffect("c.wav");
    EXPECT_EQ(soundIdOf(c), 0);

    // Ids 0 and then 1 are freed, so the next load takes 1 and the one after it 0. Handing them
    // out in the order they were freed would give d.wav 0 instead.
    audio()->unloadEffect("c.wav");
    audio()->unloadEffect("b.wav");
    audio()->preloadEffect("d.wav");
    EXPECT_EQ(soundIdOf(d), 1);
    audio()->preloadEffect("a.wav");
    EXPECT_EQ(soundIdOf(a), 0);
}

TEST_F(AudioFacadeTest, AnEffectThatCannotLoadIsMutedAndTriedAgainAtEachPlay)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        // A new capture for each attempt means the second message must come from a second try at
        // loading, not from the first.
        LogCapture log;
        EXPECT_EQ(audio()->playEffect("res/sound/none.mp3"), TASoundIdMuted);
        EXPECT_TRUE(log.contains("none.mp3 cannot be opened")) << log.text();
    }
    // The id the failed loads took is given back.
    std::string good = writeSound("good.wav", 100);
    // Had a failed load kept its id, this file would get a higher one than 0.
    audio()->preloadEffect("good.wav");
    EXPECT_EQ(soundIdOf(good), 0);

    LogCapture log;
    EXPECT_EQ(audio()->playEffect(nullptr), TASoundIdMuted);
    EXPECT_EQ(audio()->playEffect(""), TASoundIdMuted);
    EXPECT_TRUE(log.contains("AudioEngine::playEffect: no file name")) << log.text();
}

TEST_F(AudioFacadeTest, StoppingTheMusicIgnoresItsFlag)
{
    writeSound("res/sound/bg/music.wav");
    for (bool flag : {false, true}) {
        SCOPED_TRACE(flag);
        // The music is started again for each flag, so the second round also shows that it can
        // play after a stop.
        audio()->playBackgroundMusic("res/sound/bg/music.wav", true);
        EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
        audio()->stopBackgroundMusic(flag);
        EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    }
}

TEST_F(AudioFacadeTest, BackgroundPausesAndForegroundResumesEverything)
{
    writeSound("res/sound/bg/music.wav");
    writeSound("effect.wav");
    audio()->playBackgroundMusic("res/sound/bg/music.wav", true);
    unsigned int effect = audio()->playEffect("effect.wav", true);

    audio()->pauseBackgroundMusic();
    audio()->pauseAllEffects();
    // Paused music counts as not playing, so this call alone cannot tell a pause from a stop; the
    // effect's source state can.
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    EXPECT_EQ(audiotest::sourceState(effect), AL_PAUSED);

    audio()->resumeBackgroundMusic();
    audio()->resumeAllEffects();
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    EXPECT_EQ(audiotest::sourceState(effect), AL_PLAYING);

    audio()->stopEffect(effect);
    EXPECT_EQ(audiotest::sourceState(effect), AL_STOPPED);
}

TEST_F(AudioFacadeTest, ClassTypeHashIsTheSameOnEveryCall)
{
    // The hash is worked out here independently: multiply, then xor with the upper-case character,
    // starting from 0, so the first round gives 78 for N. The arithmetic must stay unsigned, where
    // overflow wraps and is well defined.
    unsigned int expected = 0;
    for (const char* c = "N9TideAudio11AudioEngineE"; *c != '\0'; ++c) {
        expected = (expected * 16777619u) ^ static_cast<unsigned int>(toupper(static_cast<unsigned char>(*c)) & 0xff);
    }
    long first = audio()->getClassTypeHash();
    EXPECT_EQ(first, static_cast<long>(expected));
    EXPECT_EQ(audio()->getClassTypeHash(), first);
    // The hash is asked for again after the engine has ended, so it must not depend on anything
    // the ended engine held.
    TideAudio::AudioEngine::end();
    EXPECT_EQ(audio()->getClassTypeHash(), first);
}

TEST_F(AudioFacadeTest, ATonePlayedThroughTheFacadeReachesTheWaveOutputWhole)
{
    const int frames = audiotest::kRate / 5;
    writeSound("tone.wav", frames);
    unsigned int effect = audio()->playEffect("tone.wav");
    ASSERT_TRUE(alIsSource(effect));
    // The mixer plays in real time, so ending the engine before the source has stopped would cut
    // the tone short in the file.
    ASSERT_TRUE(audiotest::pollUntil([effect] { return audiotest::sourceState(effect) == AL_STOPPED; }));
    // Closing the device completes the file.
    TideAudio::AudioEngine::end();

    std::vector<int16_t> played = audiotest::readWaveOutput();
    ASSERT_FALSE(played.empty());
    // Silence before and after the tone is left out of the span, and one percent of the length is
    // allowed as slack.
    EXPECT_NEAR(audiotest::soundingSpan(played), frames, frames / 100);
    int peak = 0;
    for (int16_t sample : played) {
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    EXPECT_GT(peak, 10000);
}

}  // namespace
