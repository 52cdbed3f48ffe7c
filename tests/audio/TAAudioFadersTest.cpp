/*
 * Checks the curves that turn progress into a value, the modifiers that apply such a value to a
 * source, a music channel or the whole engine, and the groups that pass mute and enabled on to
 * their members. The fixture loads a one-second tone as sound 0 of the shared engine, and the
 * tests take their sources from it. No clock is involved: a test calls modify with a progress,
 * where 1 is the end, and reads the property back.
 */
#include "engine/platform/audio/TAAudioFaders.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/platform/audio/TAAudioManager.h"
#include "engine/platform/audio/TASoundEngine.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PooledTest.h"

using tide::test::LogCapture;

namespace {

TEST(TAFloatInterpolatorTest, CurvesMapProgressOntoTheRange)
{
    // A comparison with NaN is false, so a plain test for progress above 1 lets it through. It is
    // expected to give the end value, just as 1.5 does.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        int type;
        float start;
        float end;
        float t;
        float expected;
    };
    // The smooth rows fit t*t*(3 - 2t): 0.0625 * 2.5 = 0.15625. Falling, the exponential curve
    // gives 2^(-10t), or 0.03125 at one half; rising, it gives 2^(10(t - 1)) - 0.001, or 0.03025.
    // At progress 0 both must return the start value exactly, though the rising formula would come
    // out slightly below zero. The unknown type 7 gives 0, even outside the range 2 to 4.
    for (const Case& c :
         {Case{TAInterpolationLinear, 2.0f, 4.0f, 0.25f, 2.5f},
          Case{TAInterpolationSmooth, 0.0f, 1.0f, 0.25f, 0.15625f}, Case{TAInterpolationSmooth, 0.0f, 1.0f, 0.5f, 0.5f},
          Case{TAInterpolationExponential, 1.0f, 0.0f, 0.5f, 0.03125f},
          Case{TAInterpolationExponential, 0.0f, 1.0f, 0.5f, 0.03025f},
          Case{TAInterpolationExponential, 0.0f, 1.0f, 0.0f, 0.0f},
          Case{TAInterpolationExponential, 1.0f, 0.0f, 0.0f, 1.0f}, Case{TAInterpolationLinear, 2.0f, 4.0f, 1.0f, 4.0f},
          Case{TAInterpolationSmooth, 2.0f, 4.0f, 1.5f, 4.0f}, Case{TAInterpolationLinear, 2.0f, 4.0f, nan, 4.0f},
          Case{7, 2.0f, 4.0f, 0.5f, 0.0f}}) {
        SCOPED_TRACE(std::to_string(c.type) + " at " + std::to_string(c.t));
        TAFloatInterpolator interpolator(c.type, c.start, c.end);
        EXPECT_FLOAT_EQ(interpolator.interpolate(c.t), c.expected);
    }
}

class TAAudioFadersTest : public tide::test::PooledTest {
protected:
    void SetUp() override
    {
        PooledTest::SetUp();
        engine = TAAudioManager::sharedManager()->soundEngine();
        std::vector<int16_t> samples = audiotest::tone(audiotest::kRate, 1);
        // The size is in bytes: 44100 samples of two bytes make 88200.
        ASSERT_TRUE(engine->loadBufferFromData(0, samples.data(), AL_FORMAT_MONO16,
                                               static_cast<int>(samples.size() * 2), audiotest::kRate));
    }

    TASoundEngine* engine = nullptr;
};

TEST_F(TAAudioFadersTest, ModifiersStepTheirPropertyAlongTheCurveAndStopAtTheEnd)
{
    TASoundSource* source = engine->soundSourceForSound(0, 0);
    ASSERT_NE(source, nullptr);
    // Looped, so the source can only stop because a modifier stops it, not because the tone has
    // run out.
    source->setLooping(true);
    source->play();
    struct Setup {
        const char* what;
        TAPropertyModifier* modifier;
        float (*read)(TASoundSource*);
    };
    auto* fader = new TASoundSourceFader(source, TAInterpolationExponential, 1.0f, 0.0f);
    auto* panner = new TASoundSourcePanner(source, TAInterpolationLinear, -1.0f, 1.0f);
    auto* bender = new TASoundSourcePitchBender(source, TAInterpolationSmooth, 1.0f, 2.0f);
    for (const Setup& s : {Setup{"gain", fader, [](TASoundSource* x) { return x->gain(); }},
                           Setup{"pan", panner, [](TASoundSource* x) { return x->pan(); }},
                           Setup{"pitch", bender, [](TASoundSource* x) { return x->pitch(); }}}) {
        SCOPED_TRACE(s.what);
        // A second interpolator with the modifier's own settings supplies the expected values, so
        // this loop checks only that they reach the right property. The panner at 0.25, for
        // example, sets -1 + 0.25 * 2 = -0.5.
        TAFloatInterpolator curve(s.modifier->interpolationType(), s.modifier->startValue(), s.modifier->endValue());
        for (float t : {0.0f, 0.25f, 0.5f, 0.75f}) {
            s.modifier->modify(t);
            EXPECT_FLOAT_EQ(s.read(source), curve.interpolate(t)) << "at " << t;
        }
        // Reaching the end sets the end value but leaves the source playing, as stopping has to be
        // asked for.
        s.modifier->modify(1.0f);
        EXPECT_FLOAT_EQ(s.read(source), s.modifier->endValue());
        EXPECT_TRUE(source->isPlaying());
        s.modifier->release();
    }

    auto* last = new TASoundSourceFader(source, TAInterpolationLinear, 1.0f, 0.25f);
    last->setStopTargetWhenComplete(true);
    last->modify(1.0f);
    EXPECT_FLOAT_EQ(source->gain(), 0.25f);
    EXPECT_FALSE(source->isPlaying());
    last->release();
}

TEST_F(TAAudioFadersTest, MusicFaderPausesAndEngineFaderStopsEverything)
{
    tide::test::FileSandbox sandbox;
    TALongAudioSource* music = TAAudioManager::sharedManager()->audioSourceForChannel(1);
    music->load(sandbox.write("music.wav", audiotest::wavBytes(audiotest::tone(audiotest::kRate, 1), 1)));
    music->play();
    auto* musicFader = new TALongAudioSourceFader(music, TAInterpolationLinear, 1.0f, 0.0f);
    musicFader->modify(0.5f);
    EXPECT_FLOAT_EQ(music->volume(), 0.5f);
    // Set halfway through, the flag still counts for the step that completes the fade. A music
    // channel is then paused rather than stopped, so its position can be taken up again.
    musicFader->setStopTargetWhenComplete(true);
    musicFader->modify(1.0f);
    EXPECT_FLOAT_EQ(music->volume(), 0.0f);
    EXPECT_TRUE(music->paused());
    EXPECT_FALSE(music->isPlaying());
    musicFader->release();

    unsigned int effect = engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
    auto* engineFader = new TASoundEngineFader(engine, TAInterpolationLinear, 1.0f, 0.5f);
    engineFader->modify(0.5f);
    EXPECT_FLOAT_EQ(engine->masterGain(), 0.75f);
    engineFader->setStopTargetWhenComplete(true);
    // Progress beyond 1 counts as complete: the gain ends at 0.5, not further down, and the
    // looping effect stops with the engine.
    engineFader->modify(2.0f);
    EXPECT_FLOAT_EQ(engine->masterGain(), 0.5f);
    EXPECT_EQ(audiotest::sourceState(effect), AL_STOPPED);
    engineFader->release();
}

TEST_F(TAAudioFadersTest, AModifierRefusesATargetOfAnotherKind)
{
    TASoundSource* source = engine->soundSourceForSound(0, 0);
    auto* fader = new TASoundSourceFader(source, TAInterpolationLinear, 0.0f, 1.0f);
    LogCapture log;
    // The fader works on sound sources, so the engine is refused and the whole call has no effect.
    // The old range stays as well: the last step gives gain 1, not the 0.5 passed here.
    fader->init(engine, TAInterpolationLinear, 0.0f, 0.5f);
    EXPECT_TRUE(log.contains("is not of the kind")) << log.text();
    EXPECT_EQ(fader->target(), source);
    fader->modify(1.0f);
    EXPECT_FLOAT_EQ(source->gain(), 1.0f);
    fader->release();
}

TEST_F(TAAudioFadersTest, GroupMembersTakeTheGroupsSwitches)
{
    auto* group = new TAAudioInterruptTargetGroup();
    // Set while the group is still empty, so the member must take over the switch when it joins.
    group->setMute(true);
    TASoundSource* first = engine->soundSourceForSound(0, 0);
    group->addAudioInterruptTarget(first);
    EXPECT_TRUE(first->mute());

    TASoundSource* second = engine->soundSourceForSound(0, 0);
    group->addAudioInterruptTarget(second);
    group->setEnabled(false);
    group->setMute(false);
    EXPECT_FALSE(first->enabled());
    EXPECT_FALSE(second->mute());

    // A member that leaves keeps its last settings: first stays disabled while second follows the
    // group.
    group->removeAudioInterruptTarget(first);
    group->setEnabled(true);
    EXPECT_FALSE(first->enabled());
    EXPECT_TRUE(second->enabled());

    // Has the mute and enabled interface but does not derive from the engine's object class. The
    // touched flag shows whether the group passed any switch on to it.
    struct NotAnObject : TAAudioInterruptProtocol {
        bool mute() override { return false; }
        void setMute(bool) override { touched = true; }
        bool enabled() override { return true; }
        void setEnabled(bool) override { touched = true; }
        bool touched = false;
    } plain;
    LogCapture log;
    group->addAudioInterruptTarget(&plain);
    // A group is refused as its own member too.
    group->addAudioInterruptTarget(group);
    EXPECT_FALSE(plain.touched);
    EXPECT_TRUE(log.contains("only other engine objects")) << log.text();
    group->release();
}

}  // namespace
