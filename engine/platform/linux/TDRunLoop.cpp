#include "engine/platform/linux/TDRunLoop.h"

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <ctime>

#include "engine/core/TDDirector.h"
#include "engine/core/TDTexturePurge.h"
#include "engine/platform/TDEGLView.h"
#include "engine/platform/linux/TDAppLifecycle.h"
#include "engine/platform/linux/TDDirectorCaller.h"
#include "engine/platform/linux/TDSDLEventPump.h"

namespace tide {

namespace {

// The allocator's own first bar for blocks it maps apart, kept from moving.
constexpr int kLargeBlockBytes = 128 * 1024;

std::atomic<int> g_stopRequested{0};
// Microseconds the loop has moved ahead of the system clock by skipping waits.
std::atomic<long long> g_aheadMicros{0};

extern "C" void onStopSignal(int /*signal*/)
{
    g_stopRequested.store(1);
}

double monotonicSeconds()
{
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count() + runLoopTimeAhead();
}

void sleepFor(double seconds)
{
    if (seconds <= 0.0) {
        return;
    }
    struct timespec pause;
    pause.tv_sec = static_cast<time_t>(seconds);
    pause.tv_nsec = static_cast<long>((seconds - static_cast<double>(pause.tv_sec)) * 1e9);
    // A signal cuts the sleep short, which is what a stop wants.
    nanosleep(&pause, nullptr);
}

unsigned int framesDrawn(unsigned int first)
{
    TDDirector* director = TDDirector::peekSharedDirector();
    return director != nullptr ? director->getTotalFrames() - first : 0;
}

}  // namespace

double runLoopTimeAhead()
{
    return static_cast<double>(g_aheadMicros.load()) / 1e6;
}

void requestMainLoopStop()
{
    g_stopRequested.store(1);
}

unsigned int runMainLoop(const TDRunLoopOptions& options)
{
    g_stopRequested.store(0);
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    TDAppLifecycle::installMemoryWarningSignal();
    // A large block (a picture read back, a file's bytes, a decoded image) is mapped apart and
    // handed back whole when freed. Left to itself the allocator raises that bar to the
    // largest block freed so far, and blocks under it then come from its heap, whose pages it
    // keeps once they are free.
    mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);

    TDAppLifecycle* lifecycle = TDAppLifecycle::sharedLifecycle();
    TDDirector* director = TDDirector::peekSharedDirector();
    const unsigned int firstFrame = director != nullptr ? director->getTotalFrames() : 0;
    bool armed = false;
    // The layer and scene exits seen so far: each one drops what its screen held.
    unsigned int exits = removeUnusedTexturesCalls();
    double last = monotonicSeconds();
    while (g_stopRequested.load() == 0) {
        if (options.events != nullptr && !options.events->pumpEvents()) {
            break;
        }
        lifecycle->pollSignals();
        if (lifecycle->isTerminating() || TDDirector::peekSharedDirector() == nullptr) {
            break;
        }
        const double now = monotonicSeconds();
        if (TDEGLView* view = TDEGLView::sharedOpenGLView()) {
            view->updateViewAnimation(static_cast<float>(now - last));
        }
        last = now;

        unsigned int drawn = framesDrawn(firstFrame);
        if (options.maxFrames > 0) {
            if (drawn >= options.maxFrames) {
                break;
            }
            if (!armed && drawn + 1 == options.maxFrames && options.beforeLastPresent) {
                if (TDEGLView* view = TDEGLView::sharedOpenGLView()) {
                    view->setPresentHook(options.beforeLastPresent);
                    armed = true;
                }
            }
        }
        TDDirectorCaller* caller = TDDirectorCaller::sharedDirectorCaller();
        caller->tick(now);
        // A screen or scene that left the stage has freed its nodes, mostly in small blocks the
        // allocator keeps for itself. The cache's purge at its exit ran while it still held its
        // pictures; after the pass that freed it (its autoreleased objects are gone by now) they
        // are the cache's alone and go too. Handing the free pages back then keeps the resident
        // size to what is on the stage.
        if (removeUnusedTexturesCalls() != exits) {
            removeUnusedTextures();
            exits = removeUnusedTexturesCalls();
            malloc_trim(0);
        }
        const unsigned int drawnNow = framesDrawn(firstFrame);
        if (drawnNow != drawn && options.afterFrame && !options.afterFrame()) {
            break;
        }
        if (options.maxFrames > 0 && drawnNow >= options.maxFrames) {
            break;
        }
        const double wait = caller->isRunning() ? caller->secondsUntilNextFrame(monotonicSeconds()) : 0.1;
        if (options.skipWait && wait > 0.0 && options.skipWait()) {
            g_aheadMicros.fetch_add(static_cast<long long>(wait * 1e6 + 0.5));
            continue;
        }
        if (options.events != nullptr) {
            if (!options.events->waitEvents(wait)) {
                break;
            }
        } else {
            sleepFor(wait);
        }
    }
    return framesDrawn(firstFrame);
}

}  // namespace tide
