#pragma once

#include "json/JsonValue.h"
#include "state/scene/SceneLoadDataBase.h"

// The ladder's load step (scene kind 9), registered with the ladder scene: "rmatch.init", then the
// opponents, which the ladder scene takes into its state when it is built. One for the process,
// never deleted. Main thread only.
class HighLadderLoadStep : public SceneLoadDataBase {
public:
    static HighLadderLoadStep* shared();
    void startLoading() override;
    void onMatchInit(GameServiceResponse* response);
    // The "@pop_arena_1" dialog's button: to the main city.
    void onErrorConfirmed(tide::TDObject* dialog);
    // Forgets the opponents and the count.
    void reset();

    JsonCore::Array opponents;  // "opp_list" of the last load

private:
    HighLadderLoadStep();
};
