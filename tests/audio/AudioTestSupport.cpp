/*
 * Directs OpenAL Soft into a wave file before main runs, and gives the tests the means to wait for
 * playback and measure what was played. A static object owns a temporary folder with the
 * configuration and the output, and the reader takes its path from there. A test polls until its
 * source stops, ends the engine so that the file is complete, and then reads the samples and
 * measures their span. The reset block clears the process-wide audio state between tests.
 */
#include "tests/audio/AudioTestSupport.h"

#include <AL/al.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/core/TDDirector.h"
#include "engine/core/TDScheduler.h"
#include "engine/platform/audio/TAAudioManager.h"
#include "engine/platform/audio/TAAudioSession.h"
#include "engine/platform/audio/TASoundEngine.h"
#include "engine/platform/audio/TideAudioEngine.h"
#include "foundation/GameSound.h"
#include "tests/support/SingletonResets.h"

namespace audiotest {

namespace {

// OpenAL Soft reads its configuration once, at its first call: the environment must name it
// before any test runs. Each test process gets its own folder, so parallel tests never
// share an output file.
struct HeadlessOpenAL {
    // If the folder cannot be made, both paths stay empty and the environment is left as it was;
    // reading the output then yields no samples.
    HeadlessOpenAL()
    {
        const char* tmp = getenv("TMPDIR");
        // A relative TMPDIR is passed over for /tmp, so the paths stay valid if the working
        // directory changes. mkdtemp then replaces the XXXXXX in place, and pattern holds the real
        // folder name.
        std::string pattern = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/harbour-audio-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            return;
        }
        folder = pattern + "/";
        output = folder + "played.wav";
        std::ofstream conf(folder + "alsoft.conf");
        // The reader relies on mono int16: one sample is one frame, two bytes long. Dither and the
        // limiter are off because both would alter the samples.
        conf << "[general]\n"
                "drivers = wave\n"
                "channels = mono\n"
                "sample-type = int16\n"
                "frequency = 44100\n"
                "dither = false\n"
                "output-limiter = false\n"
                "[wave]\n"
                "file = "
             << output << "\n";
        // Closing writes the configuration out before the environment names it.
        conf.close();
        setenv("ALSOFT_CONF", (folder + "alsoft.conf").c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    ~HeadlessOpenAL()
    {
        if (!folder.empty()) {
            // The error_code form does not throw on a failed removal; an exception leaving a
            // destructor would end the process.
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    }

    std::string folder;
    std::string output;
};

HeadlessOpenAL& headless()
{
    // Built at the first call, so it is ready even for a caller that runs during another file's
    // static initialisation.
    static HeadlessOpenAL instance;
    return instance;
}

// Made before main, so before OpenAL's first call.
const bool g_headlessReady = (headless(), true);

}  // namespace

const std::string& waveOutputPath()
{
    return headless().output;
}

std::vector<int16_t> readWaveOutput()
{
    std::ifstream stream(waveOutputPath(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    // Reads four bytes, lowest first: 44 AC 00 00 in hex gives 44100. The casts to unsigned char
    // keep bytes above 7F from being sign-extended. The caller makes sure that four bytes are
    // there.
    auto read32 = [&bytes](size_t at) {
        return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) |
               static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
               static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
               static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
    };
    std::vector<int16_t> samples;
    // Chunks begin after the 12-byte RIFF header, each with a 4-byte name and a 4-byte size. A
    // missing or short file never enters the loop.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size = read32(at + 4);
        if (bytes.compare(at, 4, "data") == 0) {
            // The stated size may reach beyond the bytes present, so the end is held to the file's
            // length; a last odd byte is dropped.
            size_t end = std::min(bytes.size(), at + 8 + size);
            for (size_t i = at + 8; i + 1 < end; i += 2) {
                samples.push_back(static_cast<int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                       static_cast<unsigned char>(bytes[i + 1]) << 8));
            }
            break;
        }
        // Chunks are padded to an even length: one of 25 bytes moves on by 8 + 25 + 1 = 34.
        at += 8 + size + (size & 1);
    }
    return samples;
}

long soundingSpan(const std::vector<int16_t>& samples, int threshold)
{
    long first = -1;
    long last = -1;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(static_cast<int>(samples[i])) > threshold) {
            if (first < 0) {
                first = static_cast<long>(i);
            }
            last = static_cast<long>(i);
        }
    }
    // Both ends count, so loud samples at 3 and 7 give 5. Quiet samples between them are included.
    return first < 0 ? 0 : last - first + 1;
}

bool pollUntil(const std::function<bool()>& done, double limitSeconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    tide::TDScheduler* scheduler = tide::TDDirector::sharedDirector()->getScheduler();
    while (std::chrono::steady_clock::now() < deadline) {
        // Each round advances the scheduler by 1/30 second but sleeps only about 2 ms, so
        // scheduled time can run ahead of the clock. The step comes before the check, so music
        // players are fed at least once within the limit.
        scheduler->update(1.0f / 30);
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One last check catches a condition that came true during the final sleep.
    return done();
}

int sourceState(unsigned int source)
{
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    // Clears the error that an invalid source would leave for the next caller's check; the state
    // then stays 0, which is no AL source state.
    alGetError();
    return state;
}

}  // namespace audiotest

// Every test starts without an audio stack, with the game's switches on.
TIDE_TEST_RESET(audio)
{
    // Sound ids, the switches and the current music name outlive a test, so without this one
    // test's leftovers would change the next one's results.
    TideAudio::AudioEngine::end();
    TAAudioManager::end();
    TAAudioManager::configure(TAModeMusicIfNoOtherAudio);
    TAAudioSession::purgeSharedSession();
    TASoundEngine::setMixerSampleRate(44100.0f);
    musicSwitch = 1;
    soundEffectSwitch = 1;
    currentMusicName.clear();
    setSceneKindSource(nullptr, nullptr);
}

// libsndfile 1.2.0 drops its Vorbis header state when an Ogg file fails to open: a leak of
// the library, not of ours. (Kept here because the folder tests' LSAN_OPTIONS does not
// reach them.)
extern "C" __attribute__((used)) const char* __lsan_default_suppressions()
{
    // LeakSanitizer matches this against the functions in a leak's call stack, so only leaks
    // allocated through that function are hidden.
    return "leak:vorbis_info_init\n";
}
