#pragma once

#include "shell/kit/TimeBinders.h"

// What the market's pop-up and page share besides the upgrade: the rum cool-down, its end in the
// market's record and the group pair it switches. Main thread only.
namespace market {

// The market's rum cool-down end (0 without one).
int rumEndTime();
// Binds the rum-ready group and the rum cool-down group (with its countdown).
CooldownGroupBinder* attachRumCooldown(tide::TDNode* screen, tide::TDNode* readyGroup, tide::TDNode* coolingGroup,
                                       tide::TDNode* countdownLabel);
// The rum price of the market's current level: the level row's copper, 0 without a row (logged).
int rumPrice();

}  // namespace market
