#include "state/scene/SceneFlowDoors.h"

#include "engine/core/TDLayer.h"
#include "engine/core/TDScene.h"
#include "engine/platform/TDLog.h"
#include "state/scene/MainCityScene.h"

namespace {

// The registered door, or the built-in one (never destroyed: scenes may reach it while the
// program ends).
template <typename Door>
struct DoorSlot {
    Door* registered = nullptr;
    Door* get()
    {
        static Door* builtIn = new Door();
        return registered != nullptr ? registered : builtIn;
    }
};

DoorSlot<SceneFactoryDoor> g_sceneFactories;
DoorSlot<LoadingScreenDoor> g_loadingScreens;
DoorSlot<GameScreensDoor> g_gameScreens;
DoorSlot<CityScreensDoor> g_cityScreens;

tide::TDScene* noScene(const char* what)
{
    tide::logMessage("scene flow: no %s scene is installed", what);
    return nullptr;
}

tide::TDNode* noScreen(const char* what)
{
    tide::logMessage("scene flow: no %s screen is installed", what);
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
    return MainCityScene::create();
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

SceneFactoryDoor* sceneFactories()
{
    return g_sceneFactories.get();
}

void setSceneFactories(SceneFactoryDoor* door)
{
    g_sceneFactories.registered = door;
}

tide::TDNode* LoadingScreenDoor::loadLoadingScreen(tide::TDNode* /*owner*/)
{
    // Until the real screen is installed: harbour water, lighter at the horizon.
    tide::TDLayerGradient* sea = tide::TDLayerGradient::create();
    if (sea != nullptr) {
        sea->setStartColor(tide::tdColor3B{64, 128, 176});
        sea->setEndColor(tide::tdColor3B{8, 32, 72});
    }
    return sea;
}

void LoadingScreenDoor::setProgress(tide::TDNode* /*screen*/, float /*ratio*/) {}

void LoadingScreenDoor::setTipText(tide::TDNode* /*screen*/, const std::string& /*text*/) {}

LoadingScreenDoor* loadingScreens()
{
    return g_loadingScreens.get();
}

void setLoadingScreens(LoadingScreenDoor* door)
{
    g_loadingScreens.registered = door;
}

bool GameScreensDoor::isGuideUnfinished(int /*guideKind*/)
{
    return false;
}

std::string GameScreensDoor::guideName(int /*guideKind*/)
{
    return std::string();
}

void GameScreensDoor::disarmAllGuides() {}

void GameScreensDoor::armAndShowGuide(int guideKind)
{
    tide::logMessage("scene flow: no guide is installed to show guide %d", guideKind);
}

bool GameScreensDoor::isGuideArmed(int /*guideKind*/)
{
    return false;
}

void GameScreensDoor::showGuideStep(int guideKind)
{
    tide::logMessage("scene flow: no guide is installed to show a step of guide %d", guideKind);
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

std::string GameScreensDoor::contestIslandKind()
{
    return std::string();
}

void GameScreensDoor::resetArenaScreens() {}

void GameScreensDoor::resetChapterScreens() {}

void GameScreensDoor::resetHighLadderScreens() {}

void GameScreensDoor::resetContestIslandScreens() {}

void GameScreensDoor::resetMainCityScreens() {}

GameScreensDoor* gameScreens()
{
    return g_gameScreens.get();
}

void setGameScreens(GameScreensDoor* door)
{
    g_gameScreens.registered = door;
}

tide::TDNode* CityScreensDoor::loadCityLayer(tide::TDNode* /*owner*/)
{
    return noScreen("city view");
}

tide::TDNode* CityScreensDoor::createMainInterface()
{
    // An empty layer keeps the city's stacking order until the real interface arrives.
    return tide::TDLayer::create();
}

tide::TDNode* CityScreensDoor::loadFriendScreen(tide::TDNode* /*owner*/)
{
    return noScreen("friend");
}

tide::TDNode* CityScreensDoor::loadRaidTargetScreen(tide::TDNode* /*owner*/)
{
    return noScreen("raid target");
}

tide::TDNode* CityScreensDoor::loadNoticeBoard(tide::TDNode* /*owner*/, const JsonCore::Array& /*notices*/)
{
    return noScreen("notice board");
}

tide::TDNode* CityScreensDoor::loadLoginCardTurn(tide::TDNode* /*owner*/)
{
    return noScreen("login card-turn");
}

CityScreensDoor* cityScreens()
{
    return g_cityScreens.get();
}

void setCityScreens(CityScreensDoor* door)
{
    g_cityScreens.registered = door;
}
