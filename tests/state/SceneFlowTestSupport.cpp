#include "tests/state/SceneFlowTestSupport.h"

#include <algorithm>

#include "base/TDTime.h"
#include "data/TableStore.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDLayer.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "foundation/GameSound.h"
#include "net/RouterAddress.h"
#include "shell/common/ScreenFacets.h"
#include "state/scene/LoginSceneLoadData.h"
#include "state/scene/PlayerLoadData.h"
#include "state/scene/SceneKind.h"
#include "state/scene/SceneLoadSteps.h"
#include "state/scene/TransitionScene.h"
#include "state/update/UpgradeDataLoader.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/SingletonResets.h"

namespace {

// The test clock: whole seconds and microseconds since 1970, moved by step().
long long g_clockMicros = 0;

}  // namespace

// Returns the globals and singletons of the scene flow to their starting values, so that one
// test's scene kind, sound switches or table stage cannot leak into another.
TIDE_TEST_RESET(sceneFlow)
{
    setRouterBaseOverride("");
    installDoor<GameScreensDoor>(nullptr);
    installDoor<GuideDoor>(nullptr);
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
    SceneRegistry::shared().forgetAll();
    BattleSceneLoadData::sharedBattleSceneLoadData()->reset();
    ChapterSceneLoadData::sharedChapterSceneLoadData()->reset();
    MainSceneLoadData::sharedMainSceneLoadData()->reset();
    LoginSceneLoadData::sharedLoginSceneLoadData()->reset();
    // Has to be set apart from the reset above, which keeps this flag as it was.
    LoginSceneLoadData::sharedLoginSceneLoadData()->tableLoadRequested = true;
    PlayerLoadData::sharedPlayerLoadData()->reset();
    tide::extension::TDNodeLoaderLibrary::purgeSharedTDNodeLoaderLibrary();
}

namespace scene_test {

// Puts recording makers in place of five scene kinds and takes three others out. What stood there
// before is kept in m_originals, including the fact that a kind had no entry, so restore() can
// rebuild the registry.
void RecordingFactories::install()
{
    const std::pair<int, const char*> kinds[] = {{kSceneKindLogin, "login"},
                                                 {kSceneKindOpeningCartoon, "cartoon"},
                                                 {kSceneKindMainCity, "city"},
                                                 {kSceneKindChapter, "chapter"},
                                                 {kSceneKindBattle, "battle"}};
    for (const auto& [kind, name] : kinds) {
        // The maker is stored in the registry and outlives this turn of the loop, so it captures
        // its own copy of the name.
        const std::string what = name;
        SceneEntry entry{kind, what,
                         [this, what](const SceneRequest& request) -> tide::TDScene* {
                             // A chapter is recorded with its argument, "3" giving "chapter 3".
                             // With an empty argument the maker returns null and records nothing.
                             if (request.kind == kSceneKindChapter) {
                                 return request.strArg.empty() ? nullptr : made(what + " " + request.strArg);
                             }
                             // A test can supply its own city scene. This path goes round made(),
                             // so refuse has no effect on it.
                             if (request.kind == kSceneKindMainCity && cityScene) {
                                 calls.push_back(what);
                                 last = cityScene();
                                 return last;
                             }
                             return made(what);
                         },
                         SceneLoadStep{}};
        m_originals.emplace_back(kind, SceneRegistry::shared().replace(std::move(entry)));
    }
    // These kinds have no maker while the recorder is installed.
    for (int kind : {kSceneKindArena, kSceneKindHighLadder, kSceneKindContestIsland}) {
        m_originals.emplace_back(kind, SceneRegistry::shared().remove(kind));
    }
}

// Each kind is removed before its former entry is added, and a kind that had none stays empty.
// Clearing the list makes a second call do nothing.
void RecordingFactories::restore()
{
    for (auto& [kind, original] : m_originals) {
        SceneRegistry::shared().remove(kind);
        if (original.has_value()) {
            SceneRegistry::shared().add(std::move(*original));
        }
    }
    m_originals.clear();
}

// Gives null for a kind that was not taken or had no entry. The pointer leads into m_originals, so
// it is no longer valid after restore().
const SceneEntry* RecordingFactories::original(int kind) const
{
    for (const auto& [taken, entry] : m_originals) {
        if (taken == kind && entry.has_value()) {
            return &*entry;
        }
    }
    return nullptr;
}

// Holds the registry's entry for one kind for as long as this object lives. The maker counts into
// this object through its captured pointer, so the destructor takes it out again.
AreaSceneStandIn::AreaSceneStandIn(int kind, SceneLoadStep load) : m_kind(kind)
{
    SceneMaker make = [this](const SceneRequest&) -> tide::TDScene* {
        ++made;
        return tide::TDScene::create();
    };
    m_original = SceneRegistry::shared().replace(SceneEntry{kind, "AreaScene", make, std::move(load)});
}

AreaSceneStandIn::~AreaSceneStandIn()
{
    SceneRegistry::shared().remove(m_kind);
    if (m_original.has_value()) {
        SceneRegistry::shared().add(std::move(*m_original));
    }
}

// The call is recorded even when refuse makes the result null, so tests can see that a scene was
// asked for and denied.
tide::TDScene* RecordingFactories::made(const std::string& what)
{
    calls.push_back(what);
    last = refuse ? nullptr : tide::TDScene::create();
    return last;
}

void RecordingGameScreens::armAndShow(int kind)
{
    calls.push_back("guide " + std::to_string(kind));
    if (guideShown != nullptr) {
        *guideShown = true;
    }
}

namespace {

// Passes progress and tips on to the recorder, whose lists can still be read after the screen
// itself is gone.
class RecordingLoadingScreen : public tide::TDLayer, public ProgressScreen {
public:
    static RecordingLoadingScreen* create(RecordingLoadingScreens* recorder)
    {
        auto* screen = new RecordingLoadingScreen();
        screen->init();
        // Set before the screen is handed out, because both setters use the pointer unchecked.
        screen->recorder = recorder;
        screen->autorelease();
        return screen;
    }
    void setProgress(float ratio) override { recorder->progress.push_back(ratio); }
    void setTipText(const std::string& text) override { recorder->tips.push_back(text); }

    RecordingLoadingScreens* recorder = nullptr;
};

}  // namespace

void RecordingLoadingScreens::install()
{
    ScreenEntry entry;
    entry.name = "BigLoadingLayer";
    // Reads refuse at each load, so a test may change it after install().
    entry.load = [this](tide::TDObject*) -> tide::TDNode* {
        return refuse ? nullptr : RecordingLoadingScreen::create(this);
    };
    entry.isInstance = [](tide::TDNode* node) { return dynamic_cast<RecordingLoadingScreen*>(node) != nullptr; };
    entry.openFixture = [](tide::TDNode*) -> tide::TDNode* { return nullptr; };
    m_original = ScreenCatalogue::shared().replace(std::move(entry));
}

void RecordingLoadingScreens::restore()
{
    ScreenCatalogue::shared().remove("BigLoadingLayer");
    if (m_original.has_value()) {
        ScreenCatalogue::shared().add(std::move(*m_original));
        // A moved-from optional still counts as holding a value. Without the reset, a second
        // restore() would add an emptied entry.
        m_original.reset();
    }
}

bool RecordingGameScreens::isUnfinished(int kind)
{
    for (int unfinished : unfinishedGuides) {
        if (unfinished == kind) {
            return true;
        }
    }
    return false;
}

// The casts drop fractions, so an interval of 2.5 and a delay of 1 are recorded as "heartbeat 2
// 1".
void RecordingGameScreens::startHeartbeat(float interval, float delay)
{
    calls.push_back("heartbeat " + std::to_string(static_cast<int>(interval)) + " " +
                    std::to_string(static_cast<int>(delay)));
}

// Keeps the callbacks instead of showing anything, so the test decides the answer later. The texts
// pile up, but only the latest dialog can be answered.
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
    // Ends the press with a test failure if no dialog was offered, rather than calling through a
    // null target.
    ASSERT_NE(choiceTarget, nullptr);
    (choiceTarget->*choiceOk)(nullptr);
}

void RecordingGameScreens::pressCancel()
{
    ASSERT_NE(choiceTarget, nullptr);
    (choiceTarget->*choiceCancel)(nullptr);
}

// The clock source is set before the first step, as that frame must already read test time.
// Factories and doors are in place before a test can switch scenes.
void SceneFlowTest::SetUp()
{
    RecordTest::SetUp();
    installTextMapLookup();  // the fixture text map, as table stage 0 installs it
    // Widened before the multiplication, since present-day seconds times a million do not fit in
    // 32 bits.
    g_clockMicros = static_cast<long long>(tide::test::kNow) * 1000000;
    tide::setClockSource([] {
        struct timeval now {};
        // Splits the counter into whole seconds and the rest: 1500000 becomes 1 s and 500000
        // microseconds.
        now.tv_sec = static_cast<time_t>(g_clockMicros / 1000000);
        now.tv_usec = static_cast<suseconds_t>(g_clockMicros % 1000000);
        return now;
    });
    tide::TDDirector::sharedDirector()->setOpenGLView(tide::test::HeadlessGL::makeView());
    factories.install();
    loading.install();
    installDoor<GameScreensDoor>(&games);
    installDoor<GuideDoor>(&games);
    setGameServiceScreens(&screens);
    connectRepliesToPlayerRecord();
    LoginSceneLoadData::sharedLoginSceneLoadData();
    step(0.0f);  // the director's frame clock starts from the test clock
}

void SceneFlowTest::TearDown()
{
    screens.closeAll();
    loading.restore();
    factories.restore();
    RecordTest::TearDown();
}

// Must run before reply(), which writes into the scenario folder named here. It fills in the game
// address directly; a test of the router lookup has to clear it again.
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
    // Lets tests write JSON without escapes: {'code':0} is stored as {"code":0}. The text
    // therefore cannot contain an apostrophe.
    std::replace(text.begin(), text.end(), '\'', '"');
    sandbox.write(scenario + name + ".json", text);
}

// Each log line is one JSON call, so the names come out in the order the server logged them,
// repeats included.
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
    // The clock moves before the frame is drawn, so that frame sees the new time. Adding 0.5
    // rounds to the nearest microsecond for steps of zero or more: 0.1 s gives 100000.
    g_clockMicros += static_cast<long long>(dt * 1000000.0f + 0.5f);
    tide::TDDirector::sharedDirector()->drawScene();
}

// Every try moves test time by 0.1 s. The file and line are handed on for the failure report.
bool SceneFlowTest::stepUntil(const std::function<bool()>& done, const char* file, int line)
{
    return tide::test::stepUntil(
        done, [this] { step(0.1f); }, "the condition waited on here", file, line);
}

void SceneFlowTest::throughFade()
{
    tide::TDDirector* director = tide::TDDirector::sharedDirector();
    step(0.0f);  // the director shows the fade
    // Up to half a second: the slowest fade is the reload's 0.1 s.
    for (int n = 0;
         n < 100 && director->getRunningScene() != nullptr && director->getRunningScene()->isTransitionScene(); ++n) {
        // The limit of 100 turns keeps a fade that hangs from blocking the test run; the assertion
        // below then reports it.
        step(kSceneSwitchFade / 2);
    }
    ASSERT_FALSE(director->getRunningScene()->isTransitionScene()) << "the fade never ended";
}

// On return the transition scene is on stage and its load has begun, but the target scene need not
// exist yet. Callers step on until its factory is called.
void SceneFlowTest::switchTo(int kind, int intArg, const std::string& strArg)
{
    runSceneSwitch(kind, intArg, strArg);
    throughFade();  // the transition scene is on stage: the load starts
    step(0.0f);     // its timers take their start
}

// Answers one request with an error code and expects the load to stop with a dialog whose button
// leads to a reload. No dialog may be open on entry, or the wait would end at once.
void SceneFlowTest::expectDroppedRequestOffersTheLogin(const std::string& request, SceneLoadDataBase* step)
{
    SCOPED_TRACE(request);
    // Counted beforehand, because the same test may already have caused reloads.
    const int reloads = screens.reloads;
    reply(request, "{'code':9,'data':''}");
    step->doneCount = 0;
    step->startLoading();
    ASSERT_TRUE(stepUntil([&] { return !screens.dialogs.empty(); }));
    EXPECT_FALSE(step->isLoaded());
    EXPECT_EQ(tide::test::shippedText("@connect_error_8"), screens.dialogTexts.back());
    screens.press();
    EXPECT_EQ(reloads + 1, screens.reloads);
}

}  // namespace scene_test
