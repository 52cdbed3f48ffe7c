#pragma once

#include <string>

#include "engine/core/TDObject.h"
#include "engine/platform/audio/TAAudioPlayer.h"
#include "engine/platform/audio/TAAudioProtocols.h"

class TALongAudioSource;

// What a long source tells its delegate (both optional).
class TALongAudioSourceDelegate {
public:
    virtual ~TALongAudioSourceDelegate() = default;
    virtual void cdAudioSourceDidFinishPlaying(TALongAudioSource* source) {}
    virtual void cdAudioSourceFileDidChange(TALongAudioSource* source) {}
};

// One long sound file (music) on its own player. A file that cannot be opened leaves the
// source without a player: transport calls then do nothing and it never plays. Main thread.
class TALongAudioSource : public tide::TDObject, public TAAudioInterruptProtocol, public TAAudioPlayerDelegate {
public:
    TALongAudioSource();
    ~TALongAudioSource() override;

    // The same path again pauses and rewinds the player it has; another opens a new player.
    void load(const std::string& path);
    // Only while enabled.
    void play();
    void stop();
    void pause();
    void rewind();
    // Plays on from where it stopped, enabled or not.
    void resume();
    bool isPlaying();
    // Paused by a caller (not stopped).
    bool paused() const { return m_paused; }
    // Stopped by the manager's resign handling, to be resumed.
    bool systemPaused() const { return m_systemPaused; }
    void setSystemPaused(bool systemPaused) { m_systemPaused = systemPaused; }

    float volume() const { return m_volume; }
    // Applied at once unless muted.
    void setVolume(float volume);
    // -1: for ever.
    int numberOfLoops() const { return m_numberOfLoops; }
    void setNumberOfLoops(int loops);
    bool mute() override { return m_mute; }
    // Muting sets the player's volume to 0 and keeps it running.
    void setMute(bool muteValue) override;
    bool enabled() override { return m_enabled; }
    // Disabling pauses and rewinds.
    void setEnabled(bool enabledValue) override;
    bool backgroundMusic() const { return m_backgroundMusic; }
    void setBackgroundMusic(bool backgroundMusic) { m_backgroundMusic = backgroundMusic; }
    // Borrowed, an engine object; forgotten when it goes.
    TALongAudioSourceDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(TALongAudioSourceDelegate* delegate) { m_delegate.set(delegate); }

    // Null before a file opened.
    TAAudioPlayer* audioSourcePlayer() const { return m_player; }
    const std::string& audioSourceFilePath() const { return m_filePath; }
    // 0 before the first load, 1 after.
    int state() const { return m_state; }

    void audioPlayerDidFinishPlaying(TAAudioPlayer* player, bool successfully) override;
    void audioPlayerBeginInterruption(TAAudioPlayer* player) override;
    // Plays again, unless this is the background music and the manager's mode lets none play.
    void audioPlayerEndInterruption(TAAudioPlayer* player) override;

private:
    TAAudioPlayer* m_player = nullptr;  // owned
    std::string m_filePath;
    int m_state = 0;
    float m_volume = 1.0f;
    int m_numberOfLoops = 0;
    bool m_mute = false;
    bool m_enabled = true;
    bool m_paused = false;
    bool m_systemPaused = false;
    bool m_backgroundMusic = false;
    TAWeakDelegate<TALongAudioSourceDelegate> m_delegate;
};
