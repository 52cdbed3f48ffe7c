#pragma once

#include <sys/time.h>

// The game's clock in a run someone watches (a window, or headless with a picture of its own):
// the time of the display link's tick, as a phone's display link stamps each frame, rather than
// the moment the process happened to wake up for it. On the frame clock's rhythm each frame is
// one frame interval (rounded up to the microsecond) after the one before, so a timer of a
// whole number of frames (the table stages' 0.2 s, the loading poll's 0.1 s at 30 frames a
// second) fires on that frame and not, for a wake-up a few microseconds early, one frame later.
// A frame that comes a frame interval or more late takes the system clock's time again; between
// frames (a touch and what it sends) the clock reads the last frame's time. Main thread only.
class DisplayLinkClock {
public:
    // Installs the clock (the engine's clock source) until destroyed.
    DisplayLinkClock();
    ~DisplayLinkClock();
    DisplayLinkClock(const DisplayLinkClock&) = delete;
    DisplayLinkClock& operator=(const DisplayLinkClock&) = delete;

    // The time of day for a read by the frame numbered `frame` (the director's count of frames
    // drawn; -1 with no director, or while its frames are stopped or paused) when the system
    // clock says `system` (microseconds); `interval` is the director's frame interval in seconds.
    long long read(long long frame, long long system, double interval);

private:
    struct timeval now();

    bool m_started = false;
    long long m_frame = -1;
    long long m_stampMicros = 0;
};
