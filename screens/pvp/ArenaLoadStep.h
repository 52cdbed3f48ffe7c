#pragma once

#include "json/JsonValue.h"
#include "state/scene/SceneLoadDataBase.h"

// What the arena keeps for its screens while the player goes in and out of it: the season its
// load step brings, then what the hall's and the room's replies bring. Forgotten at a reload.
struct ArenaState {
    JsonCore::Value season;     // "arean_base_info": "start_time", "end_time" ...
    JsonCore::Array opponents;  // "opp_list": the room's opponents, as the room lists them
    JsonCore::Array ranking;    // "rank_list": the last ranking asked for
};

// The arena's load step (scene kind 7), registered with the arena scene: "rarena.init", then the
// season in the arena's state. One for the process, never deleted. Main thread only.
class ArenaLoadStep : public SceneLoadDataBase {
public:
    static ArenaLoadStep* shared();
    void startLoading() override;
    void onArenaInit(GameServiceResponse* response);
    // The error dialog's button: back to the login.
    void onErrorConfirmed(tide::TDObject* dialog);
    // Forgets the state and the count.
    void reset();

    ArenaState state;

private:
    ArenaLoadStep();
};

// The arena's state, kept by its step.
ArenaState& arenaState();
