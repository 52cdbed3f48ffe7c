#pragma once

#include <string>

#include "engine/core/TDObject.h"
#include "json/JsonValue.h"

namespace tide {
class TDNode;
class TDScene;
}  // namespace tide

// The narrow doors through which the scene flow reaches the scenes and screens built above
// it: one factory per scene kind, the big loading screen, the guide, heartbeat and dialogs
// of the game shell, the remembered state of other screens that the load steps reset, and
// the screens the main city opens. The screens' own subsystems
// register their implementations; until then the built-in ones log what was asked and make
// nothing. Registered doors are borrowed and must outlive their registration; null brings
// the built-in one back. Main thread only.

// One factory per scene kind. Each returns an autoreleased scene, or null when it cannot
// be made.
class SceneFactoryDoor {
public:
    virtual ~SceneFactoryDoor() = default;
    virtual tide::TDScene* createLoginScene();
    virtual tide::TDScene* createOpeningCartoonScene();
    // The built-in one is the real main city scene.
    virtual tide::TDScene* createMainCityScene();
    virtual tide::TDScene* createChapterScene(const std::string& chapterKey);
    virtual tide::TDScene* createBattleScene();
    virtual tide::TDScene* createArenaScene(int entryMode);
    virtual tide::TDScene* createHighLadderScene();
    virtual tide::TDScene* createContestIslandScene();
};
SceneFactoryDoor* sceneFactories();
void setSceneFactories(SceneFactoryDoor* door);

// The big loading screen ("00_loading_bg").
class LoadingScreenDoor {
public:
    virtual ~LoadingScreenDoor() = default;
    // Registers the screen's loader and loads it with owner; the autoreleased screen, or
    // null. The built-in one is a plain layer in the harbour's colours.
    virtual tide::TDNode* loadLoadingScreen(tide::TDNode* owner);
    // ratio in 0..1 (not clamped).
    virtual void setProgress(tide::TDNode* screen, float ratio);
    virtual void setTipText(tide::TDNode* screen, const std::string& text);
};
LoadingScreenDoor* loadingScreens();
void setLoadingScreens(LoadingScreenDoor* door);

// What the scene flow asks of the game shell and of the screens whose state it resets.
class GameScreensDoor {
public:
    virtual ~GameScreensDoor() = default;
    // The newbie guide.
    virtual bool isGuideUnfinished(int guideKind);
    virtual std::string guideName(int guideKind);
    virtual void disarmAllGuides();
    // Arms the guide kind and shows its current step.
    virtual void armAndShowGuide(int guideKind);
    // Whether a screen has armed the guide kind.
    virtual bool isGuideArmed(int guideKind);
    // Shows the current step of the guide kind on the guide layer.
    virtual void showGuideStep(int guideKind);
    // Starts the heartbeat once (a later call only polls again).
    virtual void startHeartbeat(float interval, float delay);
    // The two-button dialog (Ok and Cancel) with text; each button calls its handler on
    // target, then the dialog goes. False when it cannot be shown.
    virtual bool showChoiceDialog(const std::string& text, tide::TDObject* target, tide::SEL_CallFuncO onOk,
                                  tide::SEL_CallFuncO onCancel);
    // The island kind ("exp" or "copper") the island screens chose.
    virtual std::string contestIslandKind();
    // Set back the remembered state of the screens of each scene (a reload forgets it).
    virtual void resetArenaScreens();
    virtual void resetChapterScreens();
    virtual void resetHighLadderScreens();
    virtual void resetContestIslandScreens();
    virtual void resetMainCityScreens();
};
GameScreensDoor* gameScreens();
void setGameScreens(GameScreensDoor* door);

// The screens the main city scene builds and opens. Each loads its layout with owner and
// returns the autoreleased screen, or null when it cannot be made.
class CityScreensDoor {
public:
    virtual ~CityScreensDoor() = default;
    virtual tide::TDNode* loadCityLayer(tide::TDNode* owner);
    virtual tide::TDNode* createMainInterface();
    virtual tide::TDNode* loadFriendScreen(tide::TDNode* owner);
    // With its timeline manager handed over.
    virtual tide::TDNode* loadRaidTargetScreen(tide::TDNode* owner);
    // The notice board with its detail view of the first notice, running its "in" timelines.
    virtual tide::TDNode* loadNoticeBoard(tide::TDNode* owner, const JsonCore::Array& notices);
    virtual tide::TDNode* loadLoginCardTurn(tide::TDNode* owner);
};
CityScreensDoor* cityScreens();
void setCityScreens(CityScreensDoor* door);
