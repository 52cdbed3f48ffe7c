#pragma once

#include <functional>

namespace tide {

class TDSDLEventPump;

struct TDRunLoopOptions {
    // Stop after this many drawn frames; 0 runs until the window closes or a stop signal.
    unsigned int maxFrames = 0;
    // Runs right before the last of maxFrames frames is presented.
    std::function<void()> beforeLastPresent;
    // Where events come from; null runs without a window (headless).
    TDSDLEventPump* events = nullptr;
    // Runs after each pass that drew a frame; returning false stops the loop there.
    std::function<bool()> afterFrame;
    // Asked before each wait for the next frame: true skips the wait, the loop's time moving
    // ahead by it instead (a headless run nobody watches need not keep real time). The game's
    // clock keeps step where its clock source adds runLoopTimeAhead().
    std::function<bool()> skipWait;
};

// The main thread's run loop: feeds the frame clock the time, handles window events and
// signals between frames (SIGUSR1 a memory warning, SIGINT and SIGTERM a stop), steps the
// view's animation, and waits for the next frame without spinning. Returns the frames drawn.
unsigned int runMainLoop(const TDRunLoopOptions& options);

// Seconds the run loop's time has moved ahead of the system clock by skipped waits.
double runLoopTimeAhead();

// Asks the running loop to stop after the current pass; safe from a signal handler.
void requestMainLoopStop();

}  // namespace tide
