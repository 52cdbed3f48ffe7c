/*
 * Plays music by streaming: the file is read whole into memory, then decoded block by block into a
 * few OpenAL buffers queued on one source. A buffer is either in m_freeBuffers or on the source's
 * queue; fillQueue moves it one way, pump and clearQueue the other. Starting a player schedules a
 * shared pump, which once a frame takes back played buffers, refills them and notices the end. The
 * list of live players serves both the pump and the interruption calls.
 */
#include "engine/platform/audio/TAAudioPlayer.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>

#include "base/TDLog.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDScheduler.h"
#include "engine/core/TDWeakRef.h"
#include "engine/platform/audio/TAAudioDevice.h"
#include "engine/platform/audio/TASoundDecoder.h"
#include "engine/platform/audio/TASoundDecoding.h"

using tide::logMessage;

namespace {

// A quarter of a second per block, four blocks queued: a frame can come late by most of a
// second before the music runs dry.
constexpr int kBlocksPerSecond = 4;

// Calls every live player once a frame from the director's scheduler. Held by the list of
// live players while any exists; follows the director when it is made anew.
class PlayerPump : public tide::TDObject {
public:
    void update(float /*dt*/) override { TAAudioPlayer::pumpAll(); }

    // Called at every successful start. It registers again only when the director's scheduler is
    // not the one remembered, so repeated calls cost a comparison.
    void ensureScheduled()
    {
        tide::TDScheduler* scheduler = tide::TDDirector::sharedDirector()->getScheduler();
        if (m_scheduler.get() != scheduler) {
            scheduler->scheduleUpdateForTarget(this, 0, false);
            m_scheduler = tide::TDWeakRef(scheduler);
        }
    }

    void unschedule()
    {
        // The weak reference reads null if the scheduler has already gone, and then there is
        // nothing to unregister from.
        if (auto* scheduler = static_cast<tide::TDScheduler*>(m_scheduler.get())) {
            scheduler->unscheduleUpdateForTarget(this);
        }
        m_scheduler.reset();
    }

private:
    tide::TDWeakRef m_scheduler;
};

// Borrowed pointers: open adds a player and its destructor takes it out, so no entry outlives its
// player.
std::vector<TAAudioPlayer*>& livePlayers()
{
    static std::vector<TAAudioPlayer*> players;
    return players;
}

PlayerPump* g_pump = nullptr;  // owned while a player lives

// The live players as weak references, so a callback that destroys one is safe.
std::vector<tide::TDWeakRef> snapshotPlayers()
{
    std::vector<tide::TDWeakRef> players;
    for (TAAudioPlayer* player : livePlayers()) {
        players.emplace_back(player);
    }
    return players;
}

}  // namespace

// A player whose open fails halfway is simply released; the destructor copes with whatever part of
// the setup was reached.
TAAudioPlayer* TAAudioPlayer::createWithContentsOfFile(const std::string& path)
{
    auto* player = new TAAudioPlayer();
    if (!player->open(path)) {
        player->release();
        return nullptr;
    }
    return player;
}

bool TAAudioPlayer::open(const std::string& path)
{
    m_path = path;
    livePlayers().push_back(this);
    // Made with the first player but not scheduled until one plays.
    if (g_pump == nullptr) {
        g_pump = new PlayerPump();
    }
    if (alcGetCurrentContext() == nullptr) {
        // Without a device the sound engine has said once that sound is off.
        if (!TAAudioDeviceMissing()) {
            logMessage("Music %s cannot play: OpenAL is not up", path.c_str());
        }
        return false;
    }
    if (!TAReadSoundFile(path, m_bytes)) {
        return false;
    }
    // The decoder is given a pointer into m_bytes, so m_bytes must not change from here on. It is
    // declared before m_decoder and therefore outlives it.
    m_decoder = TASoundDecoder::open(m_bytes.data(), m_bytes.size(), TASoundDecoder::kindForPath(path), path);
    if (!m_decoder) {
        return false;
    }
    const int channels = m_decoder->channels();
    if (channels > 2) {
        logMessage("Music %s has %d channels; at most 2 play", path.c_str(), channels);
        return false;
    }
    m_format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    // At 44100 Hz a block is 11025 frames, so stereo needs 22050 samples of scratch and four
    // blocks hold one second. The lower bound of 1 keeps a rate under 4 from giving an empty
    // block.
    m_blockFrames = std::max(1, m_decoder->sampleRate() / kBlocksPerSecond);
    m_scratch.resize(static_cast<size_t>(m_blockFrames) * static_cast<size_t>(channels));

    // Clears any error left by earlier calls, so the check below sees only that of alGenSources.
    alGetError();
    alGenSources(1, &m_source);
    if (alGetError() != AL_NO_ERROR) {
        m_source = 0;
        logMessage("Music %s cannot play: no OpenAL source", path.c_str());
        return false;
    }
    alGenBuffers(kQueueLength, m_buffers);
    if (alGetError() != AL_NO_ERROR) {
        // Zero marks the buffers as never made, which the destructor tests before deleting them.
        // The source already made is deleted there too.
        std::fill(std::begin(m_buffers), std::end(m_buffers), 0u);
        logMessage("Music %s cannot play: no OpenAL buffers", path.c_str());
        return false;
    }
    m_freeBuffers.assign(std::begin(m_buffers), std::end(m_buffers));
    alSourcef(m_source, AL_GAIN, m_volume);
    // Music follows the listener: no position, no distance.
    alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE);
    alGetError();
    return true;
}

TAAudioPlayer::~TAAudioPlayer()
{
    std::vector<TAAudioPlayer*>& players = livePlayers();
    players.erase(std::remove(players.begin(), players.end(), this), players.end());
    // The last player takes the pump with it, unscheduled first so that the scheduler is not left
    // calling a released object.
    if (players.empty() && g_pump != nullptr) {
        g_pump->unschedule();
        tide::safeRelease(g_pump);
    }
    // OpenAL refuses to delete buffers still attached to a source, so the source is stopped,
    // emptied and deleted before them.
    if (m_source != 0) {
        alSourceStop(m_source);
        alSourcei(m_source, AL_BUFFER, 0);
        alDeleteSources(1, &m_source);
    }
    if (m_buffers[0] != 0) {
        alDeleteBuffers(kQueueLength, m_buffers);
    }
    alGetError();
}

// Decodes up to one block, joining the end of the sound to its start when it loops. With endless
// loops, a 3000-frame sound fills an 11025-frame block with three full passes and 2025 frames of a
// fourth.
bool TAAudioPlayer::fillBuffer(unsigned int buffer)
{
    if (m_endOfData) {
        return false;
    }
    const int channels = m_decoder->channels();
    long filled = 0;
    long sinceRewind = 1;  // a sound that gives nothing after a rewind must not loop for ever
    while (filled < m_blockFrames) {
        long read = m_decoder->readFrames(m_scratch.data() + filled * channels, m_blockFrames - filled);
        if (read > 0) {
            filled += read;
            sinceRewind += read;
            continue;
        }
        if (read < 0) {
            logMessage("Music %s cannot be decoded to its end", m_path.c_str());
        }
        // With m_numberOfLoops 2, the rewinds happen at m_loopsPlayed 0 and 1 and the third pass
        // is the last. A decoding error never loops; it ends the sound with the frames read so
        // far.
        bool loopAgain = read == 0 && sinceRewind > 0 && (m_numberOfLoops < 0 || m_loopsPlayed < m_numberOfLoops);
        if (!loopAgain || !m_decoder->seekToFrame(0)) {
            m_endOfData = true;
            break;
        }
        ++m_loopsPlayed;
        sinceRewind = 0;
    }
    // A short last block is still queued; the end then shows on the next call, through
    // m_endOfData.
    if (filled == 0) {
        return false;
    }
    // alBufferData copies the samples, so m_scratch can be reused for the next buffer at once.
    alBufferData(buffer, m_format, m_scratch.data(), static_cast<ALsizei>(filled * channels * sizeof(int16_t)),
                 m_decoder->sampleRate());
    return alGetError() == AL_NO_ERROR;
}

void TAAudioPlayer::fillQueue()
{
    while (!m_freeBuffers.empty()) {
        // The buffer leaves the free list only once it has been filled, so a failed fill does not
        // lose it.
        unsigned int buffer = m_freeBuffers.back();
        if (!fillBuffer(buffer)) {
            return;
        }
        m_freeBuffers.pop_back();
        alSourceQueueBuffers(m_source, 1, &buffer);
    }
}

// The source must be stopped before its queue can be detached by setting AL_BUFFER to 0. After
// that all the buffers count as free.
void TAAudioPlayer::clearQueue()
{
    alSourceStop(m_source);
    alSourcei(m_source, AL_BUFFER, 0);
    alGetError();
    m_freeBuffers.assign(std::begin(m_buffers), std::end(m_buffers));
}

// True when at least one block is queued on the source, whether by this call or an earlier one.
bool TAAudioPlayer::prepareToPlay()
{
    fillQueue();
    return m_freeBuffers.size() < static_cast<size_t>(kQueueLength);
}

bool TAAudioPlayer::play()
{
    // Cleared even if already playing, so a player started again during an interruption is not
    // told of its end.
    m_interrupted = false;
    if (m_playing) {
        return true;
    }
    fillQueue();
    alGetError();
    alSourcePlay(m_source);
    if (alGetError() != AL_NO_ERROR) {
        return false;
    }
    m_playing = true;
    g_pump->ensureScheduled();
    return true;
}

void TAAudioPlayer::pause()
{
    if (m_playing) {
        alSourcePause(m_source);
        alGetError();
        m_playing = false;
    }
}

void TAAudioPlayer::stop()
{
    pause();
}

// Drops the queued blocks first, or up to a second of the old position would still be heard. At
// 44100 Hz, 2.5 seconds is frame 110250; zero or negative times mean frame 0. A paused player
// keeps an empty queue until play or prepareToPlay fills it.
void TAAudioPlayer::setCurrentTime(double seconds)
{
    clearQueue();
    long long frame = seconds > 0.0 ? static_cast<long long>(seconds * m_decoder->sampleRate()) : 0;
    // A failed seek counts as the end of the data, so nothing more is decoded.
    m_endOfData = !m_decoder->seekToFrame(frame);
    m_loopsPlayed = 0;
    if (m_playing) {
        fillQueue();
        alSourcePlay(m_source);
        alGetError();
    }
}

void TAAudioPlayer::setVolume(float volume)
{
    m_volume = volume;
    alSourcef(m_source, AL_GAIN, volume);
    alGetError();
}

void TAAudioPlayer::pump()
{
    if (!m_playing || alcGetCurrentContext() == nullptr) {
        return;
    }
    ALint processed = 0;
    // Played blocks come off before the restart below, because alSourcePlay on a stopped source
    // begins at the first block still queued and would repeat them.
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        unsigned int buffer = 0;
        alSourceUnqueueBuffers(m_source, 1, &buffer);
        if (alGetError() != AL_NO_ERROR) {
            break;
        }
        m_freeBuffers.push_back(buffer);
    }
    fillQueue();
    ALint state = 0;
    ALint queued = 0;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    alGetSourcei(m_source, AL_BUFFERS_QUEUED, &queued);
    alGetError();
    if (state == AL_PLAYING) {
        return;
    }
    // A stopped source with blocks queued has only run dry; the sound is over only when the queue
    // is empty and the decoder has no more. If neither holds, the next frame tries again.
    if (queued > 0) {
        // Ran dry while the main thread was busy: go on with what is queued now.
        alSourcePlay(m_source);
        alGetError();
    } else if (m_endOfData) {
        // Must stay the last step: the release inside finish may destroy this player.
        finish();
    }
}

void TAAudioPlayer::finish()
{
    // Back to the start, ready to play again, before anyone hears of the end.
    m_playing = false;
    clearQueue();
    m_endOfData = !m_decoder->seekToFrame(0);
    m_loopsPlayed = 0;
    if (TAAudioPlayerDelegate* listener = m_delegate.get()) {
        // Keeps the player alive through the callback, where the delegate may release it. It may
        // also call play, since the state is already reset.
        retain();
        listener->audioPlayerDidFinishPlaying(this, true);
        release();
    }
}

void TAAudioPlayer::pumpAll()
{
    // A player opened by a callback during this pass is not in the snapshot and gets its first
    // step next frame.
    for (const tide::TDWeakRef& reference : snapshotPlayers()) {
        if (auto* player = static_cast<TAAudioPlayer*>(reference.get())) {
            player->pump();
        }
    }
}

void TAAudioPlayer::beginInterruptionOfAll()
{
    for (const tide::TDWeakRef& reference : snapshotPlayers()) {
        auto* player = static_cast<TAAudioPlayer*>(reference.get());
        if (player != nullptr && player->m_playing) {
            player->pause();
            // Set before the delegate hears of it, so that a play from the callback can clear it
            // again.
            player->m_interrupted = true;
            if (TAAudioPlayerDelegate* listener = player->m_delegate.get()) {
                listener->audioPlayerBeginInterruption(player);
            }
        }
    }
}

void TAAudioPlayer::endInterruptionOfAll()
{
    for (const tide::TDWeakRef& reference : snapshotPlayers()) {
        auto* player = static_cast<TAAudioPlayer*>(reference.get());
        if (player != nullptr && player->m_interrupted) {
            player->m_interrupted = false;
            if (TAAudioPlayerDelegate* listener = player->m_delegate.get()) {
                listener->audioPlayerEndInterruption(player);
            }
        }
    }
}
