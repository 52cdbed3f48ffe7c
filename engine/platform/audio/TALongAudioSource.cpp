/*
 * Wraps one music player as a reusable channel that can load file after file. Volume, loop count,
 * mute and enabled state are kept here and applied to each newly loaded player, so they outlast
 * it. The player reports its end and interruptions back to this object, which tells its own
 * delegate of the end. Without a loaded player the transport calls only change flags.
 */
#include "engine/platform/audio/TALongAudioSource.h"

#include "engine/platform/audio/TAAudioManager.h"
#include "engine/platform/audio/TASoundDecoding.h"

TALongAudioSource::TALongAudioSource() = default;

TALongAudioSource::~TALongAudioSource()
{
    tide::safeRelease(m_player);
}

void TALongAudioSource::load(const std::string& path)
{
    // Loading the same file again reuses its player, paused and back at the start, without reading
    // the file or telling the delegate of a change.
    if (m_state == 1 && path == m_filePath) {
        if (m_player != nullptr) {
            m_player->pause();
            m_player->setCurrentTime(0.0);
        }
    } else {
        m_filePath = path;
        tide::safeRelease(m_player);
        m_player = TAAudioPlayer::createWithContentsOfFile(TAUtilities::fullPathFromRelativePath(path));
        if (m_player != nullptr) {
            m_player->prepareToPlay();
            m_player->setDelegate(this);
            if (TALongAudioSourceDelegate* listener = m_delegate.get()) {
                listener->cdAudioSourceFileDidChange(this);
            }
        }
    }
    // A new player starts at full volume with no loops, so the kept settings are applied after
    // every load.
    if (m_player != nullptr) {
        // A muted source stays silent whatever it loads.
        m_player->setVolume(m_mute ? 0.0f : m_volume);
        m_player->setNumberOfLoops(m_numberOfLoops);
    }
    m_state = 1;
}

void TALongAudioSource::play()
{
    if (!m_enabled) {
        return;
    }
    m_systemPaused = false;
    m_paused = false;
    if (m_player != nullptr) {
        m_player->play();
    }
}

void TALongAudioSource::stop()
{
    // Stopped is not paused: the flag marks only a pause that a caller asked for.
    m_paused = false;
    if (m_player != nullptr) {
        m_player->stop();
    }
}

void TALongAudioSource::pause()
{
    m_paused = true;
    if (m_player != nullptr) {
        m_player->pause();
    }
}

void TALongAudioSource::rewind()
{
    m_paused = false;
    if (m_player != nullptr) {
        // A playing source goes on playing from the start; a paused one just moves there.
        m_player->setCurrentTime(0.0);
    }
}

void TALongAudioSource::resume()
{
    m_paused = false;
    if (m_player != nullptr) {
        m_player->play();
    }
}

bool TALongAudioSource::isPlaying()
{
    return m_state != 0 && m_player != nullptr && m_player->isPlaying();
}

void TALongAudioSource::setVolume(float volume)
{
    m_volume = volume;
    // While muted the volume is only stored: set to 0.5, the player stays at 0 until
    // setMute(false) passes 0.5 on.
    if (m_state == 1 && !m_mute && m_player != nullptr) {
        m_player->setVolume(volume);
    }
}

void TALongAudioSource::setNumberOfLoops(int loops)
{
    if (m_player != nullptr) {
        m_player->setNumberOfLoops(loops);
    }
    m_numberOfLoops = loops;
}

void TALongAudioSource::setMute(bool muteValue)
{
    if (muteValue == m_mute) {
        return;
    }
    m_mute = muteValue;
    if (m_player != nullptr) {
        m_player->setVolume(muteValue ? 0.0f : m_volume);
    }
}

void TALongAudioSource::setEnabled(bool enabledValue)
{
    if (enabledValue == m_enabled) {
        return;
    }
    m_enabled = enabledValue;
    if (!enabledValue) {
        // Pausing first keeps the rewind from restarting the sound, and the rewind then clears the
        // paused flag. Enabling again does not start anything.
        pause();
        rewind();
    }
}

void TALongAudioSource::audioPlayerDidFinishPlaying(TAAudioPlayer* /*player*/, bool /*successfully*/)
{
    if (TALongAudioSourceDelegate* listener = m_delegate.get()) {
        listener->cdAudioSourceDidFinishPlaying(this);
    }
}

// The player has already paused itself; m_paused stays as it was, so this does not look like a
// caller's pause.
void TALongAudioSource::audioPlayerBeginInterruption(TAAudioPlayer* /*player*/) {}

void TALongAudioSource::audioPlayerEndInterruption(TAAudioPlayer* /*player*/)
{
    // The state is checked first because sharedManager() would create a manager that does not
    // exist yet. Background music stays paused when the mode no longer lets it play.
    if (m_backgroundMusic && TAAudioManager::sharedManagerState() == TAManagerInitialised &&
        !TAAudioManager::sharedManager()->willPlayBackgroundMusic()) {
        return;
    }
    // Only players that were playing when the interruption began get this call, so music that was
    // already paused does not start here.
    if (m_player != nullptr) {
        m_player->play();
    }
}
