/*
 * Passes music and effect calls on to the platform audio object, turning file names into full
 * paths on the way. A call with a file name goes through fullPath first, and an empty result ends
 * it there, so the platform object is not asked to open a missing name. Calls without a file name
 * are forwarded directly. The instance here is made on first use and keeps no playback state.
 */
#include "engine/platform/audio/TideAudioEngine.h"

#include <string>

#include "base/TDLog.h"
#include "engine/core/TDFileUtils.h"
#include "engine/platform/audio/PlatformAudioEngine.h"

namespace TideAudio {

namespace {

AudioEngine* g_instance = nullptr;  // owned

// The full path of a name as the file utilities find it; "" (logged) for a missing name.
std::string fullPath(const char* path, const char* operation)
{
    if (path == nullptr || path[0] == '\0') {
        tide::logMessage("AudioEngine::%s: no file name", operation);
        return std::string();
    }
    return tide::TDFileUtils::sharedFileUtils()->fullPathForFilename(path);
}

::AudioEngine* platform()
{
    // The leading :: picks the global platform class; without it the name would mean
    // TideAudio::AudioEngine.
    return ::AudioEngine::sharedEngine();
}

}  // namespace

AudioEngine* AudioEngine::sharedEngine()
{
    if (g_instance == nullptr) {
        g_instance = new AudioEngine();
    }
    return g_instance;
}

void AudioEngine::end()
{
    // Deleting null does nothing, so end() may come before any use. Clearing the pointer lets a
    // later sharedEngine() make a new instance.
    delete g_instance;
    g_instance = nullptr;
    ::AudioEngine::end();
}

long AudioEngine::getClassTypeHash()
{
    return static_cast<long>(tide::typeNameHash("N9TideAudio11AudioEngineE"));
}

void AudioEngine::playBackgroundMusic(const char* path, bool loop)
{
    std::string full = fullPath(path, "playBackgroundMusic");
    if (!full.empty()) {
        platform()->playBackgroundMusic(full, loop);
    }
}

void AudioEngine::stopBackgroundMusic(bool /*releaseData*/)
{
    platform()->stopBackgroundMusic();
}

void AudioEngine::pauseBackgroundMusic()
{
    platform()->pauseBackgroundMusic();
}

void AudioEngine::resumeBackgroundMusic()
{
    platform()->resumeBackgroundMusic();
}

bool AudioEngine::isBackgroundMusicPlaying()
{
    return platform()->isBackgroundMusicPlaying();
}

unsigned int AudioEngine::playEffect(const char* path, bool loop)
{
    std::string full = fullPath(path, "playEffect");
    if (full.empty()) {
        // The same value a muted play gives, so callers need no separate case for a missing name.
        return TASoundIdMuted;
    }
    return platform()->playEffect(full, loop);
}

void AudioEngine::stopEffect(unsigned int effectId)
{
    platform()->stopEffect(effectId);
}

void AudioEngine::preloadEffect(const char* path)
{
    std::string full = fullPath(path, "preloadEffect");
    if (!full.empty()) {
        platform()->preloadEffect(full);
    }
}

void AudioEngine::unloadEffect(const char* path)
{
    // Resolved as in playEffect and preloadEffect, so the platform object is given a full path in
    // all three.
    std::string full = fullPath(path, "unloadEffect");
    if (!full.empty()) {
        platform()->unloadEffect(full);
    }
}

void AudioEngine::pauseAllEffects()
{
    platform()->pauseAllEffects();
}

void AudioEngine::resumeAllEffects()
{
    platform()->resumeAllEffects();
}

void AudioEngine::stopAllEffects()
{
    platform()->stopAllEffects();
}

}  // namespace TideAudio
