/*
 * Plays short WAV tones written to a sandbox and watches how a player loops, ends, restarts,
 * pauses and reports to its delegate. The fixture makes the sound engine before each test, because
 * the players need its OpenAL context. A test writes a tone, creates a player from its path,
 * attaches a recorder as delegate and polls until the finish call is counted. The lifetime tests
 * release player, delegate or engine early, so the order of the releases is part of what they
 * check.
 */
#include "engine/platform/audio/TAAudioPlayer.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/platform/audio/TAAudioManager.h"
#include "engine/platform/audio/TASoundEngine.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PooledTest.h"

using tide::TDObject;
using tide::test::FileSandbox;
using tide::test::LogCapture;

namespace {

// The two flags start true and are and-ed with each call, so one bad call leaves them false for
// good. They also stay true when no call came, which is why tests look at the count first.
class Recorder : public TDObject, public TAAudioPlayerDelegate {
public:
    void audioPlayerDidFinishPlaying(TAAudioPlayer* /*player*/, bool successfully) override
    {
        ++finished;
        allSuccessful = allSuccessful && successfully;
        onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
    }
    int finished = 0;
    bool allSuccessful = true;
    bool onMainThread = true;
    // Taken when the recorder is constructed, so the recorder has to be made on the thread the
    // callback is expected on.
    std::thread::id mainThread = std::this_thread::get_id();
};

class TAAudioPlayerTest : public tide::test::PooledTest {
protected:
    void SetUp() override
    {
        PooledTest::SetUp();
        // The players play in the engine's OpenAL context.
        engine = new TASoundEngine();
    }
    void TearDown() override
    {
        PooledTest::TearDown();
        // Some tests release the engine themselves, so this call has to cope with an engine that
        // is already gone.
        tide::safeRelease(engine);
    }
    std::string writeTone(const std::string& name, int frames)
    {
        return sandbox.write(name, audiotest::wavBytes(audiotest::tone(frames, 1), 1));
    }

    FileSandbox sandbox;
    TASoundEngine* engine = nullptr;
};

TEST_F(TAAudioPlayerTest, LoopsPlayTheSoundOnceMoreEachAndEndOnTheMainThread)
{
    // A tenth of a second of sound, long enough to measure and short enough to play three times.
    const int frames = audiotest::kRate / 10;
    TAAudioPlayer* player = TAAudioPlayer::createWithContentsOfFile(writeTone("tone.wav", frames));
    ASSERT_NE(player, nullptr);
    auto* recorder = new Recorder();
    player->setDelegate(recorder);
    // Loops count the repeats after the first pass: 2 loops give 3 passes, and still a single
    // finish call.
    player->setNumberOfLoops(2);
    ASSERT_TRUE(player->play());
    ASSERT_TRUE(audiotest::pollUntil([recorder] { return recorder->finished > 0; }));
    EXPECT_EQ(recorder->finished, 1);
    EXPECT_TRUE(recorder->allSuccessful);
    EXPECT_TRUE(recorder->onMainThread);
    EXPECT_FALSE(player->isPlaying());
    player->release();
    recorder->release();
    // The engine goes before the output is read, so the recording is looked at only after playback
    // is over.
    tide::safeRelease(engine);

    std::vector<int16_t> played = audiotest::readWaveOutput();
    // With 4410 frames a pass, the sounding part should be 13230 frames, give or take 132 (one
    // percent). A missing pass, or an extra one, would be off by 4410.
    EXPECT_NEAR(audiotest::soundingSpan(played), 3 * frames, 3 * frames / 100);
}

TEST_F(TAAudioPlayerTest, AfterItsEndThePlayerStartsAgainFromTheBeginning)
{
    TAAudioPlayer* player = TAAudioPlayer::createWithContentsOfFile(writeTone("tone.wav", 2205));
    ASSERT_NE(player, nullptr);
    auto* recorder = new Recorder();
    player->setDelegate(recorder);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(player->play());
        // The count must equal the round exactly. A pass that reported twice would step over the
        // value and the poll would run out.
        ASSERT_TRUE(audiotest::pollUntil([recorder, round] { return recorder->finished == round; }));
    }
    player->release();
    recorder->release();
}

TEST_F(TAAudioPlayerTest, LoopingForEverOutlastsTheSound)
{
    TAAudioPlayer* player = TAAudioPlayer::createWithContentsOfFile(writeTone("tone.wav", 2205));
    ASSERT_NE(player, nullptr);
    player->setNumberOfLoops(-1);
    // The sound lasts 0.05 seconds. The poll that follows has a condition that is never true, so
    // it serves as a plain wait of half a second.
    player->play();
    // Ten lengths of the sound.
    audiotest::pollUntil([] { return false; }, 0.5);
    EXPECT_TRUE(player->isPlaying());
    player->pause();
    EXPECT_FALSE(player->isPlaying());
    player->release();
}

TEST_F(TAAudioPlayerTest, WhicheverGoesFirstNoLateCallReachesIt)
{
    for (bool playerFirst : {true, false}) {
        SCOPED_TRACE(playerFirst ? "player destroyed first" : "delegate destroyed first");
        auto* recorder = new Recorder();
        TAAudioPlayer* player = TAAudioPlayer::createWithContentsOfFile(writeTone("tone.wav", 2205));
        ASSERT_NE(player, nullptr);
        player->setDelegate(recorder);
        player->play();
        if (playerFirst) {
            player->release();
            // Six lengths of the sound, so a finish call left over from the released player would
            // have had time to arrive and be counted.
            audiotest::pollUntil([] { return false; }, 0.3);
            EXPECT_EQ(recorder->finished, 0);
            recorder->release();
        } else {
            // The sanitizer would catch a call into the dead delegate.
            recorder->release();
            // The player has to reach its end by itself with nobody left to tell; only then is it
            // released.
            ASSERT_TRUE(audiotest::pollUntil([player] { return !player->isPlaying(); }));
            player->release();
        }
    }
}

TEST_F(TAAudioPlayerTest, FilesThatCannotPlayGiveNoPlayer)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* log;
    };
    for (const Case& c : {Case{"six.wav", audiotest::wavBytes(audiotest::tone(100, 6), 6), "6 channels"},
                          Case{"junk.mp3", std::string(2000, 'j'), "no MPEG audio"}}) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case, so a line logged for the first file cannot satisfy the
        // check for the second.
        LogCapture log;
        EXPECT_EQ(TAAudioPlayer::createWithContentsOfFile(sandbox.write(c.name, c.bytes)), nullptr);
        EXPECT_TRUE(log.contains(c.log)) << log.text();
    }
    // Written while the engine still exists and valid in itself, which leaves the missing engine
    // as the reason for getting no player.
    std::string good = writeTone("tone.wav", 100);
    tide::safeRelease(engine);
    LogCapture log;
    EXPECT_EQ(TAAudioPlayer::createWithContentsOfFile(good), nullptr);
    EXPECT_TRUE(log.contains("OpenAL is not up")) << log.text();
}

}  // namespace
