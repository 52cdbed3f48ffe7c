#pragma once

#include <sys/time.h>

#include <cstdint>
#include <random>
#include <string>

#include "engine/core/TDGeometry.h"

// A soak: a restless player's random walk through the game, one action after another: a
// press of a button the topmost screen shows, a tap anywhere, a drag, or a wait. The seed
// makes the choices. Played at the headless pace (app/HeadlessPacing.h), the walk waits for
// each reply, which comes at the same moment of game time however long the server takes, so a
// replay of a seed against the same replies follows its first run; in a window what the walk
// meets also hangs on when the replies come. After the last action the game must settle on a
// screen whose buttons all still take a touch.
//
// A walk that stays in one place (the topmost screen, or an open dialog with its text) for a
// long run of actions tells it when it leaves, or as the walk ends:
//
//     soak: stayed in AlertDialog "Connection lost." for 4210 of 20000 actions (actions 512 to
//     4721, game clock 1717171200 to 1717172630)
//
// A run is told when it is longer than a fifth of the walk's actions and than kLeastStay
// actions: the city, which the walk comes back to often, is left by most presses. The game
// clock is the one the requests' headers carry, so that the soak test can tell from the
// server's call log whether the server answered meanwhile (a lock-out) or failed on purpose.
//
// There is no quit button to avoid: the game ends itself only on the server's order (an
// error code 4, or a required update), which a soak's server does not give.
class SoakDriver {
public:
    // skipDrawing: no frame is drawn while walking (a headless run nobody watches).
    SoakDriver(std::uint32_t seed, unsigned int actions, bool skipDrawing);
    // No walk, only its last check: the game must settle on a screen that answers (after a tap
    // script that played a road with a hostile reply).
    explicit SoakDriver(bool skipDrawing);
    ~SoakDriver();
    SoakDriver(const SoakDriver&) = delete;
    SoakDriver& operator=(const SoakDriver&) = delete;

    // Called after each frame. False once the walk and its last check are over (logged).
    bool afterFrame();
    bool failed() const { return m_failed; }
    // The walk and its last check are through.
    bool finished() const { return m_phase == Phase::Done; }
    unsigned int actionsDone() const { return m_done; }

    // The fewest actions a run in one place must last to be told.
    static constexpr unsigned int kLeastStay = 100;

private:
    enum class Phase { Walking, Settling, Done };
    enum class Kind { Press, Tap, Drag, Wait };

    // Draws the next action and does its first frame.
    void startAction();
    // Goes on with the action under way; true once it is over.
    bool stepAction();
    // Waits for a screen with buttons, then checks they all answer.
    bool settle();
    bool fail(const std::string& why);
    // Notes the place the coming action starts in; tells a long run that ends there.
    void notePlace();
    // Tells the run in one place that has just ended, when it was long.
    void endStay();
    unsigned int below(unsigned int bound);
    // A point of the view (origin top left).
    tide::TDPoint randomPoint();

    std::mt19937 m_random;
    unsigned int m_actions;
    bool m_skipDrawing;
    unsigned int m_done = 0;
    Phase m_phase = Phase::Walking;
    bool m_failed = false;
    // The action under way: its kind, its frames so far and in all, and a drag's ends.
    Kind m_kind = Kind::Wait;
    unsigned int m_frame = 0;
    unsigned int m_frames = 0;
    tide::TDPoint m_from;
    tide::TDPoint m_to;
    // The game's clock when the walk began.
    struct timeval m_start {};
    // The frames the walk has played (those it was called for), the last of them a button
    // showed, and the frames spent settling.
    unsigned int m_framesWalked = 0;
    unsigned int m_lastFrameWithButtons = 0;
    unsigned int m_settlingFrames = 0;
    // The run of actions in one place: where, from which action, how many, and the game clock's
    // second it began.
    std::string m_stayPlace;
    unsigned int m_stayFrom = 0;
    unsigned int m_stayActions = 0;
    long m_stayClock = 0;
};
