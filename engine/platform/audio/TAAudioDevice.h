#pragma once

#include <AL/alc.h>

// The default audio device, opened without the sound libraries' own complaints: on a machine
// without a sound card OpenAL Soft and the ALSA library it loads print a line for every step
// that failed. Null when there is no device; the caller then says once that sound is off, and
// TAAudioDeviceMissing answers true from then on.
ALCdevice* TAOpenAudioDevice();

// Whether the last TAOpenAudioDevice found no device (sound is off and has been said so).
bool TAAudioDeviceMissing();
