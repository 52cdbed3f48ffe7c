/*
 * Uses the countdown machinery of TimeBinder as a plain one-second beat: attach checks its input
 * before it creates anything and gives start a constant end time of 0, and show ignores the
 * remaining seconds.
 */
#include "screens/activities/SecondTicker.h"

#include <utility>

#include "engine/base/TDLog.h"

SecondTicker* SecondTicker::attach(tide::TDNode* screen, std::function<void()> onSecond)
{
    constexpr char kWhat[] = "second ticker";
    if (!onSecond) {
        tide::logMessage("%s: no call; nothing is attached", kWhat);
        return nullptr;
    }
    // No end to count towards: the binder's tick is all that is wanted.
    EndTimeSource noEnd = [] { return 0; };
    if (!canBind(kWhat, screen, noEnd)) {
        return nullptr;
    }
    SecondTicker* ticker = joinNew(new SecondTicker(), screen, kWhat);
    ticker->m_onSecond = std::move(onSecond);
    ticker->start(std::move(noEnd));
    return ticker;
}

void SecondTicker::show(int /*remaining*/, bool fromTick)
{
    // Only ticks are passed on; a show from elsewhere is no passed second.
    if (fromTick) {
        callScreen(m_onSecond);
    }
}
