#include "engine/platform/audio/TAAudioDevice.h"

#include <dlfcn.h>

#include <cstdlib>

namespace {

bool g_deviceMissing = false;

// The ALSA library's error handler: file, line, function, error number, format and values.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);

void ignoreAlsaError(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
                     const char* /*format*/, ...)
{
}

void quietSoundLibraries()
{
    // OpenAL Soft reads its log level at its first call; a level the user chose stays.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // OpenAL Soft loads the ALSA library itself. Loaded here first, the one it gets is this one,
    // already told to keep quiet; it stays loaded for the process, as OpenAL keeps it anyway.
    static void* const alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr) {
        return;
    }
    using SetHandler = int (*)(AlsaErrorHandler);
    if (auto setHandler = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
        setHandler(&ignoreAlsaError);
    }
}

}  // namespace

ALCdevice* TAOpenAudioDevice()
{
    quietSoundLibraries();
    ALCdevice* device = alcOpenDevice(nullptr);
    g_deviceMissing = device == nullptr;
    return device;
}

bool TAAudioDeviceMissing()
{
    return g_deviceMissing;
}
