#pragma once

#include <functional>

#include "shell/kit/TimeBinders.h"

// A call to its screen every second of game time, for a screen whose marks follow the clock
// without a countdown label (the activity board's red marks, the witch's windows). A hidden
// child of the screen like every time binder: it pauses while the screen is off the running
// scene, stops when the screen closes, and reads time only from the game's clock, so tests step
// it with the director. Main thread only.
class SecondTicker : public TimeBinder {
public:
    // The ticker (borrowed: a child of the screen), or null after a log line without a screen
    // or a call. The first call comes one second after attaching.
    static SecondTicker* attach(tide::TDNode* screen, std::function<void()> onSecond);

protected:
    void show(int remaining, bool fromTick) override;

private:
    SecondTicker() = default;

    std::function<void()> m_onSecond;
};
