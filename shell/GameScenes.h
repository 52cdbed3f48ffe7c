#pragma once

#include "shell/login/LoginRoadInstall.h"

// The game's scenes behind the scene flow's factory: the login road's and the battle.
class GameScenes : public LoginRoadScenes {
public:
    tide::TDScene* createBattleScene() override;
};

// Installs GameScenes as the scene flow's factory, shows the battle load step's record in the
// battle HUD and ends each battle on the result screen. Start-up calls it once; the doors are borrowed for the rest of
// the process.
void installGameScenes();
