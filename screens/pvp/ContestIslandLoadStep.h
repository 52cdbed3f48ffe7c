#pragma once

#include <string>

#include "json/JsonValue.h"
#include "state/scene/SceneLoadDataBase.h"

// The island contest's load step (scene kind 10), registered with the island scene:
// "island.get_list" for the room and kind the player chose, kept for the island's screens. One
// for the process, never deleted. Main thread only.
class ContestIslandLoadStep : public SceneLoadDataBase {
public:
    static ContestIslandLoadStep* shared();
    void startLoading() override;
    void onIslandList(GameServiceResponse* response);
    // Forgets what it keeps.
    void reset();
    // Puts the island map's view (its room, scale and place) back to its defaults: at every
    // entry of the login scene.
    static void resetIslandView();

    JsonCore::Array roomList;
    int garrisonEndTime = 0;  // end of the garrison cool-down, whole seconds since 1970
    std::string islandKind;   // "exp" or "copper": what the list was asked for

private:
    ContestIslandLoadStep();
};
