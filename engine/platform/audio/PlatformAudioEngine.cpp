/*
 * Plays music and sound effects by handing each call to the shared audio manager or its sound
 * engine. Effects pass through a buffer manager first, which turns a file path into the integer id
 * the sound engine works with and loads the file on first need. The working objects sit in
 * file-level globals that the AudioEngine constructor sets, so member functions count on the
 * shared object having been built through sharedEngine and not yet taken down by end. The play and
 * volume calls take no lock.
 */
#include "engine/platform/audio/PlatformAudioEngine.h"

#include <mutex>

#include "engine/platform/audio/TAAudioManager.h"
#include "engine/platform/audio/TASoundEngine.h"

namespace {

// Held while sharedEngine builds the object and while end releases it. The constructor and
// destructor can therefore run under it and must not call sharedEngine, as a std::mutex cannot be
// locked twice by one thread.
std::mutex g_platformAudioEngineClassLock;
AudioEngine* g_sharedEngine = nullptr;  // owned
// Shared by every operation; set while the shared object lives.
TAAudioManager* g_manager = nullptr;         // borrowed from the manager's class
TASoundEngine* g_soundEngine = nullptr;      // borrowed from the manager
TABufferManager* g_bufferManager = nullptr;  // owned

// Effects play in the group of every source.
constexpr int kEffectsGroup = 0;

}  // namespace

TABufferManager::TABufferManager(TASoundEngine* soundEngine) : m_soundEngine(soundEngine) {}

TASoundEngine* TABufferManager::soundEngine() const
{
    // The engine is held by weak reference and may be gone, so callers test the result for null.
    return static_cast<TASoundEngine*>(m_soundEngine.get());
}

int TABufferManager::bufferForFile(const std::string& filePath, bool create)
{
    auto found = m_loadedBuffers.find(filePath);
    // A known path returns its id whatever create says, so playing a file again does not load it
    // twice.
    if (found != m_loadedBuffers.end()) {
        return found->second;
    }
    TASoundEngine* engine = soundEngine();
    if (!create || engine == nullptr) {
        return -1;
    }
    int soundId = 0;
    // With a.wav on 0 and b.wav on 1, releasing a.wav puts 0 in the freed list, and the next new
    // file gets 0, not 2.
    if (!m_freedBuffers.empty()) {
        soundId = m_freedBuffers.back();
        m_freedBuffers.pop_back();
    } else {
        soundId = m_nextBufferId++;
    }
    if (!engine->loadBuffer(soundId, filePath)) {
        // The path is not recorded, so a later call tries the load again. With the next new id at
        // 2, a failure leaves the counter at 3 but puts 2 in the freed list, where the following
        // load picks it up.
        m_freedBuffers.push_back(soundId);
        return -1;
    }
    m_loadedBuffers[filePath] = soundId;
    return soundId;
}

void TABufferManager::releaseBufferForFile(const std::string& filePath)
{
    // Passing false makes this a pure lookup: releasing an unknown file must not load it first.
    int soundId = bufferForFile(filePath, false);
    if (soundId == -1) {
        return;
    }
    if (TASoundEngine* engine = soundEngine()) {
        engine->unloadBuffer(soundId);
    }
    // Done even when the engine is gone. The path is forgotten as its id is freed, so two paths
    // cannot end up sharing one id.
    m_loadedBuffers.erase(filePath);
    m_freedBuffers.push_back(soundId);
}

AudioEngine* AudioEngine::sharedEngine()
{
    std::lock_guard<std::mutex> lock(g_platformAudioEngineClassLock);
    if (g_sharedEngine == nullptr) {
        g_sharedEngine = new AudioEngine();
    }
    return g_sharedEngine;
}

void AudioEngine::end()
{
    g_manager = nullptr;
    TAAudioManager::end();
    // The destructor of the shared object releases the buffer manager as well, which relies on
    // safeRelease clearing the pointer here.
    tide::safeRelease(g_bufferManager);
    std::lock_guard<std::mutex> lock(g_platformAudioEngineClassLock);
    tide::safeRelease(g_sharedEngine);
}

TABufferManager* AudioEngine::bufferManager()
{
    return g_bufferManager;
}

AudioEngine::AudioEngine()
{
    // Each step needs the one before: the manager supplies the sound engine, and the buffer
    // manager keeps a weak reference to that engine.
    g_manager = TAAudioManager::sharedManager();
    g_soundEngine = g_manager->soundEngine();
    g_bufferManager = new TABufferManager(g_soundEngine);
}

AudioEngine::~AudioEngine()
{
    g_manager = nullptr;
    g_soundEngine = nullptr;
    tide::safeRelease(g_bufferManager);
}

void AudioEngine::preloadBackgroundMusic(const std::string& filePath)
{
    g_manager->preloadBackgroundMusic(filePath);
}

void AudioEngine::playBackgroundMusic(const std::string& filePath)
{
    playBackgroundMusic(filePath, true);
}

void AudioEngine::playBackgroundMusic(const std::string& filePath, bool loop)
{
    g_manager->playBackgroundMusic(filePath, loop);
}

void AudioEngine::stopBackgroundMusic()
{
    g_manager->stopBackgroundMusic();
}

void AudioEngine::pauseBackgroundMusic()
{
    g_manager->pauseBackgroundMusic();
}

void AudioEngine::resumeBackgroundMusic()
{
    g_manager->resumeBackgroundMusic();
}

void AudioEngine::rewindBackgroundMusic()
{
    g_manager->rewindBackgroundMusic();
}

bool AudioEngine::isBackgroundMusicPlaying()
{
    return g_manager->isBackgroundMusicPlaying();
}

bool AudioEngine::willPlayBackgroundMusic()
{
    return g_manager->willPlayBackgroundMusic();
}

unsigned int AudioEngine::playEffect(const std::string& filePath, bool loop)
{
    return playEffect(filePath, loop, 1.0f, 0.0f, 1.0f);
}

unsigned int AudioEngine::playEffect(const std::string& filePath, bool loop, float pitch, float pan, float gain)
{
    // The first play of a file also loads it. preloadEffect makes the same call ahead of time, so
    // that the play itself just looks the id up.
    int soundId = g_bufferManager->bufferForFile(filePath, true);
    if (soundId == -1) {
        return TASoundIdMuted;
    }
    return g_soundEngine->playSound(soundId, kEffectsGroup, pitch, pan, gain, loop);
}

// This id is the source that playEffect returned, not the buffer id of the same name that the
// buffer manager hands out.
void AudioEngine::stopEffect(unsigned int soundId)
{
    g_soundEngine->stopSound(soundId);
}

void AudioEngine::pauseEffect(unsigned int soundId)
{
    g_soundEngine->pauseSound(soundId);
}

void AudioEngine::resumeEffect(unsigned int soundId)
{
    g_soundEngine->resumeSound(soundId);
}

void AudioEngine::pauseAllEffects()
{
    g_soundEngine->pauseAllSounds();
}

void AudioEngine::resumeAllEffects()
{
    g_soundEngine->resumeAllSounds();
}

void AudioEngine::stopAllEffects()
{
    g_soundEngine->stopAllSounds();
}

void AudioEngine::preloadEffect(const std::string& filePath)
{
    g_bufferManager->bufferForFile(filePath, true);
}

void AudioEngine::unloadEffect(const std::string& filePath)
{
    g_bufferManager->releaseBufferForFile(filePath);
}

TASoundSource* AudioEngine::soundSourceForFile(const std::string& filePath)
{
    int soundId = g_bufferManager->bufferForFile(filePath, true);
    if (soundId == -1) {
        return nullptr;
    }
    return g_soundEngine->soundSourceForSound(soundId, kEffectsGroup);
}

float AudioEngine::backgroundMusicVolume()
{
    return g_manager->backgroundMusic()->volume();
}

void AudioEngine::setBackgroundMusicVolume(float volume)
{
    g_manager->backgroundMusic()->setVolume(volume);
}

float AudioEngine::effectsVolume()
{
    // Effects volume is the engine's master gain, so a TASoundEngineFader running on the same
    // engine changes what this returns.
    return g_soundEngine->masterGain();
}

void AudioEngine::setEffectsVolume(float volume)
{
    g_soundEngine->setMasterGain(volume);
}

void AudioEngine::setMute(bool muteValue)
{
    // Compared with this object's own copy, which does not follow a setMute made directly on the
    // manager.
    if (muteValue == m_mute) {
        return;
    }
    m_mute = muteValue;
    g_manager->setMute(muteValue);
}

void AudioEngine::setEnabled(bool enabledValue)
{
    if (enabledValue == m_enabled) {
        return;
    }
    m_enabled = enabledValue;
    g_manager->setEnabled(enabledValue);
}
