/*
 * Checks the game's sound layer from the outside: the switches read from the user defaults, the
 * single background track, effects that stop one another, and the sets of effects exchanged when
 * the scene kind changes. Each test writes short generated sounds into a sandboxed bundle, calls
 * the sound functions, and then asks the shared audio engines, the buffer manager or OpenAL what
 * really happened. The tests also read and set musicSwitch, soundEffectSwitch and currentMusicName
 * directly, so the order of statements within a test matters.
 */
#include "foundation/GameSound.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include "engine/core/TDUserDefault.h"
#include "engine/platform/audio/PlatformAudioEngine.h"
#include "engine/platform/audio/TAAudioManager.h"
#include "engine/platform/audio/TASoundEngine.h"
#include "engine/platform/audio/TideAudioEngine.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/PooledTest.h"

using tide::TDUserDefault;
using tide::test::FileSandbox;

namespace {

class GameSoundTest : public tide::test::PooledTest {
protected:
    void SetUp() override
    {
        PooledTest::SetUp();
        // The sound code gets pointers to these two members, not their values, so a test changes
        // the scene just by assigning to them before it calls a switch or preload function.
        setSceneKindSource(&currentKind, &previousKind);
    }

    // Every named sound as a short MP3 under "res/sound/".
    void writeSounds(const std::vector<std::string>& names, int frames = 4410)
    {
        // Encoded once and written under every name, because the tests tell sounds apart by path
        // and not by content. The default 4410 frames last 0.1 s at 44100 Hz.
        const std::string mp3 = audiotest::mp3Bytes(audiotest::tone(frames, 1), 1);
        for (const std::string& name : names) {
            sandbox.write("bundle/res/sound/" + name, mp3);
        }
    }
    // Must name the same file that writeSounds creates, since buffers are looked up by full path.
    std::string fullPath(const std::string& name) { return sandbox.bundlePath() + "res/sound/" + name; }
    bool isLoaded(const std::string& name)
    {
        TABufferManager* buffers = AudioEngine::bufferManager();
        // The files stay on disk after an unload and -1 is still expected then, so a lookup with
        // false does not load anything. Without a buffer manager nothing counts as loaded.
        return buffers != nullptr && buffers->bufferForFile(fullPath(name), false) != -1;
    }
    int loadedCount(const std::vector<std::string>& names)
    {
        int count = 0;
        for (const std::string& name : names) {
            count += isLoaded(name) ? 1 : 0;
        }
        return count;
    }
    TAAudioPlayer* musicPlayer() { return TAAudioManager::sharedManager()->backgroundMusic()->audioSourcePlayer(); }
    bool musicPlaying() { return TideAudio::AudioEngine::sharedEngine()->isBackgroundMusicPlaying(); }

    FileSandbox sandbox;
    int currentKind = -1;
    int previousKind = -1;
};

TEST_F(GameSoundTest, SwitchesComeFromTheUserDefaults)
{
    struct Case {
        int stored;  // 0: missing
        unsigned char expected;
        int storedAfter;
    };
    // Only 100 turns the music off. A missing value (0) gives on and is stored as 101, while 5
    // counts as on and stays 5.
    for (const Case& c : {Case{0, 1, 101}, Case{100, 0, 100}, Case{101, 1, 101}, Case{5, 1, 5}}) {
        SCOPED_TRACE(c.stored);
        TDUserDefault::purgeSharedUserDefault();
        TDUserDefault* defaults = TDUserDefault::sharedUserDefault();
        defaults->setIntegerForKey("MusicOpenStatus", c.stored);
        // The effects key gets the opposite setting of the music key, so a loader that mixed up
        // the two keys would fail in the row for 100.
        defaults->setIntegerForKey("SoundOpenStatus", c.stored == 100 ? 101 : 100);
        defaults->flush();
        loadSoundSwitches();
        EXPECT_EQ(musicSwitch, c.expected);
        EXPECT_EQ(soundEffectSwitch, c.stored == 100 ? 1 : 0);
        // What was stored survives a restart.
        TDUserDefault::purgeSharedUserDefault();
        EXPECT_EQ(TDUserDefault::sharedUserDefault()->getIntegerForKey("MusicOpenStatus"), c.storedAfter);
    }
}

TEST_F(GameSoundTest, TheCurrentTrackIsNeverRestarted)
{
    writeSounds({"bg/gmu_001.mp3", "bg/gmu_002.mp3"}, audiotest::kRate);
    playBackgroundMusic("bg/gmu_001.mp3", true);
    EXPECT_TRUE(musicPlaying());
    EXPECT_EQ(currentMusicName, "bg/gmu_001.mp3");
    // Kept to compare later: the same pointer after the second call shows that the track was not
    // loaded anew.
    TAAudioPlayer* first = musicPlayer();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->path(), fullPath("bg/gmu_001.mp3"));

    // Paused, it stays paused.
    TideAudio::AudioEngine::sharedEngine()->pauseBackgroundMusic();
    playBackgroundMusic("bg/gmu_001.mp3", true);
    EXPECT_FALSE(musicPlaying());
    EXPECT_EQ(musicPlayer(), first);

    TideAudio::AudioEngine::sharedEngine()->resumeBackgroundMusic();
    playBackgroundMusic("bg/gmu_002.mp3", true);
    EXPECT_TRUE(musicPlaying());
    EXPECT_EQ(currentMusicName, "bg/gmu_002.mp3");
    EXPECT_EQ(musicPlayer()->path(), fullPath("bg/gmu_002.mp3"));
}

TEST_F(GameSoundTest, WithTheMusicSwitchOffNoTrackStartsAndTheNameStays)
{
    writeSounds({"bg/gmu_001.mp3", "bg/gmu_002.mp3"}, audiotest::kRate);
    playBackgroundMusic("bg/gmu_001.mp3", true);
    stopBackgroundMusic();
    EXPECT_EQ(currentMusicName, "");
    // Nothing plays: the name is kept.
    currentMusicName = "bg/gmu_001.mp3";
    stopBackgroundMusic();
    EXPECT_EQ(currentMusicName, "bg/gmu_001.mp3");

    // A different track is asked for here, so it is the switch, and not the rule about the current
    // track, that keeps the call from starting anything.
    musicSwitch = 0;
    playBackgroundMusic("bg/gmu_002.mp3", true);
    EXPECT_FALSE(musicPlaying());
    EXPECT_EQ(currentMusicName, "bg/gmu_001.mp3");
}

TEST_F(GameSoundTest, AnEffectStopsEveryOtherEffect)
{
    writeSounds({"sound_008.mp3", "sound_013.mp3"});
    // Looped, because the 0.1 s sound would otherwise run out by itself and AL_STOPPED would not
    // prove that the next effect stopped it.
    unsigned int looping = playSoundEffect("sound_008.mp3", true);
    ASSERT_TRUE(alIsSource(looping));
    EXPECT_EQ(audiotest::sourceState(looping), AL_PLAYING);
    unsigned int next = playSoundEffect("sound_013.mp3", true);
    EXPECT_EQ(audiotest::sourceState(looping), AL_STOPPED);
    EXPECT_EQ(audiotest::sourceState(next), AL_PLAYING);

    // A call that plays nothing returns 0 and must also leave the running effect alone: next still
    // plays after both the empty name and the switched-off call.
    EXPECT_EQ(playSoundEffect("", false), 0u);
    soundEffectSwitch = 0;
    EXPECT_EQ(playSoundEffect("sound_008.mp3", false), 0u);
    EXPECT_EQ(audiotest::sourceState(next), AL_PLAYING);

    stopSoundEffect(next);
    EXPECT_EQ(audiotest::sourceState(next), AL_STOPPED);
}

TEST_F(GameSoundTest, FromBattleToCityTheBattleSetGoesAndTheCitySetComes)
{
    const std::vector<std::string>& battle = sceneSoundEffects(6);
    const std::vector<std::string>& city = sceneSoundEffects(4);
    // Fixing the set sizes makes the counts below mean whole sets: 24 of 24 and 11 of 11.
    ASSERT_EQ(battle.size(), 24u);
    ASSERT_EQ(city.size(), 11u);
    writeSounds(battle);
    writeSounds(city);
    writeSounds({"bg/gmu_001.mp3", "bg/gmu_003.mp3"});

    // Both kinds are set before the call, which unloads by the previous one and loads by the
    // current one. From 2 to 6 nothing has to go, as the set of kind 2 is empty; from 6 to 4 the
    // 24 battle sounds go and the 11 city sounds come. The counts can only hold if the two sets
    // share no sound.
    previousKind = 2;
    currentKind = 6;
    switchSceneSounds("bg/gmu_003.mp3", true);
    EXPECT_EQ(loadedCount(battle), 24);
    EXPECT_EQ(loadedCount(city), 0);
    EXPECT_EQ(currentMusicName, "bg/gmu_003.mp3");

    previousKind = 6;
    currentKind = 4;
    switchSceneSounds("bg/gmu_001.mp3", true);
    EXPECT_EQ(loadedCount(battle), 0);
    EXPECT_EQ(loadedCount(city), 11);
    EXPECT_EQ(currentMusicName, "bg/gmu_001.mp3");
    EXPECT_TRUE(musicPlaying());
}

TEST_F(GameSoundTest, FromLoginToThePlayerLoadNoEffectSetChanges)
{
    writeSounds({"sound_008.mp3"});
    // This sound belongs to neither the battle nor the city set, as both count zero below while it
    // is loaded. It would vanish if a switch between two empty sets cleared every buffer.
    preloadSoundEffect("sound_008.mp3");
    EXPECT_TRUE(sceneSoundEffects(1).empty());
    EXPECT_TRUE(sceneSoundEffects(2).empty());
    previousKind = 1;
    currentKind = 2;
    switchSceneSounds("bg/gmu_002.mp3", true);
    EXPECT_TRUE(isLoaded("sound_008.mp3"));
    EXPECT_EQ(loadedCount(sceneSoundEffects(6)) + loadedCount(sceneSoundEffects(4)), 0);
    unloadSoundEffect("sound_008.mp3");
    EXPECT_FALSE(isLoaded("sound_008.mp3"));
}

TEST_F(GameSoundTest, GuideVoicesLoadAndUnloadTogether)
{
    std::vector<std::string> voices;
    for (int number = 0; number <= 29; ++number) {
        // Numbers are padded to two digits, such as guide_sound_07. The thirty voices 00 to 29 and
        // the extra 99 make the 31 counted below.
        voices.push_back(std::string("guide/guide_sound_") + (number < 10 ? "0" : "") + std::to_string(number));
    }
    voices.push_back("guide/guide_sound_99");
    // Names without an extension are read as stored linear PCM.
    const std::string wav = audiotest::wavBytes(audiotest::tone(441, 1), 1);
    for (const std::string& voice : voices) {
        sandbox.write("bundle/res/sound/" + voice, wav);
    }
    preloadGuideVoices();
    EXPECT_EQ(loadedCount(voices), 31);
    unloadGuideVoices();
    EXPECT_EQ(loadedCount(voices), 0);
}

TEST_F(GameSoundTest, WithoutSceneKindsNoSetIsTouched)
{
    setSceneKindSource(nullptr, nullptr);
    // The files exist, so a count of zero comes from the missing scene kinds and not from missing
    // sounds.
    writeSounds(sceneSoundEffects(6));
    preloadSceneSoundEffects();
    EXPECT_EQ(loadedCount(sceneSoundEffects(6)), 0);
}

}  // namespace
