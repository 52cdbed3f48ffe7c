#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/TDObject.h"
#include "engine/platform/audio/TAAudioProtocols.h"

class TAAudioPlayer;
class TASoundDecoder;

// What a music player tells its delegate; every call comes on the main thread.
class TAAudioPlayerDelegate {
public:
    virtual ~TAAudioPlayerDelegate() = default;
    // The sound played to its end (all its loops).
    virtual void audioPlayerDidFinishPlaying(TAAudioPlayer* player, bool successfully) {}
    // An interruption paused the player.
    virtual void audioPlayerBeginInterruption(TAAudioPlayer* player) {}
    // The interruption is over; the player stays paused until told to play.
    virtual void audioPlayerEndInterruption(TAAudioPlayer* player) {}
};

// Plays one long sound file (music) on an OpenAL streaming source of the current context,
// decoding it a little ahead as it plays. A pump on the director's scheduler keeps every
// playing player fed once a frame and delivers the end of a sound there, so nothing runs
// off the main thread; a player that is destroyed is never called back again.
class TAAudioPlayer : public tide::TDObject {
public:
    // A player of the file at an absolute path (count 1, owned by the caller), or null with a
    // log line when the file cannot be read or decoded, or no OpenAL context is current.
    static TAAudioPlayer* createWithContentsOfFile(const std::string& path);
    ~TAAudioPlayer() override;

    // Decodes the first blocks so that play starts at once.
    bool prepareToPlay();
    // From the current position; true when the source started.
    bool play();
    // Both keep the position; play goes on from there.
    void pause();
    void stop();
    bool isPlaying() const { return m_playing; }

    // Moves to the time (seconds from the start); the loops count again from there.
    void setCurrentTime(double seconds);
    float volume() const { return m_volume; }
    void setVolume(float volume);
    // Plays the sound this many more times after the first; negative: for ever.
    int numberOfLoops() const { return m_numberOfLoops; }
    void setNumberOfLoops(int loops) { m_numberOfLoops = loops; }
    // Borrowed, an engine object; forgotten when it goes.
    void setDelegate(TAAudioPlayerDelegate* delegate) { m_delegate.set(delegate); }
    const std::string& path() const { return m_path; }

    // The session's interruptions: every playing player pauses and tells its delegate; at
    // the end the paused ones tell their delegates again.
    static void beginInterruptionOfAll();
    static void endInterruptionOfAll();
    // One pump step over every live player (the scheduler calls it each frame).
    static void pumpAll();

private:
    static constexpr int kQueueLength = 4;

    TAAudioPlayer() = default;
    bool open(const std::string& path);
    // Fills one buffer from the decoder, rewinding for loops; false when no data came.
    bool fillBuffer(unsigned int buffer);
    // Queues every free buffer that can be filled.
    void fillQueue();
    // Stops the source and takes every buffer off it.
    void clearQueue();
    void pump();
    void finish();

    std::string m_path;
    std::vector<unsigned char> m_bytes;
    std::unique_ptr<TASoundDecoder> m_decoder;
    std::vector<int16_t> m_scratch;
    unsigned int m_source = 0;
    unsigned int m_buffers[kQueueLength] = {};
    std::vector<unsigned int> m_freeBuffers;
    int m_format = 0;
    int m_blockFrames = 0;
    float m_volume = 1.0f;
    int m_numberOfLoops = 0;
    int m_loopsPlayed = 0;
    bool m_endOfData = false;
    bool m_playing = false;
    bool m_interrupted = false;
    TAWeakDelegate<TAAudioPlayerDelegate> m_delegate;
};
