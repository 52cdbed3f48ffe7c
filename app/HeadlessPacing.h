#pragma once

#include <sys/time.h>

// The pace of a headless run nobody watches (a tap script without a picture of its own, a
// soak). The game's clock is its own: it starts at a whole second of the system clock and moves
// one frame interval after each frame, except while a request is under way, when it stands still
// and the script or the walk waits for the reply with it. What the game shows at a command so
// hangs on the commands and the replies alone, never on how fast the machine draws a frame or
// the server answers: a countdown, a timeline or a screen's first frame is as far on under load
// as on an idle machine, and a reply arrives at the same moment of game time.
class HeadlessPacing {
public:
    // Installs the game's clock (the engine's clock source) until destroyed.
    HeadlessPacing();
    ~HeadlessPacing();
    HeadlessPacing(const HeadlessPacing&) = delete;
    HeadlessPacing& operator=(const HeadlessPacing&) = delete;

    // Called after each frame, before the driver acts. True when the game plays on: the clock
    // has moved one frame interval for the next frame and the driver takes its turn. False while
    // a request is under way: the clock stands still and the driver waits.
    bool afterFrame();
    // Whether the run loop may skip its wait for the next frame: nothing from outside is awaited.
    static bool maySkipWait();

    // Seconds of game time since the start.
    double gameSeconds() const { return static_cast<double>(m_gameMicros) / 1e6; }

private:
    struct timeval now() const;

    struct timeval m_start {};
    long long m_gameMicros = 0;
};
