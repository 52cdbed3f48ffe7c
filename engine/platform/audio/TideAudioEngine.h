#pragma once

#include "engine/core/TypeInfo.h"

namespace TideAudio {

using TypeInfo = tide::TypeInfo;

// The game's only way to sound: background music by file, effects by file with an effect
// id to stop them, and pausing and resuming all of it around the background. File names are
// turned into full paths through the file utilities and handed to the platform audio object,
// which brings the audio stack up on the first call. Effect ids are OpenAL source names, or
// 0xFEEDBAB (nothing could be played) and 0xFEEDFAC (no source). Main thread.
class AudioEngine : public TypeInfo {
public:
    static AudioEngine* sharedEngine();
    // Deletes the instance and ends the platform audio object with everything under it.
    static void end();

    // The hash of "N9TideAudio11AudioEngineE", computed on each call.
    long getClassTypeHash() override;

    void playBackgroundMusic(const char* path, bool loop = false);
    // The flag is not used: stopping always keeps the file loaded.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying();

    unsigned int playEffect(const char* path, bool loop = false);
    void stopEffect(unsigned int effectId);
    void preloadEffect(const char* path);
    void unloadEffect(const char* path);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();

private:
    AudioEngine() = default;
};

}  // namespace TideAudio
