#pragma once

#include <functional>
#include <string>

#include "shell/kit/TimeBinders.h"

struct SummonRow;

// The player card's two timers beyond its plain countdowns, kept as binders so they tick with the
// card on the game's clock, pause with it and stop when it closes. Main thread.

// The next compass point: the label counts down to it and reads "00:00:00" once it is due. While
// it is due the refresh is armed to fire 1.5 s later (arming it again meanwhile changes nothing),
// so a card left open on a due point asks about every two seconds.
class CompassRefreshBinder : public TimeBinder {
public:
    // The binder (borrowed: a child of the screen), or null after a log line.
    static CompassRefreshBinder* attach(tide::TDNode* screen, tide::TDNode* label, EndTimeSource endTime,
                                        std::function<void()> onDue);

    bool isArmed() const { return m_armed; }

protected:
    void show(int remaining, bool fromTick) override;

private:
    CompassRefreshBinder() = default;
    void fire(float dt);

    tide::TDNode* m_label = nullptr;  // held by the screen's layout
    std::function<void()> m_onDue;
    bool m_armed = false;
};

// One summon slot of the card (its node: name 0, icon 1, count 2, free group 3, waiting group 4)
// following the row and the player's free summons: the free group with the summons left, or the
// waiting group counting down, each second.
class SummonSlotBinder : public TimeBinder {
public:
    static SummonSlotBinder* attach(tide::TDNode* screen, tide::TDNode* slot, SummonRow* row);

protected:
    void show(int remaining, bool fromTick) override;

private:
    SummonSlotBinder() = default;

    tide::TDNode* m_slot = nullptr;  // held by the screen's layout
    SummonRow* m_row = nullptr;      // a row of the summon table, which outlives the card
};
