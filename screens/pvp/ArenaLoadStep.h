#pragma once

#include "json/JsonValue.h"
#include "state/scene/SceneLoadDataBase.h"

// The arena's load step (scene kind 7), registered with the arena scene: "rarena.init", then the
// season, which the arena scene takes into its state when it is built. One for the process,
// never deleted. Main thread only.
class ArenaLoadStep : public SceneLoadDataBase {
public:
    static ArenaLoadStep* shared();
    void startLoading() override;
    void onArenaInit(GameServiceResponse* response);
    // The error dialog's button: back to the login.
    void onErrorConfirmed(tide::TDObject* dialog);
    // Forgets the season and the count.
    void reset();

    JsonCore::Value season;  // "arean_base_info" of the last load

private:
    ArenaLoadStep();
};
