#pragma once

namespace tide {

// The frame clock: on the main thread, runs the director's main loop every `interval`
// refreshes of a nominal 60 Hz display. The run loop (or a test) feeds it the time.
class TDDirectorCaller {
public:
    static TDDirectorCaller* sharedDirectorCaller();
    // Stops and forgets the shared clock.
    static void destroy();

    // (Re)starts the clock; the first tick after this runs a frame.
    void startMainLoop();
    // interval = seconds x 60, truncated (1/30 s gives 2); then restarts the clock.
    void setAnimationInterval(double seconds);
    int getInterval() const { return m_nInterval; }
    void setInterval(int interval) { m_nInterval = interval; }
    bool isRunning() const { return m_bRunning; }
    // Seconds between frames at the current interval.
    double framePeriod() const;

    // Runs one main-loop pass when a frame is due at `now` (monotonic seconds); true when it ran.
    bool tick(double now);
    // How long the run loop may wait before the next frame is due (0 when it is due).
    double secondsUntilNextFrame(double now) const;

private:
    bool m_bRunning = false;
    bool m_bHasSchedule = false;
    int m_nInterval = 1;
    double m_dNextFrame = 0.0;
};

}  // namespace tide
