#include "tests/state/SceneFlowTestSupport.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "data/TableStore.h"
#include "data/TextMap.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDLayer.h"
#include "engine/platform/TDTime.h"
#include "net/RouterAddress.h"
#include "shell/GameSound.h"
#include "state/scene/LoginSceneLoadData.h"
#include "state/scene/PlayerLoadData.h"
#include "state/scene/SceneKind.h"
#include "state/scene/SceneLoadSteps.h"
#include "state/scene/TransitionScene.h"
#include "state/update/UpgradeDataLoader.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/SingletonResets.h"

namespace {

// The test clock: whole seconds and microseconds since 1970, moved by step().
long long g_clockMicros = 0;

}  // namespace

TIDE_TEST_RESET(sceneFlow)
{
    setRouterBaseOverride("");
    setSceneFactories(nullptr);
    setLoadingScreens(nullptr);
    setGameScreens(nullptr);
    setCityScreens(nullptr);
    currentSceneKind = -1;
    previousSceneKind = -1;
    startupNoticesPending = 0;
    setSceneKindSource(nullptr, nullptr);
    musicSwitch = 1;
    soundEffectSwitch = 1;
    currentMusicName.clear();
    lastHotUpdateCheckTime = 0;
    setTableLoadListener(nullptr);
    gameTableStage = 0;
    gameTablesLoaded = false;
    ArenaSceneLoadData::sharedArenaSceneLoadData()->reset();
    BattleSceneLoadData::sharedBattleSceneLoadData()->reset();
    ChapterSceneLoadData::sharedChapterSceneLoadData()->reset();
    ContestIslandSceneLoadData::sharedContestIslandSceneLoadData()->reset();
    HighLadderSceneLoadData::sharedHighLadderSceneLoadData()->reset();
    MainSceneLoadData::sharedMainSceneLoadData()->reset();
    LoginSceneLoadData::sharedLoginSceneLoadData()->reset();
    LoginSceneLoadData::sharedLoginSceneLoadData()->tableLoadRequested = true;
    PlayerLoadData::sharedPlayerLoadData()->reset();
}

namespace scene_test {

tide::TDNode* RecordingLoadingScreens::loadLoadingScreen(tide::TDNode* /*owner*/)
{
    return refuse ? nullptr : tide::TDLayer::create();
}

bool RecordingGameScreens::isGuideUnfinished(int kind)
{
    for (int unfinished : unfinishedGuides) {
        if (unfinished == kind) {
            return true;
        }
    }
    return false;
}

void RecordingGameScreens::startHeartbeat(float interval, float delay)
{
    calls.push_back("heartbeat " + std::to_string(static_cast<int>(interval)) + " " +
                    std::to_string(static_cast<int>(delay)));
}

bool RecordingGameScreens::showChoiceDialog(const std::string& text, tide::TDObject* target, tide::SEL_CallFuncO onOk,
                                            tide::SEL_CallFuncO onCancel)
{
    choiceTexts.push_back(text);
    choiceTarget = target;
    choiceOk = onOk;
    choiceCancel = onCancel;
    return true;
}

void RecordingGameScreens::pressOk()
{
    ASSERT_NE(choiceTarget, nullptr);
    (choiceTarget->*choiceOk)(nullptr);
}

void RecordingGameScreens::pressCancel()
{
    ASSERT_NE(choiceTarget, nullptr);
    (choiceTarget->*choiceCancel)(nullptr);
}

tide::TDNode* RecordingCityScreens::loadNoticeBoard(tide::TDNode* /*owner*/, const JsonCore::Array& notices)
{
    noticeCount = notices.getSize();
    return made("notice board");
}

tide::TDNode* RecordingCityScreens::createTransitionEffect(const std::string& sheet, const std::string& animation,
                                                           const std::string& folder)
{
    calls.push_back("effect " + sheet + " " + animation + " " + folder);
    return tide::TDNode::create();
}

tide::TDNode* RecordingCityScreens::made(const std::string& what)
{
    calls.push_back(what);
    tide::TDNode* node = tide::TDNode::create();
    nodes.push_back(node);
    return node;
}

void SceneFlowTest::SetUp()
{
    RecordTest::SetUp();
    installTextMapLookup();  // the fixture text map, as table stage 0 installs it
    g_clockMicros = static_cast<long long>(tide::test::kNow) * 1000000;
    tide::setClockSource([] {
        struct timeval now {};
        now.tv_sec = static_cast<time_t>(g_clockMicros / 1000000);
        now.tv_usec = static_cast<suseconds_t>(g_clockMicros % 1000000);
        return now;
    });
    tide::TDDirector::sharedDirector()->setOpenGLView(tide::test::HeadlessGL::makeView());
    setSceneFactories(&factories);
    setLoadingScreens(&loading);
    setGameScreens(&games);
    setCityScreens(&city);
    setGameServiceScreens(&screens);
    connectRepliesToPlayerRecord();
    LoginSceneLoadData::sharedLoginSceneLoadData();
    step(0.0f);  // the director's frame clock starts from the test clock
}

void SceneFlowTest::TearDown()
{
    screens.closeAll();
    RecordTest::TearDown();
}

void SceneFlowTest::startServer()
{
    scenario = sandbox.root() + "scenario/";
    sandbox.write(scenario + "README", "scenario");
    ASSERT_TRUE(server.start(scenario, sandbox.root() + "calls.log")) << server.error();
    LoginSceneLoadData::sharedLoginSceneLoadData()->gameServiceUrl = server.gameUrl();
    setRouterBaseOverride(server.routerUrl());
}

void SceneFlowTest::reply(const std::string& name, const std::string& json)
{
    std::string text = json;
    std::replace(text.begin(), text.end(), '\'', '"');
    sandbox.write(scenario + name + ".json", text);
}

std::vector<std::string> SceneFlowTest::calls()
{
    std::vector<std::string> names;
    for (const std::string& line : server.logLines()) {
        JsonCore::Value call;
        call.loadFromString(line);
        names.push_back(call["name"].getString());
    }
    return names;
}

void SceneFlowTest::step(float dt)
{
    g_clockMicros += static_cast<long long>(dt * 1000000.0f + 0.5f);
    tide::TDDirector::sharedDirector()->drawScene();
}

bool SceneFlowTest::stepUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + road_test::kPollLimit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        step(0.1f);
        std::this_thread::yield();
    }
    return true;
}

void SceneFlowTest::switchTo(int kind, int intArg, const std::string& strArg)
{
    runSceneSwitch(kind, intArg, strArg);
    step(0.0f);  // the director shows it: the load starts
    step(0.0f);  // its timers take their start
}

}  // namespace scene_test
