/*
 * Holds the process-wide audio session state and passes interruptions to the music players and the
 * session's delegate. The shared session is made on first use. The two interruption calls run in
 * mirrored order, so the delegate is called while the interrupted players are paused.
 */
#include "engine/platform/audio/TAAudioSession.h"

#include <chrono>
#include <thread>

#include "base/TDLog.h"
#include "engine/platform/audio/TAAudioPlayer.h"

const char* const TAAudioSessionCategoryAmbient = "Ambient";
const char* const TAAudioSessionCategorySoloAmbient = "SoloAmbient";
const char* const TAAudioSessionCategoryPlayback = "Playback";
const char* const TAAudioSessionCategoryPlayAndRecord = "PlayAndRecord";

namespace {
TAAudioSession* g_session = nullptr;
}  // namespace

TAAudioSession* TAAudioSession::sharedSession()
{
    if (g_session == nullptr) {
        g_session = new TAAudioSession();
    }
    return g_session;
}

void TAAudioSession::purgeSharedSession()
{
    delete g_session;
    g_session = nullptr;
}

bool TAAudioSession::setCategory(const std::string& category)
{
    for (const char* known : {TAAudioSessionCategoryAmbient, TAAudioSessionCategorySoloAmbient,
                              TAAudioSessionCategoryPlayback, TAAudioSessionCategoryPlayAndRecord}) {
        // Compares the text, not the pointer; an unknown name leaves the old category in place.
        if (category == known) {
            m_category = category;
            return true;
        }
    }
    tide::logMessage("Audio session: no category \"%s\"", category.c_str());
    return false;
}

bool TAAudioSession::setActive(bool active)
{
    // After failNextActivations(2), two activations return false and the third succeeds.
    // Deactivating neither fails nor uses up the count.
    if (active && m_failingActivations > 0) {
        --m_failingActivations;
        return false;
    }
    m_active = active;
    return true;
}

void TAAudioSession::beginInterruption()
{
    TAAudioPlayer::beginInterruptionOfAll();
    if (TAAudioSessionDelegate* listener = m_delegate.get()) {
        listener->beginInterruption();
    }
}

void TAAudioSession::endInterruption()
{
    // The delegate goes first because the players' own delegates may start playing at once, which
    // needs a current OpenAL context.
    if (TAAudioSessionDelegate* listener = m_delegate.get()) {
        listener->endInterruption();
    }
    TAAudioPlayer::endInterruptionOfAll();
}

void TAAudioSession::sleepFor(double seconds)
{
    if (m_sleeper) {
        m_sleeper(seconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}
