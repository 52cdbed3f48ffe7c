#pragma once

#include <string>
#include <vector>

#include "engine/core/TDScene.h"
#include "net/GameServiceHooks.h"
#include "state/scene/SceneFlowDoors.h"
#include "tests/net/GameServiceTestSupport.h"
#include "tests/state/RecordTestSupport.h"
#include "tests/support/StandinServer.h"

// Recording doors for the scene flow, and a fixture that runs it against the stand-in server.
namespace scene_test {

// Notes each factory call as "<kind name>" and returns a plain scene, or null when refused.
class RecordingFactories : public SceneFactoryDoor {
public:
    tide::TDScene* createLoginScene() override { return made("login"); }
    tide::TDScene* createOpeningCartoonScene() override { return made("cartoon"); }
    tide::TDScene* createMainCityScene() override { return made("city"); }
    tide::TDScene* createChapterScene(const std::string& key) override { return made("chapter " + key); }
    tide::TDScene* createBattleScene() override { return made("battle"); }
    tide::TDScene* createArenaScene(int mode) override { return made("arena " + std::to_string(mode)); }
    tide::TDScene* createHighLadderScene() override { return made("ladder"); }
    tide::TDScene* createContestIslandScene() override { return made("island"); }

    std::vector<std::string> calls;
    bool refuse = false;
    tide::TDScene* last = nullptr;  // borrowed

private:
    tide::TDScene* made(const std::string& what)
    {
        calls.push_back(what);
        last = refuse ? nullptr : tide::TDScene::create();
        return last;
    }
};

// The loading screen as a plain node; notes progress values, tips and purges.
class RecordingLoadingScreens : public LoadingScreenDoor {
public:
    tide::TDNode* loadLoadingScreen(tide::TDNode* owner) override;
    void setProgress(tide::TDNode* screen, float ratio) override { progress.push_back(ratio); }
    void setTipText(tide::TDNode* screen, const std::string& text) override { tips.push_back(text); }
    void purgeLoaderLibrary() override { ++purges; }

    bool refuse = false;
    std::vector<float> progress;
    std::vector<std::string> tips;
    int purges = 0;
};

// The game shell's side: guides, heartbeat, choice dialogs and screen-state resets.
class RecordingGameScreens : public GameScreensDoor {
public:
    bool isGuideUnfinished(int kind) override;
    std::string guideName(int kind) override { return "guide_" + std::to_string(kind); }
    void disarmAllGuides() override { calls.push_back("disarm guides"); }
    void armAndShowGuide(int kind) override { calls.push_back("guide " + std::to_string(kind)); }
    void startHeartbeat(float interval, float delay) override;
    bool showChoiceDialog(const std::string& text, tide::TDObject* target, tide::SEL_CallFuncO onOk,
                          tide::SEL_CallFuncO onCancel) override;
    std::string contestIslandKind() override { return islandKind; }
    void resetArenaScreens() override { calls.push_back("reset arena"); }
    void resetChapterScreens() override { calls.push_back("reset chapter"); }
    void resetHighLadderScreens() override { calls.push_back("reset ladder"); }
    void resetContestIslandScreens() override { calls.push_back("reset island"); }
    void resetMainCityScreens() override { calls.push_back("reset city"); }

    // Presses a button of the open choice dialog.
    void pressOk();
    void pressCancel();

    std::vector<int> unfinishedGuides;
    std::string islandKind = "exp";
    std::vector<std::string> calls;
    std::vector<std::string> choiceTexts;
    tide::TDObject* choiceTarget = nullptr;
    tide::SEL_CallFuncO choiceOk = nullptr;
    tide::SEL_CallFuncO choiceCancel = nullptr;
};

// The city's screens as plain named nodes.
class RecordingCityScreens : public CityScreensDoor {
public:
    tide::TDNode* loadCityLayer(tide::TDNode*) override { return made("city layer"); }
    tide::TDNode* createMainInterface() override { return made("main interface"); }
    tide::TDNode* loadFriendScreen(tide::TDNode*) override { return made("friend"); }
    tide::TDNode* loadRaidTargetScreen(tide::TDNode*) override { return made("raid target"); }
    tide::TDNode* loadNoticeBoard(tide::TDNode*, const JsonCore::Array& notices) override;
    tide::TDNode* loadLoginCardTurn(tide::TDNode*) override { return made("card turn"); }
    tide::TDNode* createTransitionEffect(const std::string& sheet, const std::string& animation,
                                         const std::string& folder) override;

    std::vector<std::string> calls;
    std::vector<tide::TDNode*> nodes;  // borrowed, in order of making
    unsigned noticeCount = 0;

private:
    tide::TDNode* made(const std::string& what);
};

// A scene-flow test: the record test's tables and clock, the recording doors and the request
// road's recording screens installed, and helpers to run the director's frames.
class SceneFlowTest : public tide::test::RecordTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the stand-in server on a scenario folder of the sandbox and points the login
    // state at it.
    void startServer();
    // Writes a scenario reply file (' stands for ").
    void reply(const std::string& name, const std::string& json);
    // The request names the server has logged so far, in order.
    std::vector<std::string> calls();
    // Steps the scheduler by dt; the director's scene switch runs once per step.
    void step(float dt);
    // Steps 0.1 s at a time (HTTP replies come in between) until done or the poll limit passes.
    bool stepUntil(const std::function<bool()>& done);
    // Runs a new transition scene to kind, as a screen does, and brings it on stage; its
    // timers have taken their start, so the first poll comes 0.1 s later.
    void switchTo(int kind, int intArg = -1, const std::string& strArg = "");

    RecordingFactories factories;
    RecordingLoadingScreens loading;
    RecordingGameScreens games;
    RecordingCityScreens city;
    road_test::RecordingScreens screens;
    tide::test::StandinServer server;
    std::string scenario;
};

}  // namespace scene_test
