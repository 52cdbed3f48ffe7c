/*
 * Tells what the director's running scene is by asking an exchangeable door, whose built-in
 * version recognises no scene and answers false and -1. The two query functions at the end answer
 * the same when no scene runs, so they do not pass a null scene to a door.
 */
#include "shell/RunningScene.h"

#include "engine/core/TDDirector.h"

bool RunningSceneDoor::isTransitionScene(tide::TDScene* /*scene*/)
{
    return false;
}

int RunningSceneDoor::sceneClassKind(tide::TDScene* /*scene*/)
{
    return -1;
}

namespace {

RunningSceneDoor* g_door = nullptr;

tide::TDScene* runningScene()
{
    return tide::TDDirector::sharedDirector()->getRunningScene();
}

}  // namespace

RunningSceneDoor* runningSceneDoor()
{
    static RunningSceneDoor builtIn;
    // Chosen on each call, so a door set later takes effect at once and null brings the built-in
    // one back.
    return g_door != nullptr ? g_door : &builtIn;
}

void setRunningSceneDoor(RunningSceneDoor* door)
{
    g_door = door;
}

bool isTransitionSceneRunning()
{
    tide::TDScene* scene = runningScene();
    return scene != nullptr && runningSceneDoor()->isTransitionScene(scene);
}

int runningSceneClassKind()
{
    tide::TDScene* scene = runningScene();
    return scene != nullptr ? runningSceneDoor()->sceneClassKind(scene) : -1;
}
