#pragma once

namespace tide {

// The application's life-cycle events as the desktop produces them: focus lost and gained,
// minimised and restored, closed, and a memory warning (SIGUSR1).
enum class AppLifecycleEvent {
    ResignActive,
    BecomeActive,
    EnterBackground,
    EnterForeground,
    MemoryWarning,
    Terminate,
};

// Carries the life-cycle events to the director and the shared application in the order a
// phone delivers them: active -> inactive -> background and back. An event that skips a
// step brings the missing one first (a window minimised while focused resigns first);
// a repeated event changes nothing. Main thread only.
class TDAppLifecycle {
public:
    enum class State { Active, Inactive, Background };

    static TDAppLifecycle* sharedLifecycle();
    // Forgets the state (back to active) and any pending signal; tests and shut-down.
    static void purgeSharedLifecycle();

    void post(AppLifecycleEvent event);
    State getState() const { return m_state; }
    // True once a close was posted; the run loop then ends.
    bool isTerminating() const { return m_terminating; }

    // From now on SIGUSR1 raises a memory warning, handled at the next pollSignals.
    static void installMemoryWarningSignal();
    // Posts one memory warning when SIGUSR1 arrived since the last poll, however often.
    void pollSignals();

private:
    State m_state = State::Active;
    bool m_terminating = false;
};

}  // namespace tide
