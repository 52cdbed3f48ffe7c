#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/TDScene.h"
#include "foundation/GuideDoor.h"
#include "net/GameServiceHooks.h"
#include "shell/common/ScreenCatalogue.h"
#include "state/scene/SceneFlowDoors.h"
#include "state/scene/SceneRegistry.h"
#include "tests/net/GameServiceTestSupport.h"
#include "tests/state/RecordTestSupport.h"
#include "tests/support/StandinServer.h"

class SceneLoadDataBase;

// Recording doors for the scene flow, and a fixture that runs it against the stand-in server.
namespace scene_test {

// The scenes the game registers (login, opening story, city, chapter, battle), stood in the
// scene registry for the test: each made scene is noted as "<kind name>" ("chapter <key>") and
// is a plain scene, or null when refused. A chapter without a key is refused unnoted, as the
// chapter's own maker refuses it. The other kinds have no scene, as in the game.
class RecordingFactories {
public:
    void install();
    // Puts back what the game registered.
    void restore();
    // What the game registered for the kind and the test took away (the areas' scenes), or null.
    const SceneEntry* original(int kind) const;

    std::vector<std::string> calls;
    bool refuse = false;
    // Makes the main city scene in place of a plain one when set.
    std::function<tide::TDScene*()> cityScene;
    tide::TDScene* last = nullptr;  // borrowed

private:
    tide::TDScene* made(const std::string& what);

    std::vector<std::pair<int, std::optional<SceneEntry>>> m_originals;
};

// An area's scene of a kind, registered with its load step while the stand-in lives: a plain
// scene noted in made; what stood there before comes back.
class AreaSceneStandIn {
public:
    AreaSceneStandIn(int kind, SceneLoadStep load);
    ~AreaSceneStandIn();
    AreaSceneStandIn(const AreaSceneStandIn&) = delete;
    AreaSceneStandIn& operator=(const AreaSceneStandIn&) = delete;

    int made = 0;

private:
    int m_kind;
    std::optional<SceneEntry> m_original;
};

// The loading screen, stood in the catalogue for the test: a plain layer noting progress
// values and tips here. Refused, it does not load.
class RecordingLoadingScreens {
public:
    void install();
    void restore();

    bool refuse = false;
    std::vector<float> progress;
    std::vector<std::string> tips;

private:
    std::optional<ScreenEntry> m_original;
};

// The game shell's side: guides, heartbeat and choice dialogs.
class RecordingGameScreens : public GameScreensDoor, public GuideDoor {
public:
    bool isShown() override { return guideShown != nullptr && *guideShown; }
    bool isUnfinished(int kind) override;
    std::string name(int kind) override { return "guide_" + std::to_string(kind); }
    void disarmAll() override { calls.push_back("disarm guides"); }
    void armAndShow(int kind) override;
    // The loading screen as the shell gives it: by name from the catalogue.
    tide::TDNode* loadLoadingScreen(tide::TDObject* owner) override { return loadNamed("BigLoadingLayer", owner); }
    void startHeartbeat(float interval, float delay) override;
    bool showChoiceDialog(const std::string& text, tide::TDObject* target, tide::SEL_CallFuncO onOk,
                          tide::SEL_CallFuncO onCancel) override;

    // Presses a button of the open choice dialog.
    void pressOk();
    void pressCancel();

    std::vector<int> unfinishedGuides;
    bool* guideShown = nullptr;  // set when a guide step is shown, as the guide layer would
    std::vector<std::string> calls;
    std::vector<std::string> choiceTexts;
    tide::TDObject* choiceTarget = nullptr;
    tide::SEL_CallFuncO choiceOk = nullptr;
    tide::SEL_CallFuncO choiceCancel = nullptr;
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
    // Steps 0.1 s at a time (HTTP replies come in between) until done or the support's wait
    // gives up, failing at the caller's line.
    bool stepUntil(const std::function<bool()>& done, const char* file = __builtin_FILE(), int line = __builtin_LINE());
    // Steps through the black fade the director was handed until its scene is on stage.
    void throughFade();
    // Runs a new transition scene to kind, as a screen does, and brings it on stage through
    // its fade; its timers have taken their start, so the first poll comes 0.1 s later.
    void switchTo(int kind, int intArg = -1, const std::string& strArg = "");
    // Starts the step with its request answered by a server code the client does not know (the
    // request is dropped: no reply ever comes) and expects the dialog of "@connect_error_8" it
    // then offers, whose button leads back to the login.
    void expectDroppedRequestOffersTheLogin(const std::string& request, SceneLoadDataBase* step);

    RecordingFactories factories;
    RecordingLoadingScreens loading;
    RecordingGameScreens games;
    road_test::RecordingScreens screens;
    tide::test::StandinServer server;
    std::string scenario;
};

}  // namespace scene_test
