#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/TDObject.h"
#include "engine/core/TDWeakRef.h"
#include "engine/platform/audio/TAAudioProtocols.h"

class TASoundEngine;
class TASoundSource;

// One sound-engine buffer per effect file: paths map to sound ids, taken from the ids freed
// last (the most recently freed first), else the next new one.
class TABufferManager : public tide::TDObject {
public:
    // The engine is not retained.
    explicit TABufferManager(TASoundEngine* soundEngine);

    // The file's sound id; with create, loads the file into a new id when it has none (a
    // failed load gives its id back). -1 when there is none.
    int bufferForFile(const std::string& filePath, bool create);
    // Unloads the file's buffer and frees its id; nothing for a file without one.
    void releaseBufferForFile(const std::string& filePath);

private:
    TASoundEngine* soundEngine() const;

    tide::TDWeakRef m_soundEngine;
    std::map<std::string, int> m_loadedBuffers;
    std::vector<int> m_freedBuffers;
    int m_nextBufferId = 0;
};

// The audio object the game's facade drives: music through the audio manager's channel 0,
// effects through the sound engine's group 0 with one buffer per file. Paths are full paths.
// The shared object brings the whole audio stack up on first use. Main thread.
class AudioEngine : public tide::TDObject, public TAAudioInterruptProtocol {
public:
    static AudioEngine* sharedEngine();
    // Ends the audio manager and forgets the shared object; the next use starts anew.
    static void end();

    ~AudioEngine() override;

    void preloadBackgroundMusic(const std::string& filePath);
    // Loops for ever.
    void playBackgroundMusic(const std::string& filePath);
    void playBackgroundMusic(const std::string& filePath, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying();
    bool willPlayBackgroundMusic();

    // The OpenAL source name playing the effect, TASoundIdMuted when the file cannot be
    // loaded (tried again at each play), or TASoundIdNoSource.
    unsigned int playEffect(const std::string& filePath, bool loop);
    unsigned int playEffect(const std::string& filePath, bool loop, float pitch, float pan, float gain);
    void stopEffect(unsigned int soundId);
    void pauseEffect(unsigned int soundId);
    void resumeEffect(unsigned int soundId);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void preloadEffect(const std::string& filePath);
    void unloadEffect(const std::string& filePath);
    // A source held for the caller with the file's buffer (autoreleased), or null.
    TASoundSource* soundSourceForFile(const std::string& filePath);

    float backgroundMusicVolume();
    void setBackgroundMusicVolume(float volume);
    float effectsVolume();
    void setEffectsVolume(float volume);
    bool mute() override { return m_mute; }
    void setMute(bool muteValue) override;
    bool enabled() override { return m_enabled; }
    void setEnabled(bool enabledValue) override;

    // The buffer manager of the shared object (null before it exists).
    static TABufferManager* bufferManager();

private:
    AudioEngine();

    bool m_mute = false;
    bool m_enabled = true;
};
