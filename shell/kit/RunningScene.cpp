/*
 * Puts a null check in front of the installed door, so the door is only asked about a real scene;
 * with no running scene the answers equal the base door's own defaults, false and -1.
 */
#include "shell/kit/RunningScene.h"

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

tide::TDScene* runningScene()
{
    return tide::TDDirector::sharedDirector()->getRunningScene();
}

}  // namespace

bool isTransitionSceneRunning()
{
    tide::TDScene* scene = runningScene();
    return scene != nullptr && door<RunningSceneDoor>()->isTransitionScene(scene);
}

int runningSceneClassKind()
{
    tide::TDScene* scene = runningScene();
    return scene != nullptr ? door<RunningSceneDoor>()->sceneClassKind(scene) : -1;
}
