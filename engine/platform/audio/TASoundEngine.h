#pragma once

#include <AL/alc.h>

#include <string>
#include <vector>

#include "engine/core/TDObject.h"
#include "engine/platform/audio/TAAudioProtocols.h"

namespace tide {
class TDArray;
}

class TASoundSource;

enum TABufferState {
    TABufferEmpty = 0,
    TABufferLoaded = 1,
    TABufferFailed = 2,
};

// Plays short effects through OpenAL: owns the device and context, a table of buffers
// addressed by small sound ids (64 at start, growing by 16), up to 32 sources and the source
// groups every play takes a source from. Plays return the OpenAL source name now sounding,
// or TASoundIdMuted / TASoundIdNoSource. While OpenAL is not up (no device), nearly every
// operation does nothing. Main thread.
class TASoundEngine : public tide::TDObject, public TAAudioInterruptProtocol {
public:
    static constexpr int kInitialBufferTotal = 64;
    static constexpr int kBufferGrowth = 16;
    static constexpr int kMaxSources = 32;

    // The mixer output rate for engines made later (44100 until set).
    static void setMixerSampleRate(float rate);

    // Brings OpenAL up (count 1, owned by the caller).
    TASoundEngine();
    ~TASoundEngine() override;

    // Source groups: one size per group; sources are dealt out in order. A group that asks
    // for more sources than remain gets what remains.
    void defineSourceGroups(tide::TDArray* sizes);  // of TDInteger; anything else counts 0
    void defineSourceGroups(const int* sizes, int total);
    // A group out of range is ignored.
    void setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible);
    // Disabling silences the group (later plays in it give TASoundIdMuted) and stops it.
    void setSourceGroupEnabled(int sourceGroupId, bool enabledValue);
    bool sourceGroupEnabled(int sourceGroupId);
    void stopSourceGroup(int sourceGroupId);
    unsigned int sourceGroupTotal() const { return static_cast<unsigned int>(m_sourceGroups.size()); }
    int sourceTotal() const { return m_sourceTotal; }
    int bufferTotal() const { return static_cast<int>(m_buffers.size()); }

    // Decodes the file (resolved against the resource root) into the buffer of the id.
    bool loadBuffer(int soundId, const std::string& filePath);
    // Gives OpenAL the samples (which stay the caller's); ids past the table grow it.
    bool loadBufferFromData(int soundId, const void* soundData, int format, int size, int freq);
    // Stops and detaches every source playing the buffer, then empties it.
    bool unloadBuffer(int soundId);
    // The id is in the table and its buffer is loaded.
    bool validateBufferId(int soundId) const;
    // -1 for an id that is not loaded.
    float bufferDurationInSeconds(int soundId) const;
    int bufferSizeInBytes(int soundId) const;
    int bufferFrequencyInHertz(int soundId) const;

    // The OpenAL source name playing the sound, or a sentinel.
    unsigned int playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop);
    // A source of the group held for the caller (autoreleased), skipped by plays while it
    // lives; null when none can be had.
    TASoundSource* soundSourceForSound(int soundId, int sourceGroupId);
    void stopSound(unsigned int sourceId);
    void pauseSound(unsigned int sourceId);
    // Only a paused source plays on.
    void resumeSound(unsigned int sourceId);
    void stopAllSounds();
    void pauseAllSounds();
    void resumeAllSounds();

    // The listener gain; while muted, the gain that unmuting restores.
    float masterGain();
    void setMasterGain(float gain);
    bool mute() override { return m_mute; }
    void setMute(bool muteValue) override;
    bool enabled() override { return m_enabled; }
    // Disabling stops every sound.
    void setEnabled(bool enabledValue) override;

    ALCcontext* openALContext() const { return m_context; }
    int lastErrorCode() const { return m_lastErrorCode; }
    bool functioning() const { return m_functioning; }
    bool getGainWorks() const { return m_getGainWorks; }

private:
    friend class TASoundSource;

    struct BufferInfo {
        unsigned int bufferId = 0;
        int bufferState = TABufferEmpty;
        int format = 0;
        int sizeInBytes = 0;
        int frequencyInHertz = 0;
    };
    struct SourceInfo {
        bool usable = false;
        unsigned int sourceId = 0;
        unsigned int attachedBufferId = 0;
    };
    struct SourceGroup {
        int nextIndex = 0;
        int scanIndex = 0;
        bool silenced = false;
        bool nonInterruptible = false;
        std::vector<int> sourceEntries;  // (source index << 1) | locked
    };

    void generateBuffers(int first, int last);
    void generateSources();
    // The source index, or -1 when the group has none free.
    int takeSource(int sourceGroupId);
    // Sets or clears the locked bit of the first entry of the source in any group.
    void lockSource(int sourceIndex, bool locked);
    // Attaches the buffer of the sound id to the source of the holder; false on error.
    bool attachBuffer(TASoundSource* source, int soundId);
    int recordError();
    void postBadContextIfLost();

    std::vector<BufferInfo> m_buffers;
    SourceInfo m_sources[kMaxSources];
    int m_sourceTotal = 0;
    std::vector<SourceGroup> m_sourceGroups;
    ALCdevice* m_device = nullptr;    // owned
    ALCcontext* m_context = nullptr;  // owned
    int m_lastErrorCode = 0;
    bool m_functioning = false;
    bool m_mute = false;
    bool m_enabled = true;
    float m_preMuteGain = 1.0f;
    bool m_getGainWorks = false;
};

// One engine source held by a caller who steers it; the engine skips it while this object
// lives. Outliving the engine is safe: it then does nothing.
class TASoundSource : public tide::TDObject, public TAAudioTransportProtocol, public TAAudioInterruptProtocol {
public:
    TASoundSource(unsigned int sourceId, int sourceIndex, TASoundEngine* engine);
    ~TASoundSource() override;

    // True when OpenAL reported no error.
    bool play() override;
    bool pause() override;
    bool stop() override;
    bool rewind() override;
    bool isPlaying();

    void setPitch(float pitch);
    float pitch();
    void setGain(float gain);
    // While muted, the gain unmuting restores.
    float gain();
    void setPan(float pan);
    float pan();
    void setLooping(bool looping);
    bool looping();
    // Attaches the buffer of another sound id.
    void setSoundId(int soundId);
    int soundId() const { return m_soundId; }
    float durationInSeconds();

    bool mute() override { return m_mute; }
    void setMute(bool muteValue) override;
    bool enabled() override { return m_enabled; }
    // Disabling stops the source; a disabled source does not play.
    void setEnabled(bool enabledValue) override;
    int lastError() const { return m_lastError; }
    unsigned int sourceId() const { return m_sourceId; }

private:
    friend class TASoundEngine;

    TASoundEngine* engine() const;
    int recordError();

    unsigned int m_sourceId;
    int m_sourceIndex;
    tide::TDWeakRef m_engine;  // the engine, not retained
    int m_soundId = -1;
    bool m_enabled = true;
    bool m_mute = false;
    float m_preMuteGain = 1.0f;
    int m_lastError = 0;
};
