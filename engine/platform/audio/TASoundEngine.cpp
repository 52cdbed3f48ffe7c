/*
 * Plays short sounds by tying three tables together: buffers indexed by sound id, a fixed array of
 * OpenAL sources, and groups listing the sources a play may use. Samples enter through
 * loadBufferFromData; playSound then picks a source with takeSource, attaches the buffer and
 * starts it, while soundSourceForSound picks the same way but locks the source for a
 * TASoundSource. The engine notes which buffer each source holds, so that unloadBuffer can detach
 * it before deleting the buffer. TASoundSource reaches the engine through a weak reference and
 * makes no more OpenAL calls once the engine is gone.
 */
#include "engine/platform/audio/TASoundEngine.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdlib>

#include "base/TDLog.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDNotificationCenter.h"
#include "engine/core/TDString.h"
#include "engine/platform/audio/TAAudioDevice.h"
#include "engine/platform/audio/TASoundDecoding.h"

using tide::logMessage;

const char* const kTAN_BadAlContext = "kTAN_BadAlContext";

namespace {

// Shared by all engines but read only in the constructor, so a change does not reach an engine
// that already exists.
float g_mixerSampleRate = 0.0f;

// Sound ids are handed out one by one from 0; an id this far out is a caller's mistake, and
// growing the table to reach it would make that many OpenAL buffers.
constexpr int kMaxBufferTotal = 1 << 16;

// One divided by the bytes in a sample frame: 16-bit stereo takes 4 bytes a frame, hence 0.25. A
// format not listed gives 0, and so a duration of 0.
float formatFactor(int format)
{
    switch (format) {
        case AL_FORMAT_MONO8:
            return 1.0f;
        case AL_FORMAT_MONO16:
        case AL_FORMAT_STEREO8:
            return 0.5f;
        case AL_FORMAT_STEREO16:
            return 0.25f;
        default:
            return 0.0f;
    }
}

}  // namespace

void TASoundEngine::setMixerSampleRate(float rate)
{
    g_mixerSampleRate = rate;
}

TASoundEngine::TASoundEngine()
{
    // The slots exist even when no device opens; they get OpenAL names only after a context is
    // current.
    m_buffers.resize(kInitialBufferTotal);

    if (g_mixerSampleRate <= 0.0f) {
        g_mixerSampleRate = 44100.0f;
    }
    TASetMixerOutputRate(g_mixerSampleRate);

    bool up = false;
    m_device = TAOpenAudioDevice();
    if (m_device == nullptr) {
        logMessage("sound is off: this machine has no audio device the game can open");
    } else {
        m_context = alcCreateContext(m_device, nullptr);
        if (m_context == nullptr) {
            logMessage("Sound engine: no OpenAL context could be made; effects are off");
            // The destructor returns early when there is no context, so the device has to be
            // closed here.
            alcCloseDevice(m_device);
            m_device = nullptr;
        } else {
            // OpenAL calls act on the current context, so this must come before any buffer or
            // source is made.
            alcMakeContextCurrent(m_context);
            generateBuffers(0, kInitialBufferTotal - 1);
            generateSources();
            alGetError();
            up = true;
        }
    }

    if (!up) {
        m_functioning = false;
        return;
    }
    // By default a single group holds every source, so group 0 works without a call to
    // defineSourceGroups.
    int all = m_sourceTotal;
    defineSourceGroups(&all, 1);
    m_functioning = true;
    alGetListenerf(AL_GAIN, &m_preMuteGain);
    m_mute = false;
    m_enabled = true;
    if (m_sourceTotal > 0) {
        ALuint first = m_sources[0].sourceId;
        // Tests whether a gain can be read back: 0.7 is written over 0 and must return exactly.
        // The source is left at 0.7, which playSound and soundSourceForSound overwrite with their
        // own gain.
        alSourcef(first, AL_GAIN, 0.0f);
        alSourcef(first, AL_GAIN, 0.7f);
        float readBack = 0.0f;
        alGetSourcef(first, AL_GAIN, &readBack);
        m_getGainWorks = readBack == 0.7f;
        alGetError();
    }
}

TASoundEngine::~TASoundEngine()
{
    if (m_context == nullptr) {
        return;
    }
    // An interruption may have left no context current; the names to free live in ours.
    ALCcontext* current = alcGetCurrentContext();
    alcMakeContextCurrent(m_context);
    stopAllSounds();
    m_sourceGroups.clear();
    for (int i = 0; i < m_sourceTotal; ++i) {
        // OpenAL will not delete a buffer that a source still holds, so sources are detached and
        // deleted before the buffers.
        alSourcei(m_sources[i].sourceId, AL_BUFFER, 0);
        alDeleteSources(1, &m_sources[i].sourceId);
    }
    for (BufferInfo& buffer : m_buffers) {
        alDeleteBuffers(1, &buffer.bufferId);
    }
    alGetError();
    // A context should not be current while it is destroyed, so ours is let go first; if another
    // one was current on entry, it is put back. The device is closed last because it cannot be
    // closed while it still has a context.
    alcMakeContextCurrent(current == m_context ? nullptr : current);
    alcDestroyContext(m_context);
    alcCloseDevice(m_device);
}

void TASoundEngine::generateBuffers(int first, int last)
{
    alGetError();
    for (int i = first; i <= last && i < bufferTotal(); ++i) {
        alGenBuffers(1, &m_buffers[i].bufferId);
        // A failure marks only this slot and the loop goes on. A later load into a failed slot
        // passes through unloadBuffer, which tries to make a new name.
        m_buffers[i].bufferState = alGetError() != AL_NO_ERROR ? TABufferFailed : TABufferEmpty;
    }
}

void TASoundEngine::generateSources()
{
    m_sourceTotal = 0;
    alGetError();
    // Sources are requested one at a time until OpenAL refuses or the array is full, since the
    // number it grants is not known beforehand. Entries below m_sourceTotal are the ones with a
    // working name, and the loops over sources rely on that.
    while (m_sourceTotal < kMaxSources) {
        SourceInfo& info = m_sources[m_sourceTotal];
        alGenSources(1, &info.sourceId);
        if (alGetError() != AL_NO_ERROR) {
            break;
        }
        alSourcei(info.sourceId, AL_BUFFER, 0);
        if (alGetError() != AL_NO_ERROR) {
            // Made but not usable: give the name back rather than lose it.
            alDeleteSources(1, &info.sourceId);
            alGetError();
            break;
        }
        info.usable = true;
        info.attachedBufferId = 0;
        ++m_sourceTotal;
    }
    for (int i = m_sourceTotal; i < kMaxSources; ++i) {
        m_sources[i].usable = false;
    }
}

void TASoundEngine::defineSourceGroups(tide::TDArray* sizes)
{
    std::vector<int> numbers;
    if (sizes != nullptr) {
        for (tide::TDObject* element : *sizes) {
            auto* number = dynamic_cast<tide::TDInteger*>(element);
            // An element of another type keeps its place as a group of size 0, so the ids of the
            // groups after it do not shift.
            numbers.push_back(number != nullptr ? number->getValue() : 0);
        }
    }
    defineSourceGroups(numbers.data(), static_cast<int>(numbers.size()));
}

void TASoundEngine::defineSourceGroups(const int* sizes, int total)
{
    // The old groups go before the new sizes are looked at. A null or empty list therefore leaves
    // no groups at all, and takeSource has nothing to give until groups are defined again.
    if (!m_sourceGroups.empty()) {
        stopAllSounds();
        m_sourceGroups.clear();
    }
    if (sizes == nullptr || total <= 0) {
        return;
    }
    m_sourceGroups.resize(static_cast<size_t>(total));
    int next = 0;
    for (int g = 0; g < total; ++g) {
        int size = sizes[g] > 0 ? sizes[g] : 0;
        // Sources are dealt out once, in order. With 32 sources and sizes 20, 20 and 4, the groups
        // get 20, 12 and 0; the last one still exists, but plays in it find no source.
        if (size > m_sourceTotal - next) {
            logMessage("Sound engine: source group %d asks for %d sources, %d remain", g, size, m_sourceTotal - next);
            size = m_sourceTotal - next;
        }
        SourceGroup& group = m_sourceGroups[static_cast<size_t>(g)];
        for (int k = 0; k < size; ++k) {
            // The low bit is the lock and the rest is the source index: source 5 is stored as 10
            // when free and 11 when locked.
            group.sourceEntries.push_back((next + k) << 1);
        }
        next += size;
    }
}

void TASoundEngine::setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible)
{
    if (sourceGroupId >= 0 && sourceGroupId < static_cast<int>(m_sourceGroups.size())) {
        m_sourceGroups[static_cast<size_t>(sourceGroupId)].nonInterruptible = isNonInterruptible;
    }
}

void TASoundEngine::setSourceGroupEnabled(int sourceGroupId, bool enabledValue)
{
    if (sourceGroupId < 0 || sourceGroupId >= static_cast<int>(m_sourceGroups.size())) {
        return;
    }
    // The flag only turns away new plays in playSound, so sounds already running need the explicit
    // stop. Enabling the group again does not restart them.
    m_sourceGroups[static_cast<size_t>(sourceGroupId)].silenced = !enabledValue;
    if (!enabledValue) {
        stopSourceGroup(sourceGroupId);
    }
}

bool TASoundEngine::sourceGroupEnabled(int sourceGroupId)
{
    if (sourceGroupId < 0 || sourceGroupId >= static_cast<int>(m_sourceGroups.size())) {
        return false;
    }
    return !m_sourceGroups[static_cast<size_t>(sourceGroupId)].silenced;
}

void TASoundEngine::stopSourceGroup(int sourceGroupId)
{
    if (!m_functioning || sourceGroupId < 0 || sourceGroupId >= static_cast<int>(m_sourceGroups.size())) {
        return;
    }
    // Locked sources are stopped as well: the shift drops the lock bit and nothing here tests it.
    for (int entry : m_sourceGroups[static_cast<size_t>(sourceGroupId)].sourceEntries) {
        alSourceStop(m_sources[entry >> 1].sourceId);
    }
    alGetError();
}

// Picks a source in rotation, starting after the one handed out last, so that in an interruptible
// group the sound cut off tends to be an older one. With three entries and nextIndex 2, the order
// tried is 2, 0, 1. Nothing is stopped or locked here; that is left to the caller.
int TASoundEngine::takeSource(int sourceGroupId)
{
    if (sourceGroupId < 0 || sourceGroupId >= static_cast<int>(m_sourceGroups.size())) {
        return -1;
    }
    SourceGroup& group = m_sourceGroups[static_cast<size_t>(sourceGroupId)];
    const int count = static_cast<int>(group.sourceEntries.size());
    if (count == 0) {
        return -1;
    }
    if (group.nextIndex >= count) {
        group.nextIndex = 0;
    }
    group.scanIndex = group.nextIndex;
    do {
        int entry = group.sourceEntries[static_cast<size_t>(group.scanIndex)];
        if ((entry & 1) == 0) {
            int index = entry >> 1;
            bool free = true;
            // Only a non-interruptible group asks OpenAL whether the source is busy. In other
            // groups a playing source may be handed out, and the caller stops it. A paused source
            // counts as free in both cases.
            if (group.nonInterruptible) {
                ALint state = 0;
                alGetSourcei(m_sources[index].sourceId, AL_SOURCE_STATE, &state);
                free = state != AL_PLAYING;
            }
            if (free) {
                group.nextIndex = group.scanIndex + 1 < count ? group.scanIndex + 1 : 0;
                return index;
            }
        }
        group.scanIndex = group.scanIndex + 1 < count ? group.scanIndex + 1 : 0;
    } while (group.scanIndex != group.nextIndex);
    // The scan came back to its start: every entry is locked or, in a non-interruptible group,
    // still playing.
    return -1;
}

void TASoundEngine::lockSource(int sourceIndex, bool locked)
{
    // A source is dealt to at most one group, so the search can end at the first match. If no
    // group holds the source, nothing changes.
    for (SourceGroup& group : m_sourceGroups) {
        for (int& entry : group.sourceEntries) {
            if ((entry >> 1) == sourceIndex) {
                entry = locked ? (entry | 1) : (entry & ~1);
                return;
            }
        }
    }
}

int TASoundEngine::recordError()
{
    // Reading the error also clears it in OpenAL. A success stores AL_NO_ERROR, so the saved code
    // describes the last recorded call and not the last failure.
    m_lastErrorCode = alGetError();
    return m_lastErrorCode;
}

void TASoundEngine::postBadContextIfLost()
{
    // Called after a failed play, so that listeners can tell a missing context from an ordinary
    // playback error.
    if (alcGetCurrentContext() == nullptr) {
        tide::TDNotificationCenter::sharedNotificationCenter()->postNotification(kTAN_BadAlContext);
    }
}

bool TASoundEngine::loadBuffer(int soundId, const std::string& filePath)
{
    // With sound off nothing could take the samples: the file is not read and decoded at each play.
    if (!m_functioning) {
        return false;
    }
    std::string path = TAUtilities::fullPathFromRelativePath(filePath);
    if (path.empty()) {
        logMessage("Sound engine: no file to load into sound %d", soundId);
        return false;
    }
    int size = 0;
    int format = 0;
    int rate = 0;
    void* data = TALoadAudioData(path, &size, &format, &rate);
    // Null data needs no test here, because loadBufferFromData then marks the id as failed. OpenAL
    // copies the samples, so they can be freed right after the call.
    bool loaded = loadBufferFromData(soundId, data, format, size, rate);
    free(data);
    return loaded;
}

bool TASoundEngine::loadBufferFromData(int soundId, const void* soundData, int format, int size, int freq)
{
    if (!m_functioning || soundId < 0) {
        return false;
    }
    if (soundId >= bufferTotal()) {
        if (soundId >= kMaxBufferTotal) {
            logMessage("Sound engine: sound id %d is past the %d buffers it can hold", soundId, kMaxBufferTotal);
            return false;
        }
        const int oldTotal = bufferTotal();
        // Grows in whole steps of 16, just far enough to include the id. From 64 buffers, id 70
        // gives one step and 80 buffers; id 80 gives two steps and 96. The highest accepted id,
        // 65535, brings the table to exactly kMaxBufferTotal.
        const int steps = (soundId - oldTotal) / kBufferGrowth + 1;
        m_buffers.resize(static_cast<size_t>(oldTotal + steps * kBufferGrowth));
        generateBuffers(oldTotal, bufferTotal() - 1);
    }
    BufferInfo& buffer = m_buffers[static_cast<size_t>(soundId)];
    // Without samples the id counts as failed, so validateBufferId refuses it until a later load
    // succeeds.
    if (soundData == nullptr) {
        buffer.bufferState = TABufferFailed;
        return false;
    }
    // A loaded or failed slot is first swapped for a fresh buffer, which also detaches sources
    // still using the old samples.
    if (buffer.bufferState != TABufferEmpty && !unloadBuffer(soundId)) {
        return false;
    }
    // Drops any older error, so that the check below reports on alBufferData alone.
    alGetError();
    alBufferData(buffer.bufferId, format, soundData, size, freq);
    if (recordError() != AL_NO_ERROR) {
        buffer.bufferState = TABufferFailed;
        return false;
    }
    buffer.format = format;
    buffer.sizeInBytes = size;
    buffer.frequencyInHertz = freq;
    buffer.bufferState = TABufferLoaded;
    return true;
}

bool TASoundEngine::unloadBuffer(int soundId)
{
    if (!m_functioning || soundId < 0 || soundId >= bufferTotal()) {
        return false;
    }
    BufferInfo& buffer = m_buffers[static_cast<size_t>(soundId)];
    // Deleting a buffer fails while a source holds it, so each source noted as using it is stopped
    // and given no buffer. The note is cleared only if OpenAL accepted the change.
    for (int i = 0; i < m_sourceTotal; ++i) {
        SourceInfo& source = m_sources[i];
        if (source.attachedBufferId == buffer.bufferId) {
            alSourceStop(source.sourceId);
            alSourcei(source.sourceId, AL_BUFFER, 0);
            if (recordError() == AL_NO_ERROR) {
                source.attachedBufferId = 0;
            }
        }
    }
    alDeleteBuffers(1, &buffer.bufferId);
    if (recordError() != AL_NO_ERROR) {
        buffer.bufferState = TABufferFailed;
        return false;
    }
    // A new name is made at once, because an empty slot must be ready for alBufferData in the next
    // load.
    alGenBuffers(1, &buffer.bufferId);
    if (recordError() != AL_NO_ERROR) {
        buffer.bufferState = TABufferFailed;
        return false;
    }
    buffer.bufferState = TABufferEmpty;
    return true;
}

bool TASoundEngine::validateBufferId(int soundId) const
{
    return soundId >= 0 && soundId < bufferTotal() &&
           m_buffers[static_cast<size_t>(soundId)].bufferState == TABufferLoaded;
}

float TASoundEngine::bufferDurationInSeconds(int soundId) const
{
    if (!validateBufferId(soundId)) {
        return -1.0f;
    }
    const BufferInfo& buffer = m_buffers[static_cast<size_t>(soundId)];
    // Keeps the division below from dividing by zero.
    if (buffer.frequencyInHertz <= 0) {
        return 0.0f;
    }
    // For example, 88200 bytes of 16-bit mono at 44100 Hz give 0.5 * 88200 / 44100 = 1 second.
    return formatFactor(buffer.format) * static_cast<float>(buffer.sizeInBytes) /
           static_cast<float>(buffer.frequencyInHertz);
}

int TASoundEngine::bufferSizeInBytes(int soundId) const
{
    return validateBufferId(soundId) ? m_buffers[static_cast<size_t>(soundId)].sizeInBytes : -1;
}

int TASoundEngine::bufferFrequencyInHertz(int soundId) const
{
    return validateBufferId(soundId) ? m_buffers[static_cast<size_t>(soundId)].frequencyInHertz : -1;
}

unsigned int TASoundEngine::playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop)
{
    // A disabled engine, or a sound that is not loaded, answers as muted before the group is
    // looked at, so no source is used up.
    if (!m_enabled || !m_functioning || !validateBufferId(soundId)) {
        return TASoundIdMuted;
    }
    if (sourceGroupId < 0 || sourceGroupId >= static_cast<int>(m_sourceGroups.size())) {
        return TASoundIdNoSource;
    }
    if (m_sourceGroups[static_cast<size_t>(sourceGroupId)].silenced) {
        return TASoundIdMuted;
    }
    int index = takeSource(sourceGroupId);
    if (index < 0) {
        return TASoundIdNoSource;
    }
    SourceInfo& source = m_sources[index];
    const BufferInfo& buffer = m_buffers[static_cast<size_t>(soundId)];
    alGetError();
    ALint state = 0;
    alGetSourcei(source.sourceId, AL_SOURCE_STATE, &state);
    // OpenAL refuses a new buffer on a playing source, so the sound being interrupted is stopped
    // first.
    if (state == AL_PLAYING) {
        alSourceStop(source.sourceId);
    }
    alSourcei(source.sourceId, AL_BUFFER, static_cast<ALint>(buffer.bufferId));
    alSourcef(source.sourceId, AL_PITCH, pitch);
    alSourcei(source.sourceId, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source.sourceId, AL_GAIN, gain);
    // Pan is the x coordinate of the source, negative to the left with the default listener.
    // OpenAL places only mono buffers in space, so pan has no effect on stereo ones.
    alSource3f(source.sourceId, AL_POSITION, pan, 0.0f, 0.0f);
    // Errors from the settings above are dropped here, so only a failure of alSourcePlay makes the
    // play count as failed.
    alGetError();
    alSourcePlay(source.sourceId);
    if (recordError() == AL_NO_ERROR) {
        source.attachedBufferId = buffer.bufferId;
        // The id names the source and not this one play: once the source is reused, the same id
        // refers to the newer sound.
        return source.sourceId;
    }
    postBadContextIfLost();
    return TASoundIdNoSource;
}

TASoundSource* TASoundEngine::soundSourceForSound(int soundId, int sourceGroupId)
{
    if (!m_functioning) {
        return nullptr;
    }
    int index = takeSource(sourceGroupId);
    if (index < 0) {
        return nullptr;
    }
    auto* source = new TASoundSource(m_sources[index].sourceId, index, this);
    // Locked before the attach, so that the release on failure undoes it through the destructor of
    // the holder.
    lockSource(index, true);
    if (!attachBuffer(source, soundId)) {
        source->release();
        return nullptr;
    }
    // A source keeps the settings of its last use, so the holder starts from neutral ones.
    source->setPitch(1.0f);
    source->setPan(0.0f);
    source->setGain(1.0f);
    source->setLooping(false);
    source->autorelease();
    return source;
}

bool TASoundEngine::attachBuffer(TASoundSource* source, int soundId)
{
    // The id only has to be inside the table; whether its buffer is loaded is not tested.
    if (soundId < 0 || soundId >= bufferTotal()) {
        logMessage("Sound engine: no sound %d to attach", soundId);
        return false;
    }
    const ALuint name = source->m_sourceId;
    ALint state = 0;
    alGetSourcei(name, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) {
        alSourceStop(name);
    }
    alGetError();
    const ALuint bufferName = m_buffers[static_cast<size_t>(soundId)].bufferId;
    alSourcei(name, AL_BUFFER, static_cast<ALint>(bufferName));
    if (source->recordError() != AL_NO_ERROR) {
        return false;
    }
    // Lets unloadBuffer find this source later. Both notes are written only after OpenAL accepted
    // the buffer, so a failure leaves the previous sound id in place.
    m_sources[source->m_sourceIndex].attachedBufferId = bufferName;
    source->m_soundId = soundId;
    return true;
}

void TASoundEngine::stopSound(unsigned int sourceId)
{
    if (m_functioning) {
        alSourceStop(sourceId);
        // Discards the error OpenAL raises for an id that is not a source, such as one of the
        // sentinels, so it is not blamed on a later call.
        alGetError();
    }
}

void TASoundEngine::pauseSound(unsigned int sourceId)
{
    if (m_functioning) {
        alSourcePause(sourceId);
        alGetError();
    }
}

void TASoundEngine::resumeSound(unsigned int sourceId)
{
    if (!m_functioning) {
        return;
    }
    ALint state = 0;
    alGetSourcei(sourceId, AL_SOURCE_STATE, &state);
    // Playing a source that already sounds would restart it from the beginning, and a stopped one
    // would start again, so only a paused source is touched.
    if (state == AL_PAUSED) {
        alSourcePlay(sourceId);
    }
    alGetError();
}

void TASoundEngine::stopAllSounds()
{
    for (int i = 0; i < m_sourceTotal; ++i) {
        alSourceStop(m_sources[i].sourceId);
    }
    alGetError();
}

void TASoundEngine::pauseAllSounds()
{
    for (int i = 0; i < m_sourceTotal; ++i) {
        pauseSound(m_sources[i].sourceId);
    }
}

void TASoundEngine::resumeAllSounds()
{
    // Goes by the state of each source, so one paused earlier through pauseSound plays on as well.
    for (int i = 0; i < m_sourceTotal; ++i) {
        resumeSound(m_sources[i].sourceId);
    }
}

float TASoundEngine::masterGain()
{
    if (m_mute) {
        return m_preMuteGain;
    }
    float gain = 0.0f;
    alGetListenerf(AL_GAIN, &gain);
    return gain;
}

void TASoundEngine::setMasterGain(float gain)
{
    // While muted the listener stays at 0 and only the remembered gain changes; setMute applies it
    // on unmuting.
    if (m_mute) {
        m_preMuteGain = gain;
    } else {
        alListenerf(AL_GAIN, gain);
    }
}

void TASoundEngine::setMute(bool muteValue)
{
    if (muteValue == m_mute) {
        return;
    }
    if (muteValue) {
        // The gain must be read before the listener is set to 0, or unmuting would restore
        // silence.
        alGetListenerf(AL_GAIN, &m_preMuteGain);
        m_mute = true;
        alListenerf(AL_GAIN, 0.0f);
    } else {
        m_mute = false;
        alListenerf(AL_GAIN, m_preMuteGain);
    }
}

void TASoundEngine::setEnabled(bool enabledValue)
{
    if (enabledValue == m_enabled) {
        return;
    }
    m_enabled = enabledValue;
    // Enabling again only lets new plays through; the sounds stopped here do not come back.
    if (!enabledValue) {
        stopAllSounds();
    }
}

TASoundSource::TASoundSource(unsigned int sourceId, int sourceIndex, TASoundEngine* engine)
    : m_sourceId(sourceId), m_sourceIndex(sourceIndex), m_engine(engine)
{
    // m_mute is still false at this point, so gain() reads the value from OpenAL.
    m_preMuteGain = gain();
}

TASoundSource::~TASoundSource()
{
    if (TASoundEngine* owner = engine()) {
        // Puts the source back into rotation for takeSource. A sound still playing on it is not
        // stopped here.
        owner->lockSource(m_sourceIndex, false);
    }
}

TASoundEngine* TASoundSource::engine() const
{
    return static_cast<TASoundEngine*>(m_engine.get());
}

int TASoundSource::recordError()
{
    m_lastError = alGetError();
    return m_lastError;
}

bool TASoundSource::play()
{
    TASoundEngine* owner = engine();
    // A disabled source is refused without a call to OpenAL, so lastError keeps its earlier value.
    if (!m_enabled || owner == nullptr) {
        return false;
    }
    alGetError();
    alSourcePlay(m_sourceId);
    if (recordError() != AL_NO_ERROR) {
        owner->postBadContextIfLost();
        return false;
    }
    return true;
}

bool TASoundSource::pause()
{
    if (engine() == nullptr) {
        return false;
    }
    alSourcePause(m_sourceId);
    return recordError() == AL_NO_ERROR;
}

bool TASoundSource::stop()
{
    if (engine() == nullptr) {
        return false;
    }
    alSourceStop(m_sourceId);
    return recordError() == AL_NO_ERROR;
}

bool TASoundSource::rewind()
{
    if (engine() == nullptr) {
        return false;
    }
    alSourceRewind(m_sourceId);
    return recordError() == AL_NO_ERROR;
}

bool TASoundSource::isPlaying()
{
    if (engine() == nullptr) {
        return false;
    }
    ALint state = 0;
    alGetSourcei(m_sourceId, AL_SOURCE_STATE, &state);
    // The error is cleared but not stored, so asking for the state does not change lastError.
    alGetError();
    return state == AL_PLAYING;
}

void TASoundSource::setPitch(float pitch)
{
    if (engine() != nullptr) {
        alSourcef(m_sourceId, AL_PITCH, pitch);
        recordError();
    }
}

float TASoundSource::pitch()
{
    float value = 0.0f;
    if (engine() != nullptr) {
        alGetSourcef(m_sourceId, AL_PITCH, &value);
        recordError();
    }
    return value;
}

void TASoundSource::setGain(float gain)
{
    if (m_mute) {
        m_preMuteGain = gain;
    } else if (engine() != nullptr) {
        alSourcef(m_sourceId, AL_GAIN, gain);
        recordError();
    }
}

float TASoundSource::gain()
{
    if (m_mute) {
        return m_preMuteGain;
    }
    float value = 0.0f;
    if (engine() != nullptr) {
        alGetSourcef(m_sourceId, AL_GAIN, &value);
        recordError();
    }
    return value;
}

void TASoundSource::setPan(float pan)
{
    if (engine() != nullptr) {
        alSource3f(m_sourceId, AL_POSITION, pan, 0.0f, 0.0f);
        recordError();
    }
}

float TASoundSource::pan()
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    if (engine() != nullptr) {
        alGetSource3f(m_sourceId, AL_POSITION, &x, &y, &z);
        recordError();
    }
    return x;
}

void TASoundSource::setLooping(bool looping)
{
    if (engine() != nullptr) {
        alSourcei(m_sourceId, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
        recordError();
    }
}

bool TASoundSource::looping()
{
    ALint value = AL_FALSE;
    if (engine() != nullptr) {
        alGetSourcei(m_sourceId, AL_LOOPING, &value);
        recordError();
    }
    return value == AL_TRUE;
}

void TASoundSource::setSoundId(int soundId)
{
    if (TASoundEngine* owner = engine()) {
        // If the attach fails, soundId() still returns the earlier id, and the error is kept in
        // lastError.
        owner->attachBuffer(this, soundId);
    }
}

float TASoundSource::durationInSeconds()
{
    TASoundEngine* owner = engine();
    // With no sound attached the id is -1, which the engine also answers with -1.
    return owner != nullptr ? owner->bufferDurationInSeconds(m_soundId) : -1.0f;
}

void TASoundSource::setMute(bool muteValue)
{
    if (muteValue == m_mute) {
        return;
    }
    if (muteValue) {
        // The order matters both ways: once m_mute is set, setGain only stores its value, so the 0
        // must go out before the flag, and on unmuting the flag is cleared before the gain is
        // sent. Muting at 0.8, then calling setGain(0.3), leaves the source silent, and unmuting
        // brings it back at 0.3.
        m_preMuteGain = gain();
        setGain(0.0f);
        m_mute = true;
    } else {
        m_mute = false;
        setGain(m_preMuteGain);
    }
}

void TASoundSource::setEnabled(bool enabledValue)
{
    if (enabledValue == m_enabled) {
        return;
    }
    m_enabled = enabledValue;
    if (!enabledValue) {
        // Only stops the sound; enabling again does not restart it, so the holder has to call
        // play().
        stop();
    }
}
