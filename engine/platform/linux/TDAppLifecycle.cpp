/*
 * Steps the application through active, inactive and background, calling the director and the
 * application at each change. post is the single entry: it calls itself for a skipped step, and
 * its state tests make repeated events harmless. A memory warning takes another way in, as the
 * signal handler only raises a flag that pollSignals later turns into a post on the main thread.
 * The state moves on even when there is no director or application to tell.
 */
#include "engine/platform/linux/TDAppLifecycle.h"

#include <atomic>
#include <csignal>

#include "base/TDLog.h"
#include "engine/core/TDDirector.h"
#include "engine/platform/TDApplication.h"

namespace tide {

namespace {

TDAppLifecycle* g_sharedLifecycle = nullptr;
// Set by the signal handler, taken on the main thread; lock-free, so safe in a handler.
std::atomic<int> g_memoryWarningPending{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal flag must be lock-free");

// Does nothing but the store, since logging or purging is not allowed inside a signal handler.
extern "C" void onMemoryWarningSignal(int /*signal*/)
{
    g_memoryWarningPending.store(1);
}

}  // namespace

TDAppLifecycle* TDAppLifecycle::sharedLifecycle()
{
    if (g_sharedLifecycle == nullptr) {
        g_sharedLifecycle = new TDAppLifecycle();
    }
    return g_sharedLifecycle;
}

// Pointers from sharedLifecycle are invalid after this. The flag is cleared so that the next
// instance does not start with an old warning; an installed handler stays installed.
void TDAppLifecycle::purgeSharedLifecycle()
{
    delete g_sharedLifecycle;
    g_sharedLifecycle = nullptr;
    g_memoryWarningPending.store(0);
}

void TDAppLifecycle::post(AppLifecycleEvent event)
{
    TDDirector* director = TDDirector::peekSharedDirector();
    TDApplication* application = TDApplication::sharedApplication();
    switch (event) {
        case AppLifecycleEvent::ResignActive:
            if (m_state == State::Active) {
                // Changed before the call out, so the same event posted from inside it finds
                // nothing left to do.
                m_state = State::Inactive;
                if (director != nullptr) {
                    director->pause();
                }
            }
            break;
        case AppLifecycleEvent::BecomeActive:
            // The nested post leaves the state inactive, so the next test then holds and the
            // director resumes. Both tests must stay separate: an else would stop a restored
            // window halfway.
            if (m_state == State::Background) {
                post(AppLifecycleEvent::EnterForeground);
            }
            if (m_state == State::Inactive) {
                m_state = State::Active;
                if (director != nullptr) {
                    director->resume();
                }
            }
            break;
        case AppLifecycleEvent::EnterBackground:
            if (m_state == State::Active) {
                post(AppLifecycleEvent::ResignActive);
            }
            if (m_state == State::Inactive) {
                m_state = State::Background;
                if (application != nullptr) {
                    application->applicationDidEnterBackground();
                }
            }
            break;
        // Ends at inactive; the director stays paused until BecomeActive arrives.
        case AppLifecycleEvent::EnterForeground:
            if (m_state == State::Background) {
                m_state = State::Inactive;
                if (application != nullptr) {
                    application->applicationWillEnterForeground();
                }
            }
            break;
        case AppLifecycleEvent::MemoryWarning:
            logMessage("memory warning: dropping cached data");
            if (director != nullptr) {
                director->purgeCachedData();
            }
            break;
        case AppLifecycleEvent::Terminate:
            // The game has nothing to save; the run loop only stops.
            m_terminating = true;
            break;
    }
}

void TDAppLifecycle::installMemoryWarningSignal()
{
    struct sigaction action = {};
    action.sa_handler = onMemoryWarningSignal;
    sigemptyset(&action.sa_mask);
    // Lets restartable system calls that the signal interrupts carry on instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &action, nullptr);
}

void TDAppLifecycle::pollSignals()
{
    // Reads and clears in one step; with a separate load and store, a signal landing between them
    // would be lost.
    if (g_memoryWarningPending.exchange(0) != 0) {
        post(AppLifecycleEvent::MemoryWarning);
    }
}

}  // namespace tide
