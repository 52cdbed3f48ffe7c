/*
 * Drives the sound engine through real OpenAL calls and checks its sources, buffers, groups, gains
 * and failure results. Each fixture test gets a fresh engine; it loads tones into numbered
 * buffers, plays them on sources handed out in turn within a group, and then asks OpenAL itself
 * for the state of those sources. Sounds loop in most tests so that a source stays busy until
 * something stops it. Two sentinels stand for plays that give no source: one for sounds that are
 * silenced or not loaded, one for groups with nothing to offer. The last test runs in a child
 * process without an audio device.
 */
#include "engine/platform/audio/TASoundEngine.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/TDArray.h"
#include "engine/core/TDNotificationCenter.h"
#include "engine/core/TDPoolManager.h"
#include "engine/core/TDString.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PooledTest.h"

using tide::TDObject;
using tide::test::LogCapture;

namespace {

// One engine per test, brought up and torn down with it.
class TASoundEngineTest : public tide::test::PooledTest {
protected:
    void SetUp() override
    {
        PooledTest::SetUp();
        engine = new TASoundEngine();
        // A fatal failure here makes the test framework skip the test body, so the tests can take
        // a working engine for granted.
        ASSERT_TRUE(engine->functioning());
    }
    void TearDown() override
    {
        // The base class is torn down first, so anything it releases still finds the engine alive.
        PooledTest::TearDown();
        tide::safeRelease(engine);
    }

    // One second of 16-bit mono tone into the sound id.
    void loadTone(int soundId, int frames = audiotest::kRate)
    {
        // Mono 16-bit samples take 2 bytes each, so one second is 44100 samples and 88200 bytes. A
        // fatal assertion in this helper leaves the helper only; the calling test runs on.
        std::vector<int16_t> samples = audiotest::tone(frames, 1);
        ASSERT_TRUE(engine->loadBufferFromData(soundId, samples.data(), AL_FORMAT_MONO16,
                                               static_cast<int>(samples.size() * 2), audiotest::kRate));
    }

    unsigned int playLooping(int soundId, int group = 0)
    {
        // Looping keeps the source playing however long the test takes, so its state changes only
        // through the engine.
        return engine->playSound(soundId, group, 1.0f, 0.0f, 1.0f, true);
    }

    TASoundEngine* engine = nullptr;
};

// Counts notifications, so a test can tell one post from none or from several.
class NotificationCounter : public TDObject {
public:
    void onNotification(TDObject* /*object*/) { ++count; }
    int count = 0;
};

TEST_F(TASoundEngineTest, StartsWithEverySourceInOneGroup)
{
    EXPECT_EQ(engine->sourceTotal(), 32);
    EXPECT_EQ(engine->sourceGroupTotal(), 1u);
    EXPECT_EQ(engine->bufferTotal(), 64);
    EXPECT_TRUE(engine->getGainWorks());
    EXPECT_FALSE(engine->mute());
    EXPECT_TRUE(engine->enabled());
    EXPECT_EQ(alcGetCurrentContext(), engine->openALContext());
}

TEST_F(TASoundEngineTest, BufferDurationFollowsItsFormat)
{
    struct Case {
        int format;
        int size;
        int rate;
        float seconds;
    };
    // Big enough for the largest case: one second of 16-bit stereo at 44100 Hz is 44100 * 4 =
    // 176400 bytes.
    std::vector<unsigned char> silence(176400);
    // Duration is size / (rate * bytes per frame). 44100 bytes of 16-bit mono at 22050 Hz last
    // 44100 / (22050 * 2) = 1 second, and 11025 bytes of 8-bit mono at the same rate last half a
    // second.
    for (const Case& c : {Case{AL_FORMAT_STEREO16, 176400, 44100, 1.0f}, Case{AL_FORMAT_MONO16, 44100, 22050, 1.0f},
                          Case{AL_FORMAT_STEREO8, 44100, 44100, 0.5f}, Case{AL_FORMAT_MONO8, 11025, 22050, 0.5f}}) {
        SCOPED_TRACE(c.format);
        // Each round loads into the same id, so this also shows that new data replaces the old
        // values.
        ASSERT_TRUE(engine->loadBufferFromData(3, silence.data(), c.format, c.size, c.rate));
        EXPECT_TRUE(engine->validateBufferId(3));
        EXPECT_FLOAT_EQ(engine->bufferDurationInSeconds(3), c.seconds);
        EXPECT_EQ(engine->bufferSizeInBytes(3), c.size);
        EXPECT_EQ(engine->bufferFrequencyInHertz(3), c.rate);
    }
    ASSERT_TRUE(engine->unloadBuffer(3));
    // An id just unloaded, one never loaded, one below the table and the first one past its 64
    // entries. The answer is -1 in each case, so callers need not check the range first.
    for (int soundId : {3, 4, -1, 64}) {
        SCOPED_TRACE(soundId);
        EXPECT_FALSE(engine->validateBufferId(soundId));
        EXPECT_FLOAT_EQ(engine->bufferDurationInSeconds(soundId), -1.0f);
        EXPECT_EQ(engine->bufferSizeInBytes(soundId), -1);
        EXPECT_EQ(engine->bufferFrequencyInHertz(soundId), -1);
    }
}

TEST_F(TASoundEngineTest, LoadingPastTheTableGrowsItInSixteens)
{
    // Id 64 is the first past the table, and one step of 16 makes room: 80. Id 100 then needs two
    // steps, as 96 entries would end at id 95: 112.
    loadTone(64, 100);
    EXPECT_EQ(engine->bufferTotal(), 80);
    loadTone(100, 100);
    EXPECT_EQ(engine->bufferTotal(), 112);
    EXPECT_TRUE(engine->validateBufferId(100));
    // Growing the table makes room for ids but loads nothing into them.
    EXPECT_FALSE(engine->validateBufferId(99));

    LogCapture log;
    // An id of 1048576 is refused and not met by growth, and the table must keep its size.
    EXPECT_FALSE(engine->loadBufferFromData(1 << 20, "ab", AL_FORMAT_MONO16, 2, 44100));
    EXPECT_TRUE(log.contains("past the")) << log.text();
    EXPECT_EQ(engine->bufferTotal(), 112);
    // Null data marks the buffer failed.
    EXPECT_FALSE(engine->loadBufferFromData(5, nullptr, AL_FORMAT_MONO16, 2, 44100));
    EXPECT_FALSE(engine->validateBufferId(5));
}

TEST_F(TASoundEngineTest, The33rdPlayCutsOffTheSourceUsed32PlaysEarlier)
{
    loadTone(0);
    std::vector<unsigned int> names;
    for (int i = 0; i < 32; ++i) {
        names.push_back(playLooping(0));
    }
    // 32 plays must land on 32 different sources; a repeat would mean that a sound was cut off
    // while free sources were left.
    EXPECT_EQ(std::set<unsigned int>(names.begin(), names.end()).size(), 32u);
    for (unsigned int name : names) {
        EXPECT_EQ(audiotest::sourceState(name), AL_PLAYING);
    }
    // With every source busy the turn comes round to the one used longest ago, which is stopped
    // and reused.
    EXPECT_EQ(playLooping(0), names[0]);
    EXPECT_EQ(audiotest::sourceState(names[0]), AL_PLAYING);
}

TEST_F(TASoundEngineTest, NonInterruptibleGroupWithEverySourcePlayingHasNoneToGive)
{
    // The two groups together take up the 32 sources exactly, so the second is not short of any.
    const int sizes[] = {4, 28};
    engine->defineSourceGroups(sizes, 2);
    engine->setSourceGroupNonInterruptible(0, true);
    loadTone(0);
    std::vector<unsigned int> names;
    for (int i = 0; i < 4; ++i) {
        names.push_back(playLooping(0, 0));
    }
    // The same fifth play in an interruptible group would cut off a playing source; here it gives
    // the sentinel and leaves the four sounds alone.
    EXPECT_EQ(playLooping(0, 0), TASoundIdNoSource);
    // The search starts again where it stood: the first free source after it is taken.
    engine->stopSound(names[2]);
    // The other three still loop, so the stopped source is the only one the group can give.
    EXPECT_EQ(playLooping(0, 0), names[2]);
    // The other group is untouched.
    EXPECT_NE(playLooping(0, 1), TASoundIdNoSource);
}

TEST_F(TASoundEngineTest, HeldSourceIsSkippedUntilReleased)
{
    loadTone(0);
    // Held by this test alone: out of the autorelease pool at once.
    tide::TDPoolManager::sharedPoolManager()->push();
    TASoundSource* held = engine->soundSourceForSound(0, 0);
    ASSERT_NE(held, nullptr);
    // This has to come before the pop, which drops the pool's reference. Afterwards the test holds
    // the only one, and its release below really ends the hold.
    held->retain();
    tide::TDPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(held->soundId(), 0);
    EXPECT_FLOAT_EQ(held->gain(), 1.0f);
    EXPECT_FALSE(held->looping());
    const unsigned int heldName = held->sourceId();

    std::set<unsigned int> played;
    // 62 plays are two full rounds over the 31 sources that remain. Two rounds also show that the
    // held source is passed over again when its turn comes back.
    for (int i = 0; i < 62; ++i) {
        played.insert(playLooping(0));
    }
    EXPECT_EQ(played.size(), 31u);
    EXPECT_EQ(played.count(heldName), 0u);

    held->release();
    played.clear();
    // One full round over 32 sources is enough to reach the released one, wherever the turn
    // stands.
    for (int i = 0; i < 32; ++i) {
        played.insert(playLooping(0));
    }
    EXPECT_EQ(played.count(heldName), 1u);
}

TEST_F(TASoundEngineTest, SoundSourceSteersItsSource)
{
    loadTone(0);
    loadTone(1, 22050);
    TASoundSource* source = engine->soundSourceForSound(0, 0);
    ASSERT_NE(source, nullptr);
    // Set before the sound plays, to show that a source can be prepared first and started
    // afterwards.
    source->setPitch(1.5f);
    source->setPan(-0.5f);
    source->setLooping(true);
    EXPECT_FLOAT_EQ(source->pitch(), 1.5f);
    EXPECT_FLOAT_EQ(source->pan(), -0.5f);
    EXPECT_TRUE(source->looping());
    EXPECT_TRUE(source->play());
    EXPECT_TRUE(source->isPlaying());

    // Muting keeps the set gain for unmuting.
    source->setGain(0.6f);
    source->setMute(true);
    // A gain set while muted is stored but not heard. The source object therefore reports 0.4
    // while OpenAL still has 0, and unmuting brings up 0.4 and not the earlier 0.6.
    source->setGain(0.4f);
    EXPECT_FLOAT_EQ(source->gain(), 0.4f);
    float heard = -1.0f;
    alGetSourcef(source->sourceId(), AL_GAIN, &heard);
    EXPECT_FLOAT_EQ(heard, 0.0f);
    source->setMute(false);
    alGetSourcef(source->sourceId(), AL_GAIN, &heard);
    EXPECT_FLOAT_EQ(heard, 0.4f);

    // The tone of sound 1 has 22050 frames, so the reported duration of half a second shows that
    // the source really changed its buffer.
    source->setSoundId(1);
    EXPECT_EQ(source->soundId(), 1);
    EXPECT_FLOAT_EQ(source->durationInSeconds(), 0.5f);

    // Disabling stops what is playing and also refuses later plays, until it is enabled again.
    source->setEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(source->play());
}

TEST_F(TASoundEngineTest, UnloadingAPlayingBufferStopsItsSourceFirst)
{
    loadTone(0);
    loadTone(1);
    unsigned int first = playLooping(0);
    unsigned int other = playLooping(1);
    ASSERT_EQ(audiotest::sourceState(first), AL_PLAYING);
    // OpenAL refuses to delete a buffer that is still attached to a source, so the engine has to
    // stop and detach its user first. The source playing the other sound must not be touched.
    EXPECT_TRUE(engine->unloadBuffer(0));
    EXPECT_EQ(audiotest::sourceState(first), AL_STOPPED);
    EXPECT_EQ(audiotest::sourceState(other), AL_PLAYING);
    EXPECT_FALSE(engine->validateBufferId(0));
    EXPECT_EQ(playLooping(0), TASoundIdMuted);
}

TEST_F(TASoundEngineTest, PlaysThatCannotSoundGiveTheSentinels)
{
    loadTone(0);
    struct Case {
        const char* what;
        int soundId;
        int group;
        unsigned int expected;
    };
    // A sound that is not there counts as muted, while a group that is not there counts as having
    // no source. Only one of the two is wrong in each case, so the results do not depend on which
    // is checked first.
    for (const Case& c :
         {Case{"unloaded sound", 7, 0, TASoundIdMuted}, Case{"negative sound id", -1, 0, TASoundIdMuted},
          Case{"sound id past the table", 5000, 0, TASoundIdMuted}, Case{"group out of range", 0, 3, TASoundIdNoSource},
          Case{"negative group", 0, -1, TASoundIdNoSource}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(engine->playSound(c.soundId, c.group, 1.0f, 0.0f, 1.0f, false), c.expected);
    }

    engine->setSourceGroupEnabled(0, false);
    EXPECT_FALSE(engine->sourceGroupEnabled(0));
    EXPECT_EQ(playLooping(0), TASoundIdMuted);
    engine->setSourceGroupEnabled(0, true);
    EXPECT_TRUE(engine->sourceGroupEnabled(0));
    EXPECT_NE(playLooping(0), TASoundIdMuted);

    engine->setEnabled(false);
    EXPECT_EQ(playLooping(0), TASoundIdMuted);
    // Stopping a sentinel is harmless.
    engine->stopSound(TASoundIdMuted);
    // OpenAL keeps an error until it is asked for, so this would also show one raised by an
    // earlier call and not yet read.
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(TASoundEngineTest, DisablingAGroupStopsIt)
{
    loadTone(0);
    unsigned int name = playLooping(0);
    engine->setSourceGroupEnabled(0, false);
    EXPECT_EQ(audiotest::sourceState(name), AL_STOPPED);
}

TEST_F(TASoundEngineTest, GroupsAskingForMoreSourcesThanExistGetWhatRemains)
{
    LogCapture log;
    tide::TDArray* sizes = tide::TDArray::create();
    // The 32 sources go out in order: group 0 takes 30, the text entry gets 0 but still counts as
    // a group, and group 2 asks for 10 and gets the 2 that remain.
    sizes->addObject(tide::TDInteger::create(30));
    sizes->addObject(tide::TDString::create("ten"));  // not a number: no sources
    sizes->addObject(tide::TDInteger::create(10));
    engine->defineSourceGroups(sizes);
    EXPECT_TRUE(log.contains("source group 2 asks for 10 sources, 2 remain")) << log.text();
    EXPECT_EQ(engine->sourceGroupTotal(), 3u);

    loadTone(0);
    EXPECT_EQ(playLooping(0, 1), TASoundIdNoSource);
    unsigned int first = playLooping(0, 2);
    unsigned int second = playLooping(0, 2);
    EXPECT_NE(first, second);
    // Two sources in the group, so the third play is back at the first.
    EXPECT_EQ(playLooping(0, 2), first);
}

TEST_F(TASoundEngineTest, PauseAndResumeEveryEffect)
{
    loadTone(0);
    unsigned int a = playLooping(0);
    unsigned int b = playLooping(0);
    engine->pauseAllSounds();
    EXPECT_EQ(audiotest::sourceState(a), AL_PAUSED);
    // Stopped while paused, so resuming has a source it must leave alone.
    engine->stopSound(b);
    engine->resumeAllSounds();
    EXPECT_EQ(audiotest::sourceState(a), AL_PLAYING);
    // Only a paused source plays on.
    EXPECT_EQ(audiotest::sourceState(b), AL_STOPPED);
    engine->stopAllSounds();
    EXPECT_EQ(audiotest::sourceState(a), AL_STOPPED);
}

TEST_F(TASoundEngineTest, MasterGainSetWhileMutedIsAppliedOnUnmuting)
{
    // Reads the gain OpenAL applies to the listener, as opposed to the one the engine remembers.
    // The start value of -1 would show a read that did not happen.
    auto listenerGain = [] {
        float gain = -1.0f;
        alGetListenerf(AL_GAIN, &gain);
        return gain;
    };
    engine->setMasterGain(0.5f);
    EXPECT_FLOAT_EQ(listenerGain(), 0.5f);
    engine->setMute(true);
    EXPECT_FLOAT_EQ(listenerGain(), 0.0f);
    EXPECT_FLOAT_EQ(engine->masterGain(), 0.5f);
    // Only the remembered gain changes while muted. Applying it at once would make the muted
    // engine audible.
    engine->setMasterGain(0.8f);
    EXPECT_FLOAT_EQ(listenerGain(), 0.0f);
    engine->setMute(false);
    EXPECT_FLOAT_EQ(listenerGain(), 0.8f);
    EXPECT_FLOAT_EQ(engine->masterGain(), 0.8f);
}

TEST_F(TASoundEngineTest, PlayWithoutACurrentContextPostsBadContext)
{
    loadTone(0);
    NotificationCounter counter;
    // The counter lives on the stack, so it has to be removed from the shared center before the
    // test returns.
    tide::TDNotificationCenter::sharedNotificationCenter()->addObserver(
        &counter, callfuncO_selector(NotificationCounter::onNotification), kTAN_BadAlContext, nullptr);
    alcMakeContextCurrent(nullptr);
    EXPECT_EQ(playLooping(0), TASoundIdNoSource);
    EXPECT_EQ(counter.count, 1);
    tide::TDNotificationCenter::sharedNotificationCenter()->removeObserver(&counter, kTAN_BadAlContext);
    // The context is made current again so that the teardown can release the engine's sources and
    // buffers in it.
    alcMakeContextCurrent(engine->openALContext());
}

TEST_F(TASoundEngineTest, SoundSourceOutlivingItsEngineDoesNothing)
{
    loadTone(0);
    TASoundSource* source = engine->soundSourceForSound(0, 0);
    ASSERT_NE(source, nullptr);
    source->retain();
    // The source is retained and outlives the engine. Its methods must notice that the engine is
    // gone and give their fallback values without reaching into it.
    tide::safeRelease(engine);
    EXPECT_FALSE(source->play());
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->durationInSeconds(), -1.0f);
    source->release();
}

TEST(TASoundEngineWithoutOpenALTest, EveryOperationFallsBackQuietly)
{
    // OpenAL reads its drivers once per process: the engine without a device is made in a
    // fresh one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The driver variable must be set before the child makes its engine. Expectations that fail in
    // a child do not reach the parent, so the checks are joined into one value and handed back as
    // the exit code, 0 for success.
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
            LogCapture log;
            auto* engine = new TASoundEngine();
            bool fallsBack = !engine->functioning() && log.contains("no audio device") &&
                             engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false) == TASoundIdMuted &&
                             !engine->loadBufferFromData(0, "ab", AL_FORMAT_MONO16, 2, 44100) &&
                             engine->soundSourceForSound(0, 0) == nullptr;
            engine->stopAllSounds();
            engine->release();
            exit(fallsBack ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
