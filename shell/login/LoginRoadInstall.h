#pragma once

#include "state/scene/SceneFlowDoors.h"

// The login road's scenes: the login scene for the login and reload kinds, and role creation
// on a plain scene for the opening-cartoon kind where the game's opening story is not linked
// (the login road's own tests); the game's scenes replace it with the story.
class LoginRoadScenes : public SceneFactoryDoor {
public:
    tide::TDScene* createLoginScene() override;
    tide::TDScene* createOpeningCartoonScene() override;
};


// Plugs the channel platform's token into the login screen. Start-up calls it once; calling it
// again changes nothing. (The scenes go into the scene flow's factory with the game's others.)
void installLoginRoad();
