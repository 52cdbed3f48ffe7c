#pragma once

#include <string>
#include <vector>

// The game's one way to sound: the player's music and effects switches over the audio
// facade, one background track at a time, one effect at a time, every file under
// "res/sound/" ("bg/gmu_001.mp3" for music, "sound_008.mp3" for effects), and the effect sets
// of the battle and city scenes. Main thread.

// 1 on, 0 off; both on at start.
extern unsigned char musicSwitch;
extern unsigned char soundEffectSwitch;
// The name last passed to playBackgroundMusic while the music switch was on; "" when none.
extern std::string currentMusicName;

// The user-defaults integers "MusicOpenStatus" and "SoundOpenStatus": 100 is off, any other
// stored value on; a missing one (0) is on and 101 is stored. The scene flow calls it when it
// builds the login scene.
void loadSoundSwitches();
// Sets the switch for this run and stores it for later ones (101 on, 100 off, flushed at once).
// Nothing starts or stops here: the caller does what the change means for the playing sound.
void setMusicSwitch(bool on);
void setSoundEffectSwitch(bool on);

// Plays the track when the music switch is on and it is not the current one (the playing
// music stops first); the same track is never restarted.
void playBackgroundMusic(const std::string& name, bool loop);
// Stops the music and forgets its name; nothing when none plays.
void stopBackgroundMusic();
// With the effects switch on and a name, stops every effect and plays this one: the effect
// id. 0 when nothing was played.
unsigned int playSoundEffect(const std::string& name, bool loop);
void stopAllSoundEffects();
void stopSoundEffect(unsigned int effectId);
void preloadSoundEffect(const std::string& name);
void unloadSoundEffect(const std::string& name);

// The effects preloaded for a scene kind (the battle's and the city's); none for the others.
const std::vector<std::string>& sceneSoundEffects(int sceneKind);
// Preloads the set of the current scene kind / unloads the set of the previous one.
void preloadSceneSoundEffects();
void unloadSceneSoundEffects();
// The newbie guide's voices: "guide/guide_sound_00" to "guide/guide_sound_29" and
// "guide/guide_sound_99", without extensions.
void preloadGuideVoices();
void unloadGuideVoices();
// On entering a scene: the previous kind's effects go, the current kind's come, its music plays.
void switchSceneSounds(const std::string& musicName, bool loop);

// Where the scene flow keeps the current and previous scene kinds (borrowed; they live as
// long as the process). Until set, both read as no scene kind.
void setSceneKindSource(const int* currentKind, const int* previousKind);
