#pragma once

#include "net/GameServiceHooks.h"
#include "shell/kit/RunningScene.h"
#include "state/scene/SceneFlowDoors.h"

// The shell's overlays behind the scene flow's doors (the heartbeat and the Ok/Cancel dialog)
// and the scene flow's answers to the overlays' questions about the running scene.
class ShellGameScreens : public GameScreensDoor {
public:
    // The big loading screen ("BigLoadingLayer").
    tide::TDNode* loadLoadingScreen(tide::TDObject* owner) override;
    void startHeartbeat(float interval, float delay) override;
    bool showChoiceDialog(const std::string& text, tide::TDObject* target, tide::SEL_CallFuncO onOk,
                          tide::SEL_CallFuncO onCancel) override;
};

class SceneFlowRunningScenes : public RunningSceneDoor {
public:
    bool isTransitionScene(tide::TDScene* scene) override;
    int sceneClassKind(tide::TDScene* scene) override;
};

// The request road's return to login is the scene flow's reload switch; the rest is handed
// on to the screens installed before.
class SceneFlowServiceScreens : public GameServiceScreens {
public:
    explicit SceneFlowServiceScreens(GameServiceScreens* next) : m_next(next) {}

    void showLoading() override { m_next->showLoading(); }
    void hideLoading() override { m_next->hideLoading(); }
    bool isGuideShown() override { return m_next->isGuideShown(); }
    tide::TDObject* showErrorDialog(const std::string& text, tide::TDObject* target,
                                    tide::SEL_CallFuncO handler) override
    {
        return m_next->showErrorDialog(text, target, handler);
    }
    void switchToReloadScene() override;
    void exitGame() override { m_next->exitGame(); }

private:
    GameServiceScreens* m_next;
};

// Installs the doors above (the game screens only while the built-in door is in place, so a
// later subsystem's own door is kept), below the shell's own request-road screens. Once per
// process, at start-up, before installShellServiceScreens.
void installSceneFlowScreens();
