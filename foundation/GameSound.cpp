/*
 * Plays the game's music and effects through the audio engine, turning each name into a path under
 * sound/ first. Two switches, kept in the user defaults, gate playing but not preloading or
 * unloading; loadSoundSwitches must run before stored choices take effect. On a scene change,
 * switchSceneSounds swaps the effect sets according to two scene kinds that are read through
 * borrowed pointers.
 */
#include "foundation/GameSound.h"

#include "engine/core/TDUserDefault.h"
#include "engine/platform/audio/TideAudioEngine.h"
#include "foundation/GameUtils.h"

using TideAudio::AudioEngine;

unsigned char musicSwitch = 1;
unsigned char soundEffectSwitch = 1;
std::string currentMusicName;

namespace {

// Both stored values are nonzero, which lets loadSwitch take 0 to mean that nothing has been
// stored yet.
constexpr int kSwitchOn = 101;
constexpr int kSwitchOff = 100;
constexpr int kBattleSceneKind = 6;
constexpr int kMainCitySceneKind = 4;
constexpr int kNoSceneKind = -1;

const int* g_currentKind = nullptr;   // borrowed
const int* g_previousKind = nullptr;  // borrowed

std::string soundPath(const std::string& name)
{
    std::string path;
    getResFullPath(path, name, "sound/");
    return path;
}

// A missing setting counts as on and is written back at once. Any other value than 100 is on as
// well: 101 gives 1, 100 gives 0.
unsigned char loadSwitch(const char* key)
{
    tide::TDUserDefault* defaults = tide::TDUserDefault::sharedUserDefault();
    int stored = defaults->getIntegerForKey(key);
    if (stored != 0) {
        return stored != kSwitchOff ? 1 : 0;
    }
    defaults->setIntegerForKey(key, kSwitchOn);
    defaults->flush();
    return 1;
}

// Gives 24 names: 6 listed, 14 from the loop (018 to 031) and 4 more. Number 032 is not among
// them.
std::vector<std::string> battleEffects()
{
    std::vector<std::string> names = {"sound_010.mp3", "sound_011.mp3", "sound_012.mp3",
                                      "sound_013.mp3", "sound_014.mp3", "sound_014_1.mp3"};
    for (int number = 18; number <= 31; ++number) {
        names.push_back("sound_0" + std::to_string(number) + ".mp3");
    }
    for (const char* name : {"sound_033.mp3", "sound_034.mp3", "sound_035.mp3", "sound_036.mp3"}) {
        names.push_back(name);
    }
    return names;
}

std::vector<std::string> cityEffects()
{
    std::vector<std::string> names;
    // The fixed "00" gives three digits only for numbers below 10.
    for (int number = 1; number <= 7; ++number) {
        names.push_back("sound_00" + std::to_string(number) + ".mp3");
    }
    for (const char* name : {"sound_015.mp3", "sound_016.mp3", "sound_017.mp3", "sound_057.mp3"}) {
        names.push_back(name);
    }
    return names;
}

std::vector<std::string> guideVoices()
{
    std::vector<std::string> names;
    // Pads to two digits, so 7 becomes guide/guide_sound_07. With number 99 added, the list has 31
    // names.
    for (int number = 0; number <= 29; ++number) {
        names.push_back(std::string("guide/guide_sound_") + (number < 10 ? "0" : "") + std::to_string(number));
    }
    names.push_back("guide/guide_sound_99");
    return names;
}

}  // namespace

void loadSoundSwitches()
{
    musicSwitch = loadSwitch("MusicOpenStatus");
    soundEffectSwitch = loadSwitch("SoundOpenStatus");
}

namespace {

void storeSwitch(const char* key, bool on)
{
    tide::TDUserDefault* defaults = tide::TDUserDefault::sharedUserDefault();
    defaults->setIntegerForKey(key, on ? kSwitchOn : kSwitchOff);
    defaults->flush();
}

}  // namespace

// Takes effect at the next playBackgroundMusic; music already playing goes on until
// stopBackgroundMusic is called.
void setMusicSwitch(bool on)
{
    musicSwitch = on ? 1 : 0;
    storeSwitch("MusicOpenStatus", on);
}

void setSoundEffectSwitch(bool on)
{
    soundEffectSwitch = on ? 1 : 0;
    storeSwitch("SoundOpenStatus", on);
}

void playBackgroundMusic(const std::string& name, bool loop)
{
    // Asking for the current track again lets it play on instead of starting it over.
    if (!musicSwitch || name == currentMusicName) {
        return;
    }
    // Must come before the name is set, because stopping clears currentMusicName.
    stopBackgroundMusic();
    currentMusicName = name;
    AudioEngine::sharedEngine()->playBackgroundMusic(soundPath(name).c_str(), loop);
}

void stopBackgroundMusic()
{
    AudioEngine* engine = AudioEngine::sharedEngine();
    if (engine->isBackgroundMusicPlaying()) {
        engine->stopBackgroundMusic();
        currentMusicName.clear();
    }
}

// Silences the other effects first, so a new effect replaces the last one. Returns the engine's id
// for stopSoundEffect, or 0 when the switch is off or the name is empty.
unsigned int playSoundEffect(const std::string& name, bool loop)
{
    if (!soundEffectSwitch || name.empty()) {
        return 0;
    }
    AudioEngine* engine = AudioEngine::sharedEngine();
    engine->stopAllEffects();
    return engine->playEffect(soundPath(name).c_str(), loop);
}

void stopAllSoundEffects()
{
    AudioEngine::sharedEngine()->stopAllEffects();
}

void stopSoundEffect(unsigned int effectId)
{
    AudioEngine::sharedEngine()->stopEffect(effectId);
}

void preloadSoundEffect(const std::string& name)
{
    AudioEngine::sharedEngine()->preloadEffect(soundPath(name).c_str());
}

void unloadSoundEffect(const std::string& name)
{
    AudioEngine::sharedEngine()->unloadEffect(soundPath(name).c_str());
}

const std::vector<std::string>& sceneSoundEffects(int sceneKind)
{
    // Built at the first call and kept for the rest of the program, so the returned references
    // stay valid.
    static const std::vector<std::string> battle = battleEffects();
    static const std::vector<std::string> city = cityEffects();
    static const std::vector<std::string> none;
    return sceneKind == kBattleSceneKind ? battle : sceneKind == kMainCitySceneKind ? city : none;
}

void preloadSceneSoundEffects()
{
    for (const std::string& name : sceneSoundEffects(g_currentKind != nullptr ? *g_currentKind : kNoSceneKind)) {
        preloadSoundEffect(name);
    }
}

void unloadSceneSoundEffects()
{
    for (const std::string& name : sceneSoundEffects(g_previousKind != nullptr ? *g_previousKind : kNoSceneKind)) {
        unloadSoundEffect(name);
    }
}

void preloadGuideVoices()
{
    for (const std::string& name : guideVoices()) {
        preloadSoundEffect(name);
    }
}

void unloadGuideVoices()
{
    for (const std::string& name : guideVoices()) {
        unloadSoundEffect(name);
    }
}

// The owner of the scene kinds must have updated both before this call. Unloading comes first:
// when both kinds are 6, the reverse order would drop the battle effects just preloaded.
void switchSceneSounds(const std::string& musicName, bool loop)
{
    unloadSceneSoundEffects();
    preloadSceneSoundEffects();
    playBackgroundMusic(musicName, loop);
}

// The pointers are read at each load or unload, so later changes of the kinds are seen without
// another call. The integers must outlive their use here; a null pointer means no scene effects.
void setSceneKindSource(const int* currentKind, const int* previousKind)
{
    g_currentKind = currentKind;
    g_previousKind = previousKind;
}
