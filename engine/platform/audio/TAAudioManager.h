#pragma once

#include <string>

#include "engine/core/TDObject.h"
#include "engine/platform/audio/TAAudioProtocols.h"
#include "engine/platform/audio/TAAudioSession.h"
#include "engine/platform/audio/TALongAudioSource.h"

class TASoundEngine;

// Which audio the game plays and the session category that goes with it.
enum TAAudioManagerMode {
    TAModeEffectsOnly = 0,          // Ambient; music never plays
    TAModeEffectsPlusMusic = 1,     // SoloAmbient
    TAModeMusicIfNoOtherAudio = 2,  // Ambient while other audio plays (no music), else SoloAmbient
    TAModeMediaPlayback = 3,        // Playback
    TAModePlayAndRecord = 4,        // PlayAndRecord
};

enum TAAudioManagerState {
    TAManagerUninitialised = 0,
    TAManagerInitialising = 1,
    TAManagerInitialised = 2,
};

// What leaving the foreground does to the music channels (only with automatic handling).
enum TAResignBehavior {
    TAResignKeepPlaying = 0,
    TAResignPause = 1,
    TAResignStop = 2,
};

// The application's activity notifications the manager follows once asked to.
extern const char* const kTAN_ApplicationWillResignActive;
extern const char* const kTAN_ApplicationDidBecomeActive;
extern const char* const kTAN_ApplicationWillTerminate;

// Owns all audio: the sound engine for effects, two long-sound channels (channel 0 the
// background music) and the relation to the audio session: its category, activation and
// interruptions. Reached through the shared instance; main thread.
class TAAudioManager : public tide::TDObject,
                       public TALongAudioSourceDelegate,
                       public TAAudioInterruptProtocol,
                       public TAAudioSessionDelegate {
public:
    // Made on first use with the configured mode (TAModeMusicIfNoOtherAudio unless configured);
    // posts kTAN_AudioManagerInitialised.
    static TAAudioManager* sharedManager();
    static int sharedManagerState();
    // The mode of a shared manager made later.
    static void configure(int mode);
    // Releases the shared manager and forgets it.
    static void end();

    // Count 1, owned by the caller; becomes the session's delegate.
    explicit TAAudioManager(int mode);
    ~TAAudioManager() override;

    // Chooses the category and whether music plays; any unknown mode acts as
    // TAModeMusicIfNoOtherAudio.
    void setMode(int mode);
    int mode() const { return m_mode; }
    const std::string& audioSessionCategory() const { return m_audioSessionCategory; }
    bool isOtherAudioPlaying();
    bool isDeviceMuted();
    // True (and the state recorded) when the session accepted it.
    bool audioSessionSetActive(bool active);
    bool audioSessionSetCategory(const std::string& category);
    bool audioSessionActive() const { return m_audioSessionActive; }
    bool interrupted() const { return m_interrupted; }

    TASoundEngine* soundEngine() const { return m_soundEngine; }
    TALongAudioSource* backgroundMusic() const { return m_channels[0]; }
    bool willPlayBackgroundMusic() const { return m_willPlayBackgroundMusic; }
    // Channel 0 or 1, else null.
    TALongAudioSource* audioSourceForChannel(int channel) const;
    TALongAudioSource* audioSourceLoad(const std::string& path, int channel);

    void preloadBackgroundMusic(const std::string& path);
    // Loads the file into channel 0 (loop: for ever) and plays it when the mode lets music
    // play and the manager is not muted.
    void playBackgroundMusic(const std::string& path, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    // Only music paused by a caller resumes, and only when music may play and not muted.
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying();
    // (listener->*selector)() when the background music ends; the listener is not retained
    // and is never called once destroyed.
    void setBackgroundMusicCompletionListener(tide::TDObject* listener, tide::SEL_CallFunc selector);

    bool mute() override { return m_mute; }
    // Passed to the sound engine and both channels.
    void setMute(bool muteValue) override;
    bool enabled() override { return m_enabled; }
    void setEnabled(bool enabledValue) override;

    // Stores the behaviour; with autoHandle the manager follows the application's activity
    // notifications from then on.
    void setResignBehavior(int behavior, bool autoHandle);
    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationWillResignActive(tide::TDObject* notificationObject);
    void applicationDidBecomeActive(tide::TDObject* notificationObject);
    void applicationWillTerminate(tide::TDObject* notificationObject);

    // The session's interruptions.
    void beginInterruption() override;
    void endInterruption() override;
    // Deactivates the session and lets go of the OpenAL context.
    void audioSessionInterrupted();
    // Activates the session again (retrying ten times, half a second apart) and makes the
    // sound engine's context current.
    void audioSessionResumed();
    // On kTAN_BadAlContext: a play found no context while interrupted.
    void badAlContextHandler(tide::TDObject* notificationObject);

    void cdAudioSourceDidFinishPlaying(TALongAudioSource* source) override;

private:
    static constexpr int kChannelCount = 2;

    TASoundEngine* m_soundEngine = nullptr;             // owned
    TALongAudioSource* m_channels[kChannelCount] = {};  // owned
    int m_mode = TAModeMusicIfNoOtherAudio;
    std::string m_audioSessionCategory;
    bool m_willPlayBackgroundMusic = false;
    bool m_mute = false;
    bool m_enabled = true;
    bool m_audioSessionActive = false;
    bool m_interrupted = false;
    bool m_resigned = false;
    bool m_isObservingAppEvents = false;
    int m_resignBehavior = TAResignKeepPlaying;
    tide::TDWeakRef m_completionListener;
    tide::SEL_CallFunc m_completionSelector = nullptr;
};
