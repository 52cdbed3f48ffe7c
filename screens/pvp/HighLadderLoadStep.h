#pragma once

#include "json/JsonValue.h"
#include "state/scene/SceneLoadDataBase.h"

// What the high ladder keeps for its screens: the opponents around the player's rank, as
// "rmatch.init" and the hall's refresh bring them, in the order the hall lists them.
// Forgotten at a reload.
struct LadderState {
    JsonCore::Array opponents;  // "opp_list"
};

// The ladder's load step (scene kind 9), registered with the ladder scene: "rmatch.init", then the
// opponents in the ladder's state. One for the process, never deleted. Main thread only.
class HighLadderLoadStep : public SceneLoadDataBase {
public:
    static HighLadderLoadStep* shared();
    void startLoading() override;
    void onMatchInit(GameServiceResponse* response);
    // The "@pop_arena_1" dialog's button: to the main city.
    void onErrorConfirmed(tide::TDObject* dialog);
    // Forgets the state and the count.
    void reset();

    LadderState state;

private:
    HighLadderLoadStep();
};

// The ladder's state, kept by its step.
LadderState& ladderState();
