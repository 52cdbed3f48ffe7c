/*
 * Connects the scene flow and the shell through doors. Calls from the scene flow turn into overlay
 * and heartbeat calls, while questions about a scene are answered by casting it to the scene
 * flow's own types. The install step wraps whatever service screens are current, so it has to run
 * after those are set.
 */
#include "shell/kit/SceneFlowScreens.h"

#include <typeinfo>

#include "engine/core/TDScene.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/BigLoadingLayer.h"
#include "shell/kit/GlobalSchedule.h"
#include "shell/kit/Overlays.h"
#include "state/scene/SceneKind.h"
#include "state/scene/TransitionScene.h"

tide::TDNode* ShellGameScreens::loadLoadingScreen(tide::TDObject* owner)
{
    // The transition scene's own: it goes when the player arrives.
    return loadNamed("BigLoadingLayer", owner, argsToJson(BigLoadingLayer::Args{true}));
}

void ShellGameScreens::startHeartbeat(float interval, float delay)
{
    GlobalSchedule::start(interval, delay);
}

bool ShellGameScreens::showChoiceDialog(const std::string& text, tide::TDObject* target, tide::SEL_CallFuncO onOk,
                                        tide::SEL_CallFuncO onCancel)
{
    // True says that a dialog came up, not that the player agreed; the choice itself arrives
    // through onOk or onCancel.
    return showConfirm(text, target, onOk, onCancel) != nullptr;
}

bool SceneFlowRunningScenes::isTransitionScene(tide::TDScene* scene)
{
    return dynamic_cast<TransitionScene*>(scene) != nullptr;
}

int SceneFlowRunningScenes::sceneClassKind(tide::TDScene* scene)
{
    // The cast yields null for a null scene as well as for one without a kind, so both give -1.
    const auto* kinded = dynamic_cast<KindedScene*>(scene);
    return kinded != nullptr ? kinded->sceneKind() : -1;
}

void SceneFlowServiceScreens::switchToReloadScene()
{
    runReloadSceneSwitch();
}

void installSceneFlowScreens()
{
    GameServiceScreens* current = gameServiceScreens();
    // With the wrapper already current, a repeated call keeps it rather than wrapping it around
    // itself.
    if (dynamic_cast<SceneFlowServiceScreens*>(current) == nullptr) {
        static SceneFlowServiceScreens* service = nullptr;
        delete service;
        service = new SceneFlowServiceScreens(current);
        setGameServiceScreens(service);
    }
    static ShellGameScreens game;
    static SceneFlowRunningScenes running;
    const GameScreensDoor* installed = door<GameScreensDoor>();
    // typeid matches the exact class, where a dynamic_cast would also accept a derived door and
    // overwrite it.
    if (typeid(*installed) == typeid(GameScreensDoor)) {
        installDoor<GameScreensDoor>(&game);
    }
    installDoor<RunningSceneDoor>(&running);
}
