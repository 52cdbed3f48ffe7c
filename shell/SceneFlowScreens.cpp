/*
 * Connects the scene flow to the shell's own screens: the loading screen, the heartbeat, the
 * choice dialog, the test for what scene is running and the switch to the reload scene. Each class
 * here is a door that passes its calls on, and installSceneFlowScreens() puts them in place. That
 * function wraps the current service door, replaces the game screens only if they are still the
 * built-in ones, and sets the other two outright.
 */
#include "shell/SceneFlowScreens.h"

#include <typeinfo>

#include "engine/core/TDScene.h"
#include "shell/AlertDialog.h"
#include "shell/BigLoadingLayer.h"
#include "shell/GlobalSchedule.h"
#include "state/scene/MainCityScene.h"
#include "state/scene/SceneKind.h"
#include "state/scene/TransitionScene.h"

tide::TDNode* ShellLoadingScreens::loadLoadingScreen(tide::TDNode* owner)
{
    BigLoadingLayer* screen = loadScreen<BigLoadingLayer>(owner);
    // A bundle without the layout still gets the plain sea.
    return screen != nullptr ? screen : LoadingScreenDoor::loadLoadingScreen(owner);
}

void ShellLoadingScreens::setProgress(tide::TDNode* screen, float ratio)
{
    // The screen can be the base door's plain one instead of a BigLoadingLayer; the cast then
    // gives null and the progress is dropped.
    if (BigLoadingLayer* loading = dynamic_cast<BigLoadingLayer*>(screen)) {
        loading->setProgress(ratio);
    }
}

void ShellLoadingScreens::setTipText(tide::TDNode* screen, const std::string& text)
{
    if (BigLoadingLayer* loading = dynamic_cast<BigLoadingLayer*>(screen)) {
        loading->setTipText(text);
    }
}

void ShellGameScreens::startHeartbeat(float interval, float delay)
{
    GlobalSchedule::start(interval, delay);
}

bool ShellGameScreens::showChoiceDialog(const std::string& text, tide::TDObject* target, tide::SEL_CallFuncO onOk,
                                        tide::SEL_CallFuncO onCancel)
{
    std::string message = text;
    AlertDialog* dialog = AlertDialog::show(message, nullptr);
    // False tells the caller that no dialog is up and that neither callback was attached, so no
    // answer will come.
    if (dialog == nullptr) {
        return false;
    }
    dialog->setMode(kAlertDialogModeOkCancel);
    dialog->setOkCallback(target, onOk);
    dialog->setCancelCallback(target, onCancel);
    return true;
}

bool SceneFlowRunningScenes::isTransitionScene(tide::TDScene* scene)
{
    return dynamic_cast<TransitionScene*>(scene) != nullptr;
}

int SceneFlowRunningScenes::sceneClassKind(tide::TDScene* scene)
{
    // Only the main city's scene class exists of the kinds the overlays ask about.
    return dynamic_cast<MainCityScene*>(scene) != nullptr ? kSceneKindMainCity : -1;
}

void SceneFlowServiceScreens::switchToReloadScene()
{
    runReloadSceneSwitch();
}

void installSceneFlowScreens()
{
    GameServiceScreens* current = gameServiceScreens();
    // A wrapper already in place is kept, so a repeated call does not wrap it in another one.
    if (dynamic_cast<SceneFlowServiceScreens*>(current) == nullptr) {
        static SceneFlowServiceScreens* service = nullptr;
        delete service;
        service = new SceneFlowServiceScreens(current);
        setGameServiceScreens(service);
    }
    // Static because the setters are given bare pointers, which must stay valid after this
    // function returns.
    static ShellLoadingScreens loading;
    static ShellGameScreens game;
    static SceneFlowRunningScenes running;
    setLoadingScreens(&loading);
    const GameScreensDoor* installed = gameScreens();
    // Compares the exact type: a dynamic_cast would also match derived doors and overwrite one
    // that was installed earlier.
    if (typeid(*installed) == typeid(GameScreensDoor)) {
        setGameScreens(&game);
    }
    setRunningSceneDoor(&running);
}
