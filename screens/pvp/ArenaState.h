#pragma once

#include "json/JsonValue.h"

// What the arena keeps for its screens while the player is in it: the season its load step
// brought, then what the hall's and the room's replies bring. The arena scene owns it, so each
// visit starts afresh and a reload forgets it with the scene.
struct ArenaState {
    JsonCore::Value season;     // "arean_base_info": "start_time", "end_time" ...
    JsonCore::Array opponents;  // "opp_list": the room's opponents, as the room lists them
    JsonCore::Array ranking;    // "rank_list": the last ranking asked for
};

// The arena screens' one door to it: the state of the arena scene that lives, else (a screen
// opened on its own) a spare one. Main thread only.
ArenaState& arenaState();
