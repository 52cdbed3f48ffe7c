#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/audio/SoundFixtures.h"

// What the audio tests share: OpenAL Soft set to write what it plays into a wave file of
// this process (no sound device needed) and bounded polls for the mixer thread.
namespace audiotest {

// The file OpenAL's wave writer fills while a device is open (complete once it is closed).
const std::string& waveOutputPath();
// The 16-bit mono samples of the wave output; empty when there is none.
std::vector<int16_t> readWaveOutput();
// First to last sample louder than the threshold, inclusive; 0 when none is.
long soundingSpan(const std::vector<int16_t>& samples, int threshold = 100);

// Steps the director's scheduler (feeding the music players) until done() or the limit
// passes; whether done() came true. The mixer runs in real time on its own thread.
bool pollUntil(const std::function<bool()>& done, double limitSeconds = 10.0);

// The state of an OpenAL source of the current context (AL_PLAYING, AL_STOPPED ...).
int sourceState(unsigned int source);

}  // namespace audiotest
