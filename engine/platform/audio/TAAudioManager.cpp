/*
 * Owns the sound engine and a fixed set of music channels, and decides from the mode, the mute
 * switch and the state of the application whether music may play. sharedManager builds the shared
 * instance on first use with the mode given to configure; channel 0 carries the background music.
 * Audio is suspended along two separate paths: the application resigning stops the channels if the
 * resign behaviour says so, while a session interruption detaches the OpenAL context. Each path
 * has its own flag and its own way back, and a way back does nothing unless its flag is set.
 */
#include "engine/platform/audio/TAAudioManager.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <mutex>

#include "engine/core/TDNotificationCenter.h"
#include "engine/platform/audio/TASoundEngine.h"

using tide::TDNotificationCenter;
using tide::TDObject;

const char* const kTAN_AudioManagerInitialised = "kTAN_AudioManagerInitialised";
const char* const kTAN_ApplicationWillResignActive = "application_will_resign_active";
const char* const kTAN_ApplicationDidBecomeActive = "application_did_become_active";
const char* const kTAN_ApplicationWillTerminate = "application_will_terminate";

namespace {

// Recursive because the manager is built and released under it: code reached from there can take
// the lock again on the same thread without a deadlock.
std::recursive_mutex g_tAAudioManagerClassLock;
TAAudioManager* g_sharedManager = nullptr;  // owned
int g_state = TAManagerUninitialised;
int g_configuredMode = TAModeMusicIfNoOtherAudio;
bool g_configured = false;

// With the first attempt this allows 11 tries and 10 waits of 0.5 seconds, so at most 5 seconds of
// sleeping.
constexpr int kActivationRetries = 10;
constexpr double kActivationRetryDelay = 0.5;

}  // namespace

TAAudioManager* TAAudioManager::sharedManager()
{
    bool made = false;
    {
        std::lock_guard<std::recursive_mutex> lock(g_tAAudioManagerClassLock);
        if (g_sharedManager == nullptr) {
            if (!g_configured) {
                g_configuredMode = TAModeMusicIfNoOtherAudio;
            }
            g_sharedManager = new TAAudioManager(g_configuredMode);
            g_state = TAManagerInitialised;
            made = true;
        }
    }
    // Posted after the lock is given up and the pointer is set, so an observer that calls
    // sharedManager gets the finished object and other threads are not held up meanwhile.
    if (made) {
        TDNotificationCenter::sharedNotificationCenter()->postNotification(kTAN_AudioManagerInitialised);
    }
    return g_sharedManager;
}

int TAAudioManager::sharedManagerState()
{
    return g_state;
}

void TAAudioManager::configure(int mode)
{
    // Takes effect when the next manager is built, so call it before the first sharedManager, or
    // before the first one after end, which leaves the choice in place. A manager that already
    // exists is changed through setMode.
    std::lock_guard<std::recursive_mutex> lock(g_tAAudioManagerClassLock);
    g_configuredMode = mode;
    g_configured = true;
}

void TAAudioManager::end()
{
    std::lock_guard<std::recursive_mutex> lock(g_tAAudioManagerClassLock);
    tide::safeRelease(g_sharedManager);
    g_state = TAManagerUninitialised;
}

TAAudioManager::TAAudioManager(int mode)
{
    TAAudioSession::sharedSession()->setDelegate(this);
    m_mode = mode;
    setMode(mode);
    // Made before the channels because their players live in its OpenAL context; the destructor
    // goes the other way round.
    m_soundEngine = new TASoundEngine();
    for (int channel = 0; channel < kChannelCount; ++channel) {
        m_channels[channel] = new TALongAudioSource();
        m_channels[channel]->setBackgroundMusic(channel == 0);
    }
    // Just channel 0 reports back here, so the completion listener hears nothing of the other
    // channels.
    m_channels[0]->setDelegate(this);
    TDNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(TAAudioManager::badAlContextHandler), kTAN_BadAlContext, nullptr);
}

TAAudioManager::~TAAudioManager()
{
    stopBackgroundMusic();
    // The channels' players live in the sound engine's OpenAL context: they go first.
    for (TALongAudioSource*& channel : m_channels) {
        tide::safeRelease(channel);
    }
    tide::safeRelease(m_soundEngine);
    TDNotificationCenter* center = TDNotificationCenter::sharedNotificationCenter();
    center->removeObserver(this, kTAN_BadAlContext);
    // These three observers exist only if setResignBehavior was asked to handle the application's
    // events.
    if (m_isObservingAppEvents) {
        center->removeObserver(this, kTAN_ApplicationWillResignActive);
        center->removeObserver(this, kTAN_ApplicationDidBecomeActive);
        center->removeObserver(this, kTAN_ApplicationWillTerminate);
    }
    audioSessionSetActive(false);
}

void TAAudioManager::setMode(int mode)
{
    // The requested mode is kept, not its outcome, so that applicationDidBecomeActive can make the
    // choice again under the conditions of that moment.
    m_mode = mode;
    const char* category = TAAudioSessionCategorySoloAmbient;
    switch (mode) {
        case TAModeEffectsOnly:
            category = TAAudioSessionCategoryAmbient;
            m_willPlayBackgroundMusic = false;
            break;
        case TAModeEffectsPlusMusic:
            category = TAAudioSessionCategorySoloAmbient;
            m_willPlayBackgroundMusic = true;
            break;
        case TAModeMediaPlayback:
            category = TAAudioSessionCategoryPlayback;
            m_willPlayBackgroundMusic = true;
            break;
        case TAModePlayAndRecord:
            category = TAAudioSessionCategoryPlayAndRecord;
            m_willPlayBackgroundMusic = true;
            break;
        // Takes in TAModeMusicIfNoOtherAudio and any unknown value. Other audio is checked just
        // once per call: if it is playing now, music stays off until setMode runs again, even if
        // that audio ends a second later.
        default:
            if (isOtherAudioPlaying()) {
                category = TAAudioSessionCategoryAmbient;
                m_willPlayBackgroundMusic = false;
            } else {
                category = TAAudioSessionCategorySoloAmbient;
                m_willPlayBackgroundMusic = true;
            }
            break;
    }
    // The flag set above holds back later play and resume calls; no channel is stopped here.
    m_audioSessionCategory = category;
    audioSessionSetCategory(category);
}

bool TAAudioManager::isOtherAudioPlaying()
{
    return TAAudioSession::sharedSession()->isOtherAudioPlaying();
}

bool TAAudioManager::isDeviceMuted()
{
    return TAAudioSession::sharedSession()->audioRoute().empty();
}

bool TAAudioManager::audioSessionSetActive(bool active)
{
    // On failure m_audioSessionActive keeps its old value, and the result tells
    // audioSessionResumed to try again.
    if (!TAAudioSession::sharedSession()->setActive(active)) {
        return false;
    }
    m_audioSessionActive = active;
    return true;
}

bool TAAudioManager::audioSessionSetCategory(const std::string& category)
{
    return TAAudioSession::sharedSession()->setCategory(category);
}

TALongAudioSource* TAAudioManager::audioSourceForChannel(int channel) const
{
    // A channel number out of range gives null, so audioSourceLoad then loads nothing and returns
    // null as well.
    return channel >= 0 && channel < kChannelCount ? m_channels[channel] : nullptr;
}

TALongAudioSource* TAAudioManager::audioSourceLoad(const std::string& path, int channel)
{
    TALongAudioSource* source = audioSourceForChannel(channel);
    if (source != nullptr) {
        source->load(path);
    }
    return source;
}

void TAAudioManager::preloadBackgroundMusic(const std::string& path)
{
    backgroundMusic()->load(path);
}

void TAAudioManager::playBackgroundMusic(const std::string& path, bool loop)
{
    TALongAudioSource* music = backgroundMusic();
    music->load(path);
    // -1 repeats the file without end; 0 plays it once with no repeat.
    music->setNumberOfLoops(loop ? -1 : 0);
    // When the mode or mute forbids music, the file is still loaded and its loop count set, but
    // play is not called.
    if (m_willPlayBackgroundMusic && !m_mute) {
        music->play();
    }
}

void TAAudioManager::stopBackgroundMusic()
{
    if (TALongAudioSource* music = backgroundMusic()) {
        music->stop();
    }
}

void TAAudioManager::pauseBackgroundMusic()
{
    backgroundMusic()->pause();
}

void TAAudioManager::resumeBackgroundMusic()
{
    if (!m_willPlayBackgroundMusic || m_mute) {
        return;
    }
    // Music that was stopped or not yet started is not paused, so this call does not begin it.
    if (backgroundMusic()->paused()) {
        backgroundMusic()->resume();
    }
}

void TAAudioManager::rewindBackgroundMusic()
{
    backgroundMusic()->rewind();
}

bool TAAudioManager::isBackgroundMusicPlaying()
{
    return backgroundMusic()->isPlaying();
}

void TAAudioManager::setBackgroundMusicCompletionListener(TDObject* listener, tide::SEL_CallFunc selector)
{
    // A weak reference does not keep the listener alive, which is why it is looked up and tested
    // before each call. A new listener replaces the one before.
    m_completionListener = tide::TDWeakRef(listener);
    m_completionSelector = selector;
}

void TAAudioManager::cdAudioSourceDidFinishPlaying(TALongAudioSource* /*source*/)
{
    TDObject* listener = m_completionListener.get();
    if (listener != nullptr && m_completionSelector != nullptr) {
        (listener->*m_completionSelector)();
    }
}

void TAAudioManager::setMute(bool muteValue)
{
    if (muteValue == m_mute) {
        return;
    }
    // playBackgroundMusic and resumeBackgroundMusic read this flag themselves, on top of the
    // switch passed to the channels.
    m_mute = muteValue;
    m_soundEngine->setMute(muteValue);
    for (TALongAudioSource* channel : m_channels) {
        channel->setMute(muteValue);
    }
}

void TAAudioManager::setEnabled(bool enabledValue)
{
    if (enabledValue == m_enabled) {
        return;
    }
    // Unlike mute, this flag is not consulted by the music methods here; it acts through the sound
    // engine and the channels.
    m_enabled = enabledValue;
    m_soundEngine->setEnabled(enabledValue);
    for (TALongAudioSource* channel : m_channels) {
        channel->setEnabled(enabledValue);
    }
}

void TAAudioManager::setResignBehavior(int behavior, bool autoHandle)
{
    // The observers are added once, however often this is called. A later call with autoHandle
    // false leaves them in place and still changes the behaviour they apply.
    if (autoHandle && !m_isObservingAppEvents) {
        // Both names are overloaded, so typed member pointers pick the form that takes an object
        // before the cast to the selector type.
        void (TAAudioManager::*willResign)(TDObject*) = &TAAudioManager::applicationWillResignActive;
        void (TAAudioManager::*didBecome)(TDObject*) = &TAAudioManager::applicationDidBecomeActive;
        TDNotificationCenter* center = TDNotificationCenter::sharedNotificationCenter();
        center->addObserver(this, static_cast<tide::SEL_CallFuncO>(willResign), kTAN_ApplicationWillResignActive,
                            nullptr);
        center->addObserver(this, static_cast<tide::SEL_CallFuncO>(didBecome), kTAN_ApplicationDidBecomeActive,
                            nullptr);
        center->addObserver(this, callfuncO_selector(TAAudioManager::applicationWillTerminate),
                            kTAN_ApplicationWillTerminate, nullptr);
        m_isObservingAppEvents = true;
    }
    m_resignBehavior = behavior;
}

void TAAudioManager::applicationWillResignActive()
{
    m_resigned = true;
    // Holds for the time away; the setMode call in applicationDidBecomeActive puts the mode's own
    // category back.
    audioSessionSetCategory(TAAudioSessionCategoryAmbient);
    switch (m_resignBehavior) {
        case TAResignStop:
            for (TALongAudioSource* channel : m_channels) {
                channel->stop();
            }
            break;
        case TAResignPause:
            for (TALongAudioSource* channel : m_channels) {
                // Read before the stop, which would otherwise make every channel look idle. The
                // flag marks the channels to resume on return.
                channel->setSystemPaused(channel->isPlaying());
                channel->stop();
            }
            break;
        default:
            break;
    }
}

void TAAudioManager::applicationDidBecomeActive()
{
    // An activation with no resign before it, such as a second one in a row, must not reset the
    // category or resume channels.
    if (!m_resigned) {
        return;
    }
    m_resigned = false;
    // Comes before the test below because it works out m_willPlayBackgroundMusic afresh: if other
    // audio started during the absence, the default mode now keeps the music from resuming.
    setMode(m_mode);
    if (m_resignBehavior == TAResignPause && m_willPlayBackgroundMusic) {
        for (TALongAudioSource* channel : m_channels) {
            // Channels that were idle when the application resigned have this flag false and are
            // left as they are.
            if (channel->systemPaused()) {
                channel->resume();
                channel->setSystemPaused(false);
            }
        }
    }
}

void TAAudioManager::applicationWillResignActive(TDObject* /*notificationObject*/)
{
    applicationWillResignActive();
}

void TAAudioManager::applicationDidBecomeActive(TDObject* /*notificationObject*/)
{
    applicationDidBecomeActive();
}

void TAAudioManager::applicationWillTerminate(TDObject* /*notificationObject*/)
{
    stopBackgroundMusic();
}

void TAAudioManager::beginInterruption()
{
    audioSessionInterrupted();
}

void TAAudioManager::endInterruption()
{
    audioSessionResumed();
}

void TAAudioManager::audioSessionInterrupted()
{
    // A repeated notice is ignored, so one audioSessionResumed undoes any number of them.
    if (m_interrupted) {
        return;
    }
    m_interrupted = true;
    audioSessionSetActive(false);
    if (alcGetCurrentContext() != nullptr) {
        // Reading the error clears it, and that needs a current context, so it happens before the
        // context is detached.
        alGetError();
        alcMakeContextCurrent(nullptr);
    }
}

void TAAudioManager::audioSessionResumed()
{
    if (!m_interrupted) {
        return;
    }
    m_interrupted = false;
    TAAudioSession* session = TAAudioSession::sharedSession();
    bool active = audioSessionSetActive(true);
    // The waits block the calling thread. The loop ends at the first success, and the context is
    // put back below even if every try failed.
    for (int retry = 0; !active && retry < kActivationRetries; ++retry) {
        session->sleepFor(kActivationRetryDelay);
        active = audioSessionSetActive(true);
    }
    // Attaches the sound engine's context only if no other has become current. Reading the error
    // afterwards clears an old one, so that it is not blamed on the next OpenAL call.
    if (alcGetCurrentContext() == nullptr && m_soundEngine->openALContext() != nullptr) {
        alcMakeContextCurrent(m_soundEngine->openALContext());
        alGetError();
    }
}

void TAAudioManager::badAlContextHandler(TDObject* /*notificationObject*/)
{
    // A bad-context notice during an interruption is taken as the cue to resume at once. That
    // clears m_interrupted, so an endInterruption arriving later does nothing; outside an
    // interruption the notice is ignored.
    if (m_interrupted && alcGetCurrentContext() == nullptr) {
        audioSessionResumed();
    }
}
