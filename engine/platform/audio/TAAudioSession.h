#pragma once

#include <functional>
#include <string>

#include "engine/platform/audio/TAAudioProtocols.h"

// The session categories the audio manager chooses between.
extern const char* const TAAudioSessionCategoryAmbient;
extern const char* const TAAudioSessionCategorySoloAmbient;
extern const char* const TAAudioSessionCategoryPlayback;
extern const char* const TAAudioSessionCategoryPlayAndRecord;

// Hears of interruptions of the session (a call, another program taking the audio).
class TAAudioSessionDelegate {
public:
    virtual ~TAAudioSessionDelegate() = default;
    virtual void beginInterruption() = 0;
    virtual void endInterruption() = 0;
};

// The process's relation to the rest of the machine's audio: a category, whether it is
// active, whether another program's audio plays, and the interruptions. The desktop has no
// such service, so this one only keeps what it is told; the shell (and tests) report other
// audio and interruptions through it. Main thread.
class TAAudioSession {
public:
    static TAAudioSession* sharedSession();
    // Forgets the session; the next use makes a fresh one.
    static void purgeSharedSession();

    // Borrowed; an engine object, forgotten when it goes.
    void setDelegate(TAAudioSessionDelegate* delegate) { m_delegate.set(delegate); }
    TAAudioSessionDelegate* delegate() const { return m_delegate.get(); }

    // False for a name that is no category.
    bool setCategory(const std::string& category);
    const std::string& category() const { return m_category; }
    // False (the state kept) while activations are set to fail.
    bool setActive(bool active);
    bool isActive() const { return m_active; }
    bool isOtherAudioPlaying() const { return m_otherAudioPlaying; }
    // The current output route; "" when there is none.
    const std::string& audioRoute() const { return m_audioRoute; }

    // What the machine reports.
    void setOtherAudioPlaying(bool playing) { m_otherAudioPlaying = playing; }
    void setAudioRoute(const std::string& route) { m_audioRoute = route; }
    // The next count activations fail.
    void failNextActivations(int count) { m_failingActivations = count; }

    // An interruption begins: every music player pauses, then the delegate hears of it.
    void beginInterruption();
    // It ends: the delegate hears of it first (and restores OpenAL), then the players.
    void endInterruption();

    // Blocks the calling thread for the time; tests install a clock that only counts.
    void sleepFor(double seconds);
    void setSleeper(std::function<void(double)> sleeper) { m_sleeper = std::move(sleeper); }

private:
    TAAudioSession() = default;

    TAWeakDelegate<TAAudioSessionDelegate> m_delegate;
    std::string m_category;
    std::string m_audioRoute = "Speaker";
    bool m_active = false;
    bool m_otherAudioPlaying = false;
    int m_failingActivations = 0;
    std::function<void(double)> m_sleeper;
};
