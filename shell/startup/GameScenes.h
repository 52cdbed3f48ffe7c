#pragma once

#include "shell/login/LoginRoadInstall.h"

// The game's scenes behind the scene flow's factory: the login road's, the opening story, the
// main city, the chapter, the battle and the arena.
class GameScenes : public LoginRoadScenes {
public:
    tide::TDScene* createOpeningCartoonScene() override;
    tide::TDScene* createMainCityScene() override;
    tide::TDScene* createChapterScene(const std::string& chapterKey) override;
    tide::TDScene* createBattleScene() override;
    tide::TDScene* createArenaScene(int entryMode) override;
};

// Installs GameScenes as the scene flow's factory and shows the battle load step's record in the
// battle HUD. Start-up calls it once; the doors are borrowed for the rest of the process.
void installGameScenes();
