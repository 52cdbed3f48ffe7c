#include "state/scene/SceneFlowDoors.h"

#include "engine/base/TDLog.h"
#include "engine/core/TDScene.h"

namespace {

tide::TDScene* noScene(const char* what)
{
    tide::logMessage("scene flow: no %s scene is installed", what);
    return nullptr;
}

}  // namespace

tide::TDScene* SceneFactoryDoor::createLoginScene()
{
    return noScene("login");
}

tide::TDScene* SceneFactoryDoor::createOpeningCartoonScene()
{
    return noScene("opening cartoon");
}

tide::TDScene* SceneFactoryDoor::createMainCityScene()
{
    return noScene("main city");
}

tide::TDScene* SceneFactoryDoor::createChapterScene(const std::string& /*chapterKey*/)
{
    return noScene("chapter");
}

tide::TDScene* SceneFactoryDoor::createBattleScene()
{
    return noScene("battle");
}

tide::TDScene* SceneFactoryDoor::createArenaScene(int /*entryMode*/)
{
    return noScene("arena");
}

tide::TDScene* SceneFactoryDoor::createHighLadderScene()
{
    return noScene("ladder");
}

tide::TDScene* SceneFactoryDoor::createContestIslandScene()
{
    return noScene("island contest");
}

void GameScreensDoor::startHeartbeat(float /*interval*/, float /*delay*/)
{
    tide::logMessage("scene flow: no heartbeat is installed");
}

bool GameScreensDoor::showChoiceDialog(const std::string& text, tide::TDObject* /*target*/,
                                       tide::SEL_CallFuncO /*onOk*/, tide::SEL_CallFuncO /*onCancel*/)
{
    tide::logMessage("scene flow: no dialog is installed for: %s", text.c_str());
    return false;
}
