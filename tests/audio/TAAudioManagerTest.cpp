/*
 * Checks the shared audio manager: how its mode picks the session category, how the music channel
 * loads, plays, pauses and mutes, and how interruptions and application notifications suspend
 * sound and bring it back. The fixture writes wave files into a sandbox. The tests play the part
 * of the system through the shared session, which lets them claim other audio, begin and end
 * interruptions or make activations fail. The manager comes into being at the first sharedManager
 * call, so whatever should shape its creation has to be set up before that.
 */
#include "engine/platform/audio/TAAudioManager.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <gtest/gtest.h>

#include "engine/core/TDNotificationCenter.h"
#include "engine/platform/audio/PlatformAudioEngine.h"
#include "engine/platform/audio/TASoundEngine.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PooledTest.h"

using tide::TDObject;
using tide::test::FileSandbox;
using tide::test::LogCapture;

namespace {

// Counts calls from the notification centre and from the music's completion callback, which need
// different method signatures. The counter lives in the test, so it can still be read after the
// listener has been destroyed.
class Listener : public TDObject {
public:
    void onFinished() { ++(*calls); }
    void onNotification(TDObject* /*object*/) { ++(*calls); }
    int* calls;
    explicit Listener(int* counter) : calls(counter) {}
};

class TAAudioManagerTest : public tide::test::PooledTest {
protected:
    std::string writeTone(const std::string& name, int frames)
    {
        return sandbox.write(name, audiotest::wavBytes(audiotest::tone(frames, 1), 1));
    }
    TAAudioSession* session() { return TAAudioSession::sharedSession(); }
    TAAudioManager* manager() { return TAAudioManager::sharedManager(); }

    FileSandbox sandbox;
};

TEST_F(TAAudioManagerTest, ModeChoosesTheCategoryAndWhetherMusicPlays)
{
    struct Case {
        int mode;
        bool otherAudio;
        const char* category;
        bool music;
    };
    // Only TAModeMusicIfNoOtherAudio looks at other audio here: with it the category is Ambient
    // and music stays off. The mode 9, which has no name, is expected to act the same way. Music
    // mode and media playback play in spite of other audio.
    for (const Case& c :
         {Case{TAModeEffectsOnly, false, "Ambient", false}, Case{TAModeEffectsPlusMusic, true, "SoloAmbient", true},
          Case{TAModeMusicIfNoOtherAudio, false, "SoloAmbient", true},
          Case{TAModeMusicIfNoOtherAudio, true, "Ambient", false}, Case{TAModeMediaPlayback, true, "Playback", true},
          Case{TAModePlayAndRecord, false, "PlayAndRecord", true}, Case{9, true, "Ambient", false},
          Case{9, false, "SoloAmbient", true}}) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.otherAudio ? " with other audio" : ""));
        session()->setOtherAudioPlaying(c.otherAudio);
        manager()->setMode(c.mode);
        // The rows share one manager, so each result has to follow from the row's own mode and
        // flag. The session is compared too, since the manager's choice must be passed on to it.
        EXPECT_EQ(manager()->audioSessionCategory(), c.category);
        EXPECT_EQ(session()->category(), c.category);
        EXPECT_EQ(manager()->willPlayBackgroundMusic(), c.music);
    }
}

TEST_F(TAAudioManagerTest, SharedManagerIsMadeOnceInTheConfiguredMode)
{
    int made = 0;
    Listener listener(&made);
    // Registered before the manager exists, because the notification is posted when it is made and
    // would otherwise be missed.
    tide::TDNotificationCenter::sharedNotificationCenter()->addObserver(
        &listener, callfuncO_selector(Listener::onNotification), kTAN_AudioManagerInitialised, nullptr);
    // Asking for the state must not create the manager; if it did, the mode set next would come
    // too late.
    EXPECT_EQ(TAAudioManager::sharedManagerState(), TAManagerUninitialised);
    TAAudioManager::configure(TAModeEffectsOnly);
    TAAudioManager* shared = manager();
    EXPECT_EQ(manager(), shared);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(shared->mode(), TAModeEffectsOnly);
    EXPECT_EQ(TAAudioManager::sharedManagerState(), TAManagerInitialised);
    EXPECT_TRUE(shared->soundEngine()->functioning());
    EXPECT_TRUE(shared->backgroundMusic()->backgroundMusic());
    EXPECT_FALSE(shared->audioSourceForChannel(1)->backgroundMusic());
    // Only channels 0 and 1 are expected to exist here, so a request for a further one gives null.
    EXPECT_EQ(shared->audioSourceForChannel(2), nullptr);
    // The listener is on the stack, so the centre must forget it before it goes out of scope.
    tide::TDNotificationCenter::sharedNotificationCenter()->removeObserver(&listener, kTAN_AudioManagerInitialised);
}

TEST_F(TAAudioManagerTest, WithOtherAudioPlayingTheMusicLoadsButDoesNotPlay)
{
    std::string path = writeTone("music.wav", audiotest::kRate);
    session()->setOtherAudioPlaying(true);
    manager()->playBackgroundMusic(path, true);
    // Only playing is held back: the player is loaded and has its endless loop count, -1, ready
    // for later.
    EXPECT_NE(manager()->backgroundMusic()->audioSourcePlayer(), nullptr);
    EXPECT_EQ(manager()->backgroundMusic()->numberOfLoops(), -1);
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
}

TEST_F(TAAudioManagerTest, PlayingTheSameMusicAgainRestartsTheLoadedPlayer)
{
    std::string path = writeTone("music.wav", audiotest::kRate);
    int changes = 0;
    // Counts how often the channel takes a new file. Playing the loaded path again must not raise
    // the count, while the other file brings it to 2.
    struct FileWatcher : TDObject, TALongAudioSourceDelegate {
        void cdAudioSourceFileDidChange(TALongAudioSource* /*source*/) override { ++*changes; }
        int* changes = nullptr;
    } watcher;
    watcher.changes = &changes;
    manager()->backgroundMusic()->setDelegate(&watcher);

    manager()->playBackgroundMusic(path, false);
    TAAudioPlayer* player = manager()->backgroundMusic()->audioSourcePlayer();
    ASSERT_NE(player, nullptr);
    manager()->playBackgroundMusic(path, true);
    EXPECT_EQ(manager()->backgroundMusic()->audioSourcePlayer(), player);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());
    // The first call asked for no looping, so the kept player must have taken over the new loop
    // count.
    EXPECT_EQ(player->numberOfLoops(), -1);

    std::string other = writeTone("other.wav", audiotest::kRate);
    manager()->playBackgroundMusic(other, true);
    // A new player could lie at the old one's address, so the path and the change count show the
    // exchange instead of a pointer comparison.
    EXPECT_NE(manager()->backgroundMusic()->audioSourcePlayer(), nullptr);
    EXPECT_EQ(manager()->backgroundMusic()->audioSourceFilePath(), other);
    EXPECT_EQ(changes, 2);
}

TEST_F(TAAudioManagerTest, OnlyPausedMusicResumes)
{
    std::string path = writeTone("music.wav", audiotest::kRate);
    manager()->playBackgroundMusic(path, true);
    // Stopping does not leave the channel paused, which is why the following resume does nothing.
    // The second half repeats this with a pause, and there the resume works.
    manager()->stopBackgroundMusic();
    manager()->resumeBackgroundMusic();
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());

    manager()->playBackgroundMusic(path, true);
    manager()->pauseBackgroundMusic();
    EXPECT_TRUE(manager()->backgroundMusic()->paused());
    manager()->resumeBackgroundMusic();
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());

    // Muted, nothing resumes.
    manager()->pauseBackgroundMusic();
    manager()->setMute(true);
    manager()->resumeBackgroundMusic();
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
}

TEST_F(TAAudioManagerTest, MutingSilencesMusicAndEffectsWhileTheyRun)
{
    std::string path = writeTone("music.wav", audiotest::kRate);
    manager()->playBackgroundMusic(path, true);
    manager()->backgroundMusic()->setVolume(0.7f);
    manager()->setMute(true);
    TAAudioPlayer* player = manager()->backgroundMusic()->audioSourcePlayer();
    // Muting only takes the player's volume to zero; the music runs on underneath and keeps its
    // place.
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());
    EXPECT_FLOAT_EQ(player->volume(), 0.0f);
    EXPECT_TRUE(manager()->soundEngine()->mute());
    EXPECT_TRUE(manager()->audioSourceForChannel(1)->mute());
    // A volume set while muted waits for unmuting.
    manager()->backgroundMusic()->setVolume(0.5f);
    EXPECT_FLOAT_EQ(player->volume(), 0.0f);
    manager()->setMute(false);
    // The last volume set counts, 0.5, and not the 0.7 from before muting.
    EXPECT_FLOAT_EQ(player->volume(), 0.5f);

    // Unlike muting, disabling ends playback, and a later play call on the channel has no effect.
    manager()->setEnabled(false);
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
    EXPECT_FALSE(manager()->soundEngine()->enabled());
    manager()->backgroundMusic()->play();
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
}

TEST_F(TAAudioManagerTest, MusicThatCannotBeOpenedLeavesTheChannelSilent)
{
    LogCapture log;
    manager()->playBackgroundMusic(sandbox.root() + "missing.mp3", true);
    EXPECT_TRUE(log.contains("missing.mp3 cannot be opened")) << log.text();
    EXPECT_EQ(manager()->backgroundMusic()->audioSourcePlayer(), nullptr);
    EXPECT_EQ(manager()->backgroundMusic()->state(), 1);
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
    // The channel has no player at this point, so both calls must cope with that and start
    // nothing.
    manager()->rewindBackgroundMusic();
    manager()->resumeBackgroundMusic();
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
}

TEST_F(TAAudioManagerTest, AnInterruptionPausesAudioAndItsEndBringsItBack)
{
    std::string path = writeTone("music.wav", audiotest::kRate);
    manager()->playBackgroundMusic(path, true);
    // The session is made active first, so that the change to inactive below is the work of the
    // interruption.
    ASSERT_TRUE(manager()->audioSessionSetActive(true));

    session()->beginInterruption();
    EXPECT_TRUE(manager()->interrupted());
    EXPECT_FALSE(session()->isActive());
    // The interruption takes the OpenAL context away from the engine without destroying it:
    // afterwards the engine's own context is current again.
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());

    session()->endInterruption();
    EXPECT_FALSE(manager()->interrupted());
    EXPECT_TRUE(session()->isActive());
    EXPECT_EQ(alcGetCurrentContext(), manager()->soundEngine()->openALContext());
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());
}

TEST_F(TAAudioManagerTest, AfterAnInterruptionMusicStaysOffWhenTheModeLetsNonePlay)
{
    std::string path = writeTone("music.wav", audiotest::kRate);
    TALongAudioSource* music = manager()->backgroundMusic();
    // Played on the channel directly, so that the music is running before the mode changes in the
    // middle of the interruption. The mode in force at the end decides whether it comes back.
    music->load(path);
    music->play();
    session()->beginInterruption();
    manager()->setMode(TAModeEffectsOnly);
    session()->endInterruption();
    EXPECT_FALSE(music->isPlaying());
}

TEST_F(TAAudioManagerTest, ReactivationIsRetriedHalfASecondApartTenTimesAtMost)
{
    // Creates the manager before the first interruption, so that it is there to answer it.
    manager();
    double slept = 0.0;
    // Adds up the waits instead of really waiting, which keeps the test quick and the sum exact.
    session()->setSleeper([&slept](double seconds) { slept += seconds; });
    struct Case {
        int failures;
        double slept;
        bool active;
    };
    // There is one attempt at once and up to ten more, each after 0.5 s. Two failures cost 2 * 0.5
    // = 1 s; ten cost 5 s and the last attempt succeeds; with eleven that one fails too, and the
    // session stays inactive after the same 5 s.
    for (const Case& c : {Case{0, 0.0, true}, Case{2, 1.0, true}, Case{10, 5.0, true}, Case{11, 5.0, false}}) {
        SCOPED_TRACE(c.failures);
        slept = 0.0;
        session()->beginInterruption();
        session()->failNextActivations(c.failures);
        session()->endInterruption();
        EXPECT_DOUBLE_EQ(slept, c.slept);
        EXPECT_EQ(session()->isActive(), c.active);
        // OpenAL comes back either way.
        EXPECT_EQ(alcGetCurrentContext(), manager()->soundEngine()->openALContext());
        // Failures that were not used up would otherwise count against later activations.
        session()->failNextActivations(0);
    }
}

TEST_F(TAAudioManagerTest, AnEffectPlayedDuringAnInterruptionRestoresOpenAL)
{
    std::string path = writeTone("effect.wav", 4410);
    AudioEngine* audio = AudioEngine::sharedEngine();
    // Loaded while OpenAL still has its context, so the first play below fails for want of the
    // context and not of the sound.
    audio->preloadEffect(path);
    session()->beginInterruption();
    EXPECT_EQ(audio->playEffect(path, false), TASoundIdNoSource);
    // The failed play told the manager, which took the context back.
    EXPECT_FALSE(manager()->interrupted());
    EXPECT_NE(alcGetCurrentContext(), nullptr);
    // The second attempt succeeds although endInterruption was never called.
    EXPECT_NE(audio->playEffect(path, false), TASoundIdNoSource);
}

TEST_F(TAAudioManagerTest, TheCompletionListenerHearsTheEndOfTheMusicUnlessItIsGone)
{
    // 2205 frames last 0.05 s, so the music soon ends by itself.
    std::string path = writeTone("short.wav", 2205);
    int calls = 0;
    auto* listener = new Listener(&calls);
    manager()->setBackgroundMusicCompletionListener(listener, callfunc_selector(Listener::onFinished));
    manager()->playBackgroundMusic(path, false);
    // Playback takes real time, so the test polls for the end instead of expecting it right after
    // the call.
    ASSERT_TRUE(audiotest::pollUntil([&calls] { return calls > 0; }));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());

    // Gone before the end: never called.
    listener->release();
    manager()->playBackgroundMusic(path, false);
    // The end is seen through the playing state this time, since there is no longer a listener to
    // report it.
    ASSERT_TRUE(audiotest::pollUntil([this] { return !manager()->isBackgroundMusicPlaying(); }));
    EXPECT_EQ(calls, 1);
}

TEST_F(TAAudioManagerTest, ResignPausePausesPlayingChannelsAndResumesThem)
{
    std::string path = writeTone("music.wav", audiotest::kRate);
    manager()->setResignBehavior(TAResignPause, true);
    manager()->playBackgroundMusic(path, true);
    auto* center = tide::TDNotificationCenter::sharedNotificationCenter();

    center->postNotification(kTAN_ApplicationWillResignActive);
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
    EXPECT_TRUE(manager()->backgroundMusic()->systemPaused());
    // Only a channel that was playing is marked as paused by the system. Channel 1 was idle, so
    // becoming active again must not start it.
    EXPECT_FALSE(manager()->audioSourceForChannel(1)->systemPaused());
    // While the application is inactive the category falls back to Ambient, and the mode's own
    // category returns with the music.
    EXPECT_EQ(session()->category(), "Ambient");

    center->postNotification(kTAN_ApplicationDidBecomeActive);
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());
    EXPECT_FALSE(manager()->backgroundMusic()->systemPaused());
    EXPECT_EQ(session()->category(), "SoloAmbient");

    // Stops instead of pausing, and the false asks for no resumption, so the music stays off once
    // the application is active again.
    manager()->setResignBehavior(TAResignStop, false);
    center->postNotification(kTAN_ApplicationWillResignActive);
    center->postNotification(kTAN_ApplicationDidBecomeActive);
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());

    // Started anew, because termination has to be seen stopping music that is really playing.
    manager()->playBackgroundMusic(path, true);
    center->postNotification(kTAN_ApplicationWillTerminate);
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
}

TEST_F(TAAudioManagerTest, WithoutAutomaticHandlingTheManagerIgnoresTheApplication)
{
    std::string path = writeTone("music.wav", audiotest::kRate);
    manager()->playBackgroundMusic(path, true);
    // This is the notification that pauses the music in the test above; here setResignBehavior was
    // never called, so it changes nothing.
    tide::TDNotificationCenter::sharedNotificationCenter()->postNotification(kTAN_ApplicationWillResignActive);
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());
}

TEST_F(TAAudioManagerTest, DeviceIsMutedWithoutAnOutputRoute)
{
    EXPECT_FALSE(manager()->isDeviceMuted());
    // The manager already exists when the route changes, so its answer has to follow the session
    // and cannot be fixed at creation.
    session()->setAudioRoute("");
    EXPECT_TRUE(manager()->isDeviceMuted());
}

}  // namespace
