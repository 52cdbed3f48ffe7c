#pragma once

#include <string>

#include "engine/core/TDObject.h"
#include "shell/common/Door.h"

namespace tide {
class TDScene;
}  // namespace tide

// The doors (shell/common/Door.h) through which the scene flow reaches what is built above it:
// one factory per scene kind, and the heartbeat and dialog of the game shell. Screens are
// opened by name through the catalogue (shell/common/ScreenCatalogue.h), the guide through its
// own door (shell/common/GuideDoor.h), and the remembered state of screens is reset in
// shell/common/ScreenGlobals.h. The scenes that do not exist yet (the opening cartoon, chapter,
// arena, ladder and island scenes) are made by the scenes' own screens once they exist; until then the
// built-in answers log and make nothing.

// One factory per scene kind. Each returns an autoreleased scene, or null when it cannot
// be made.
class SceneFactoryDoor {
public:
    virtual ~SceneFactoryDoor() = default;
    virtual tide::TDScene* createLoginScene();
    virtual tide::TDScene* createOpeningCartoonScene();
    virtual tide::TDScene* createMainCityScene();
    virtual tide::TDScene* createChapterScene(const std::string& chapterKey);
    virtual tide::TDScene* createBattleScene();
    virtual tide::TDScene* createArenaScene(int entryMode);
    virtual tide::TDScene* createHighLadderScene();
    virtual tide::TDScene* createContestIslandScene();
};

// What the scene flow asks of the game shell's overlays.
class GameScreensDoor {
public:
    virtual ~GameScreensDoor() = default;
    // Starts the heartbeat once (a later call only polls again).
    virtual void startHeartbeat(float interval, float delay);
    // The two-button dialog (Ok and Cancel) with text; each button calls its handler on
    // target, then the dialog goes. False when it cannot be shown.
    virtual bool showChoiceDialog(const std::string& text, tide::TDObject* target, tide::SEL_CallFuncO onOk,
                                  tide::SEL_CallFuncO onCancel);
};
