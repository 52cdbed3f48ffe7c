#pragma once

#include "json/JsonValue.h"

// What the high ladder keeps for its screens: the opponents around the player's rank, as
// "rmatch.init" and the hall's refresh bring them, in the order the hall lists them. The ladder
// scene owns it, so a reload forgets it with the scene.
struct LadderState {
    JsonCore::Array opponents;  // "opp_list"
};

// The ladder screens' one door to it: the state of the ladder scene that lives, else (a screen
// opened on its own) a spare one. Main thread only.
LadderState& ladderState();
