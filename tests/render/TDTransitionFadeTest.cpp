/*
 * Drives scene fades through the director on a headless GL surface and checks the pixels, the
 * scene life cycle and touch dispatching. Test scenes append their callbacks to a shared event
 * list, and the fixture supplies a clock that moves only when a test steps it, so each frame falls
 * at a known time. A test puts a scene on the director, builds a fade to another one, hands the
 * fade over and steps until the incoming scene runs. The fixture resets the event list and the
 * clock before each test, so order between tests does not matter.
 */
#include "engine/render/TDTransitionFade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/TDTime.h"
#include "engine/core/TDActionInterval.h"
#include "engine/core/TDCamera.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDLayer.h"
#include "engine/core/TDTouchDispatcher.h"
#include "engine/core/TDWeakRef.h"
#include "tests/render/SpriteTestSupport.h"
#include "tests/support/LogCapture.h"

namespace tide {
namespace {

std::vector<std::string> g_events;

// A full-window scene of one colour that reports its life cycle.
class ColourScene : public TDScene {
public:
    // The scene comes back autoreleased, so a test that needs it after the director has let it go
    // must retain it.
    static ColourScene* create(const std::string& name, const tdColor3B& colour)
    {
        ColourScene* scene = new ColourScene();
        scene->m_name = name;
        scene->init();
        scene->addChild(TDLayerColor::create(tdColor4B{colour.r, colour.g, colour.b, 255}));
        scene->autorelease();
        return scene;
    }
    ~ColourScene() override { g_events.push_back(m_name + ".destroyed"); }
    void onEnter() override
    {
        // The event is recorded before the base call, so whatever the base triggers in other
        // scenes is listed after it. The other overrides keep the same order.
        g_events.push_back(m_name + ".enter");
        TDScene::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        g_events.push_back(m_name + ".entered");
        TDScene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        g_events.push_back(m_name + ".exitStarts");
        TDScene::onExitTransitionDidStart();
    }
    void onExit() override
    {
        g_events.push_back(m_name + ".exit");
        TDScene::onExit();
    }
    void cleanup() override
    {
        g_events.push_back(m_name + ".cleanup");
        TDScene::cleanup();
    }

private:
    std::string m_name;
};

// The time in microseconds. It is a global because the clock lambda captures nothing.
long long g_micros = 0;

// The director on the headless surface with a clock the test moves; no scene runs yet.
class TDTransitionFadeTest : public test::PooledTest {
protected:
    void SetUp() override
    {
        test::PooledTest::SetUp();
        g_events.clear();
        // Starts at 1,000,000 seconds, so after a step of 0.25 the clock reads 1000000 s and
        // 250000 us.
        g_micros = 1000000LL * 1000000LL;
        setClockSource([] {
            return timeval{static_cast<time_t>(g_micros / 1000000), static_cast<suseconds_t>(g_micros % 1000000)};
        });
        ASSERT_NE(test::HeadlessGL::surface(), nullptr);
        m_director = TDDirector::sharedDirector();
        m_director->setOpenGLView(test::HeadlessGL::makeView());
        m_director->setProjection(TDDirector::kProjection2D);
    }

    // The clock moves before the frame is drawn, so that frame already sees the new time.
    // Fractions of a microsecond are cut off: 1.0 / 30 adds 33333.
    void step(double seconds)
    {
        g_micros += static_cast<long long>(seconds * 1e6);
        m_director->drawScene();
    }

    bool dispatching() { return m_director->getTouchDispatcher()->isDispatchEvents(); }

    TDDirector* m_director = nullptr;
};

constexpr tdColor3B kRed = {255, 0, 0};
constexpr tdColor3B kGreen = {0, 255, 0};

TEST_F(TDTransitionFadeTest, AFadeSteppedFrameByFrameDimsOutSwapsFadesInAndHandsOver)
{
    ColourScene* red = ColourScene::create("red", kRed);
    m_director->runWithScene(red);
    // Makes red the running scene before the fade is built, since the fade takes its outgoing
    // scene from the director.
    step(0);
    ColourScene* green = ColourScene::create("green", kGreen);
    // Position, scale, rotation and camera are all put off their defaults here, so the checks
    // after the hand-over can tell a reset from values that were never touched.
    green->setPosition(TDPoint(50, 40));  // as a previous use might have left it
    green->setScale(2);
    green->setRotation(30);
    green->getCamera()->setEye(0, 0, 5);
    // Drops what red reported while it started, leaving only events caused by the fade.
    g_events.clear();

    TDTransitionFade* fade = TDTransitionFade::create(1.0f, green, kColorBlack);
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getOutScene(), red);
    EXPECT_EQ(fade->getInScene(), green);
    m_director->replaceScene(fade);

    struct Frame {
        int redShown;  // the screen's red, under the colour layer
        int greenShown;
        bool redVisible;
        bool greenVisible;
    };
    // The first step of an action is its start (t = 0); the swap comes at half time.
    const Frame frames[] = {
        {255, 0, true, false}, {255, 0, true, false}, {128, 0, true, false},
        {0, 0, false, true},   {0, 128, false, true}, {0, 255, false, true},
    };
    // The frames after the first are 0.25 s apart, and the action starts on the second, so they
    // stand at 0, 0.25, 0.5, 0.75 and 1 s of the fade. Each half lasts 0.5 s: at 0.25 s red is
    // half covered, 255 * 0.5 = 127.5, hence 128 in the table, and at 0.75 s green is half
    // uncovered.
    for (size_t i = 0; i < std::size(frames); ++i) {
        SCOPED_TRACE(i);
        step(i == 0 ? 0.0 : 0.25);
        EXPECT_EQ(m_director->getRunningScene(), fade);
        EXPECT_FALSE(dispatching());
        TDNode* layer = fade->getChildByTag(kSceneFade);
        // The type is proved here, which is what allows the static_cast below.
        ASSERT_NE(dynamic_cast<TDLayerColor*>(layer), nullptr);
        EXPECT_EQ(layer->getZOrder(), 2);
        EXPECT_EQ(static_cast<TDLayerColor*>(layer)->getColor(), kColorBlack);
        const test::HeadlessGL::Pixel shown = test::HeadlessGL::readPixel(480, 320);
        // The tolerance of 2 absorbs rounding in the opacity and in the blending.
        EXPECT_NEAR(shown.r, frames[i].redShown, 2);
        EXPECT_NEAR(shown.g, frames[i].greenShown, 2);
        EXPECT_EQ(red->isVisible(), frames[i].redVisible);
        EXPECT_EQ(green->isVisible(), frames[i].greenVisible);
        if (i == 0) {
            // Entering the fade starts the red scene's exit and enters the green one.
            EXPECT_EQ(g_events, (std::vector<std::string>{"red.exitStarts", "green.enter"}));
        }
    }
    // Still only the two events of the first frame: the swap at half time changes visibility and
    // sends no life-cycle callback.
    EXPECT_EQ(g_events.size(), 2u);

    // The hand-over: the director replaces the fade by the green scene within two frames.
    step(0.25);
    step(0.25);
    EXPECT_EQ(m_director->getRunningScene(), green);
    EXPECT_TRUE(dispatching());
    // Red leaves before green is told that it is fully shown, and red's clean-up comes last. Green
    // has a single enter although it passes from the fade to the director, and red is not yet
    // destroyed.
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"red.exitStarts", "green.enter", "red.exit", "green.entered", "red.cleanup"}));
    EXPECT_EQ(fade->getChildByTag(kSceneFade), nullptr);
    EXPECT_TRUE(green->isVisible());
    EXPECT_TRUE(green->getPosition().equals(kPointZero));
    EXPECT_FLOAT_EQ(green->getScale(), 1);
    EXPECT_FLOAT_EQ(green->getRotation(), 0);
    EXPECT_FALSE(green->getCamera()->isDirty());
    EXPECT_EQ(test::HeadlessGL::readPixel(480, 320), (tdColor4B{0, 255, 0, 255}));
}

// With no scene running, the fade has to supply an outgoing scene itself, sized to the window. A
// long delay action serves as the probe: it would be gone had the empty scene been cleaned up.
TEST_F(TDTransitionFadeTest, AtStartUpTheFadeRunsFromAnEmptySceneWhichGetsNoCleanUp)
{
    ColourScene* first = ColourScene::create("first", kGreen);
    TDTransitionFade* fade = TDTransitionFade::create(0.01f, first, kColorBlack);
    ASSERT_NE(fade, nullptr);
    TDScene* empty = fade->getOutScene();
    ASSERT_NE(empty, nullptr);
    EXPECT_NE(empty, first);
    EXPECT_TRUE(empty->getContentSize().equals(m_director->getWinSize()));
    // Clean-up would stop it.
    empty->runAction(TDDelayTime::create(100));
    m_director->runWithScene(fade);
    // The fade is shorter than one frame, so a few frames suffice. The limit of 6 keeps a fade
    // that never ends from hanging the test.
    for (int i = 0; i < 6 && m_director->getRunningScene() != first; ++i) {
        step(1.0 / 30);
    }
    EXPECT_EQ(m_director->getRunningScene(), first);
    EXPECT_EQ(g_events, (std::vector<std::string>{"first.enter", "first.entered"}));
    EXPECT_EQ(empty->numberOfRunningActions(), 1u);
    EXPECT_TRUE(dispatching());
}

TEST_F(TDTransitionFadeTest, AFadeWithoutAColourGoesThroughBlackAndOneWithoutASceneIsRefused)
{
    TDScene* scene = TDScene::create();
    // Built with new to reach the initialiser that takes no colour, so the test owns this
    // reference and releases it below.
    TDTransitionFade* fade = new TDTransitionFade();
    EXPECT_TRUE(fade->initWithDuration(0.5f, scene));
    EXPECT_EQ(fade->getColor(), (tdColor4B{0, 0, 0, 0}));
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    EXPECT_TRUE(fade->isTransitionScene());
    fade->release();

    // The given colour is stored with alpha 0.
    EXPECT_EQ(TDTransitionFade::create(0.5f, scene, kRed)->getColor(), (tdColor4B{255, 0, 0, 0}));

    test::LogCapture log;
    EXPECT_EQ(TDTransitionFade::create(0.5f, nullptr, kRed), nullptr);
    EXPECT_TRUE(log.contains("TDTransitionScene: no scene to change to")) << log.text();
}

TEST_F(TDTransitionFadeTest, TheOutgoingSceneIsShownAgainSoItCanBeUsedLater)
{
    ColourScene* red = ColourScene::create("red", kRed);
    // Without this reference the checks after the fade could read a freed scene. The release at
    // the end balances it.
    red->retain();  // a scene kept for later
    m_director->runWithScene(red);
    step(0);
    ColourScene* green = ColourScene::create("green", kGreen);
    m_director->replaceScene(TDTransitionFade::create(0.1f, green, kColorBlack));
    for (int i = 0; i < 10 && m_director->getRunningScene() != green; ++i) {
        step(1.0 / 30);
    }
    ASSERT_EQ(m_director->getRunningScene(), green);
    // Red was hidden at the swap, so it must have been made visible again when the fade ended.
    EXPECT_TRUE(red->isVisible());
    EXPECT_FALSE(red->isRunning());
    red->release();
}

// A scene that schedules its first step once it is fully shown, as the game's loading scene does.
class SteppingScene : public TDScene {
public:
    static SteppingScene* create()
    {
        SteppingScene* scene = new SteppingScene();
        scene->init();
        scene->autorelease();
        return scene;
    }
    // Scheduling here makes the scheduler hold the scene, which matters when this callback arrives
    // during a purge.
    void onEnterTransitionDidFinish() override
    {
        TDScene::onEnterTransitionDidFinish();
        scheduleOnce(schedule_selector(SteppingScene::firstStep), 0.1f);
    }
    void firstStep(float /*dt*/) {}
};

TEST_F(TDTransitionFadeTest, PurgingTheDirectorMidFadeFreesTheIncomingSceneItHandsOverTo)
{
    m_director->runWithScene(ColourScene::create("red", kRed));
    step(0);
    SteppingScene* incoming = SteppingScene::create();
    // Tells whether the scene still exists without keeping it alive. The raw pointer could not be
    // used for that after the purge.
    TDWeakRef watched(incoming);
    m_director->replaceScene(TDTransitionFade::create(1.0f, incoming, kColorBlack));
    // Two frames are about 0.07 s of a 1 s fade, so the purge below falls well before the swap.
    step(1.0 / 30);
    step(1.0 / 30);
    // The scene must be alive at this point, or its absence after the purge would prove nothing.
    ASSERT_FALSE(watched.expired());

    m_director->purgeDirector();
    // Popping the pool drops the autoreleased references, so that only a leftover holder could
    // keep the scene. The push puts a pool back for the code that runs afterwards.
    TDPoolManager::sharedPoolManager()->pop();
    TDPoolManager::sharedPoolManager()->push();
    EXPECT_TRUE(watched.expired()) << "the step it scheduled while the purge ended the fade holds it";
}

}  // namespace
}  // namespace tide
