/*
 * Drives the director frame by frame under a clock the tests control, and checks scene switching,
 * timing, pausing, drawing, statistics and shutdown. A test sets a scene, moves the clock and runs
 * the main loop once; scenes record their life-cycle calls in a global event list, and drawing
 * tests read pixels back from a headless GL surface. Scene changes are requested first and take
 * effect in a later main loop pass, so expectations follow a frame. Shutdown works the same way,
 * and the director pointer is not to be used after the pass that carries it out.
 */
#include "engine/core/TDDirector.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/TDTime.h"
#include "engine/core/TDActionInterval.h"
#include "engine/core/TDActionManager.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDConfiguration.h"
#include "engine/core/TDGLProgram.h"
#include "engine/core/TDGLStateCache.h"
#include "engine/core/TDKeypadDispatcher.h"
#include "engine/core/TDMatrix.h"
#include "engine/core/TDNotificationCenter.h"
#include "engine/core/TDScene.h"
#include "engine/core/TDScheduler.h"
#include "engine/core/TDShaderCache.h"
#include "engine/core/TDTexturePurge.h"
#include "engine/core/TDTouchDispatcher.h"
#include "engine/core/TDTypes.h"
#include "engine/platform/TDEGLView.h"
#include "engine/platform/linux/TDDirectorCaller.h"
#include "engine/render/TDGLDirectorHost.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LogCapture.h"

namespace tide {
namespace {

// Global because scenes also write to it from their destructors, when no test object is at hand;
// the fixture empties it before each test.
std::vector<std::string> g_events;

// A clock the test moves by hand.
struct ManualClock {
    // The large starting value leaves room to wind the clock back: the total stays positive, so
    // the remainder used for tv_usec cannot turn negative.
    long long micros = 1000000000LL * 1000000LL;
    void install()
    {
        // The source reads this object on each call, so a later advance takes effect without
        // installing it again.
        setClockSource([this] {
            struct timeval tv;
            tv.tv_sec = static_cast<time_t>(micros / 1000000);
            tv.tv_usec = static_cast<suseconds_t>(micros % 1000000);
            return tv;
        });
    }
    void advance(double seconds) { micros += static_cast<long long>(seconds * 1e6); }
};

// Each override logs before calling its base class, so a scene's own event comes ahead of whatever
// the base call triggers in its children.
class LoggingScene : public TDScene {
public:
    static LoggingScene* create(const std::string& name, bool transition = false)
    {
        LoggingScene* scene = new LoggingScene();
        scene->m_name = name;
        scene->m_transition = transition;
        scene->init();
        // Once the pool drains, a scene survives only through references taken by others such as
        // the director, which is what makes the destruction events meaningful.
        scene->autorelease();
        return scene;
    }
    ~LoggingScene() override { g_events.push_back(m_name + ".destroyed"); }
    void onEnter() override
    {
        g_events.push_back(m_name + ".enter");
        TDScene::onEnter();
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
    // Changes how the director treats the neighbouring scenes, yet this class forwards no calls to
    // them, so the log shows just what the director sends.
    bool isTransitionScene() const override { return m_transition; }
    // Keeps the step of each call, so a test can check both how often the timer fired and with
    // what time.
    void tick(float dt) { ticks.push_back(dt); }

    std::string m_name;
    bool m_transition = false;
    std::vector<float> ticks;
};

// Draws a solid rectangle of its content size with the position-colour program.
class ColourQuad : public TDNode {
public:
    static ColourQuad* create(float w, float h, tdColor4F colour)
    {
        ColourQuad* quad = new ColourQuad();
        quad->setContentSize(TDSize(w, h));
        quad->m_colour = colour;
        quad->setShaderProgram(TDShaderCache::sharedShaderCache()->getProgram(kShaderPositionColor));
        quad->autorelease();
        return quad;
    }
    void draw() override
    {
        const TDSize size = getContentSize();
        // The corners run lower left, lower right, upper left, upper right, the order in which a
        // four-vertex triangle strip fills the rectangle.
        const GLfloat vertices[] = {0, 0, size.width, 0, 0, size.height, size.width, size.height};
        GLfloat colours[16];
        for (int i = 0; i < 4; ++i) {
            colours[i * 4 + 0] = m_colour.r;
            colours[i * 4 + 1] = m_colour.g;
            colours[i * 4 + 2] = m_colour.b;
            colours[i * 4 + 3] = m_colour.a;
        }
        // OpenGL sets uniforms on the program in use, so the program is bound before its uniforms
        // are written.
        getShaderProgram()->use();
        getShaderProgram()->setBuiltinUniforms();
        enableGLVertexAttribs(kVertexAttribFlagPosition | kVertexAttribFlagColor);
        // The pointers refer to arrays on the stack, which works because glDrawArrays reads them
        // before it returns, and requires that no array buffer is bound; otherwise GL would take
        // them as buffer offsets.
        glVertexAttribPointer(kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, 0, vertices);
        glVertexAttribPointer(kVertexAttribColor, 4, GL_FLOAT, GL_FALSE, 0, colours);
        setGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        // Feeds the draw count shown in the statistics; a node that draws by itself has to add its
        // own calls.
        ++g_uNumberOfDraws;
    }

private:
    tdColor4F m_colour{};
};

class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_events.clear();
        // The clock goes in before the director is fetched, so a director created here takes its
        // first time reading from the manual clock.
        clock.install();
        director = TDDirector::sharedDirector();
    }

    TDDisplayLinkDirector* displayLink() { return static_cast<TDDisplayLinkDirector*>(director); }

    // Time moves before the pass, so the director sees the given seconds as the step of this very
    // frame.
    void frame(double seconds)
    {
        clock.advance(seconds);
        director->mainLoop();
    }

    void attachView()
    {
        TDEGLView* view = test::HeadlessGL::makeView();
        // A failed ASSERT returns from this helper alone; the calling test carries on.
        ASSERT_NE(view, nullptr);
        director->setOpenGLView(view);
    }

    ManualClock clock;
    TDDirector* director = nullptr;
};

TEST_F(DirectorTest, AfterInitTheDirectorRunsAtSixtyFramesInThreeDWithoutStatistics)
{
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(director->getProjection(), TDDirector::kProjection3D);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 1.0f);
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_NE(director->getAccelerometer(), nullptr);
    // "N4tide10TDDirectorE" upper-cased and hashed byte by byte.
    EXPECT_EQ(static_cast<unsigned int>(director->getClassTypeHash()), typeNameHash("N4tide10TDDirectorE"));
    // The hash starts at 0 and, for each upper-cased byte, multiplies and then xors. For "ab" the
    // first step gives 65, and the second gives 0x41006653 xor 0x42 = 0x41006611.
    EXPECT_EQ(typeNameHash("ab"), (0u * 16777619u ^ 'A') * 16777619u ^ 'B');
}

TEST_F(DirectorTest, AFrameWithoutAnySceneClearsPresentsAndDrainsThePool)
{
    attachView();
    // Needs the context that attaching the view makes current. The pixel then reads 0.2 * 255 =
    // 51, 0.4 * 255 = 102 and 0.6 * 255 = 153, give or take one for rounding.
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    TDObject* object = new TDObject();
    object->retain();
    // The count is 2 with one release pending in the pool; finding 1 after the frame proves that
    // the main loop drained it.
    object->autorelease();
    frame(0.1);
    EXPECT_EQ(object->retainCount(), 1u);
    object->release();
    const test::HeadlessGL::Pixel pixel = test::HeadlessGL::readPixel(10, 10);
    EXPECT_NEAR(pixel.r, 51, 1);
    EXPECT_NEAR(pixel.g, 102, 1);
    EXPECT_NEAR(pixel.b, 153, 1);
    EXPECT_EQ(director->getTotalFrames(), 1u);
}

TEST_F(DirectorTest, TheRunningSceneIsDrawnThroughTheProjectionAndReadBack)
{
    attachView();
    director->setProjection(TDDirector::kProjection2D);
    LoggingScene* scene = LoggingScene::create("scene");
    ColourQuad* quad = ColourQuad::create(100, 50, tdColor4F{1, 0, 0, 1});
    // The quad covers x from 200 to 300 and y from 100 to 150, so (250, 120) falls inside it and
    // (150, 120) to its left.
    quad->setPosition(TDPoint(200, 100));
    scene->addChild(quad);
    director->runWithScene(scene);
    frame(0.1);
    const auto inside = test::HeadlessGL::readPixel(250, 120);
    const auto outside = test::HeadlessGL::readPixel(150, 120);
    EXPECT_EQ(inside.r, 255);
    EXPECT_EQ(inside.g, 0);
    EXPECT_EQ(outside.r, 0);

    // The 3D projection shows the design area the same way in its z = 0 plane.
    director->setProjection(TDDirector::kProjection3D);
    frame(0.1);
    EXPECT_EQ(test::HeadlessGL::readPixel(250, 120).r, 255);
    EXPECT_EQ(test::HeadlessGL::readPixel(150, 120).r, 0);
}

TEST_F(DirectorTest, AnUndrawnFrameSwitchesScenesAndCountsButLeavesThePictureAsItWas)
{
    attachView();
    director->setProjection(TDDirector::kProjection2D);
    director->runWithScene(LoggingScene::create("first"));
    frame(0.1);
    LoggingScene* second = LoggingScene::create("second");
    ColourQuad* quad = ColourQuad::create(100, 50, tdColor4F{1, 0, 0, 1});
    quad->setPosition(TDPoint(200, 100));
    second->addChild(quad);
    director->replaceScene(second);

    // Skipping affects the picture and nothing else: the pending scene still becomes the running
    // one and the frame counter goes from 1 to 2. Red appears at the sample point once drawing is
    // back on.
    director->setDrawingSkipped(true);
    frame(0.1);
    EXPECT_EQ(director->getRunningScene(), second);
    EXPECT_EQ(director->getNextScene(), nullptr);
    EXPECT_EQ(director->getTotalFrames(), 2u);
    EXPECT_EQ(test::HeadlessGL::readPixel(250, 120).r, 0) << "nothing drawn";

    director->setDrawingSkipped(false);
    frame(0.1);
    EXPECT_EQ(test::HeadlessGL::readPixel(250, 120).r, 255);
}

TEST_F(DirectorTest, TheThreeDEyeSitsAtHeightOverOnePointOneFiveSixSix)
{
    attachView();
    director->setProjection(TDDirector::kProjection3D);
    Matrix4 modelView;
    matrixStackGet(kMatrixModeModelView, &modelView);
    // Element 14 of the column-major matrix is the z translation, minus the eye distance: 640 /
    // 1.1566 is about 553.35. The flip below follows from the same height, 640 - 40 = 600.
    EXPECT_NEAR(modelView.mat[14], -553.35f, 0.01f);
    // A view point maps to GL coordinates with y flipped (the eye distance is a rounded
    // constant, so points off the centre land within a pixel).
    const TDPoint gl = director->convertToGL(TDPoint(100, 40));
    EXPECT_NEAR(gl.x, 100, 1.0f);
    EXPECT_NEAR(gl.y, 600, 1.0f);
    const TDPoint centre = director->convertToGL(TDPoint(480, 320));
    EXPECT_NEAR(centre.x, 480, 0.1f);
    EXPECT_NEAR(centre.y, 320, 0.1f);
}

TEST_F(DirectorTest, ReplacingTwiceBeforeAFrameKeepsOnlyTheSecondScene)
{
    LoggingScene* first = LoggingScene::create("first");
    director->runWithScene(first);
    frame(0.1);
    // After the next call the pool alone holds "a". "first" lost its pool reference in the earlier
    // frame, so it dies as soon as the director swaps it out, before "b" enters.
    director->replaceScene(LoggingScene::create("a"));
    director->replaceScene(LoggingScene::create("b"));
    frame(0.1);
    // "a" never enters; it goes when the frame's pool lets go of it.
    EXPECT_EQ(g_events, (std::vector<std::string>{"first.enter", "first.exit", "first.cleanup", "first.destroyed",
                                                  "b.enter", "a.destroyed"}));
    // Replacing overwrites the top of the stack instead of pushing onto it.
    EXPECT_EQ(director->getSceneStack()->count(), 1u);
}

TEST_F(DirectorTest, ReplacingASceneWhenNoneRunsStartsIt)
{
    director->replaceScene(LoggingScene::create("only"));
    frame(0.1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"only.enter"}));
    // With no scene to replace, there is nothing to clean up, so the flag must stay false.
    EXPECT_FALSE(director->isSendCleanupToScene());
}

TEST_F(DirectorTest, ATransitionSceneManagesTheExitAndEntryOfTheScenesItShows)
{
    director->runWithScene(LoggingScene::create("old"));
    frame(0.1);
    // A transition scene is expected to take over the exit and entry calls of the scenes it shows,
    // so the director withholds them on both sides of it. Sending them as well would deliver each
    // call twice.
    director->replaceScene(LoggingScene::create("transition", true));
    frame(0.1);
    director->replaceScene(LoggingScene::create("target"));
    frame(0.1);
    // No exit for "old" from the director, and no entry for "target".
    EXPECT_EQ(g_events, (std::vector<std::string>{"old.enter", "old.destroyed", "transition.enter", "transition.exit",
                                                  "transition.cleanup", "transition.destroyed"}));
}

TEST_F(DirectorTest, TimeStepsFollowTheClockAndNeverGoNegative)
{
    LoggingScene* scene = LoggingScene::create("scene");
    scene->schedule(schedule_selector(LoggingScene::tick));
    director->runWithScene(scene);
    frame(0.05);  // enters; the timer starts its clock
    frame(0.05);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.05f);
    // The step is cut to 0 when the clock runs backwards, but the remembered time still moves
    // back. Otherwise the next frame would measure -2.75 seconds and be cut to 0 too, instead of
    // giving 0.25.
    clock.advance(-3.0);
    frame(0.0);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.0f);
    frame(0.25);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.25f);
}

TEST_F(DirectorTest, PausingStopsTheGameClockAndResumeMeasuresFromTheResume)
{
    LoggingScene* scene = LoggingScene::create("scene");
    scene->schedule(schedule_selector(LoggingScene::tick));
    director->runWithScene(scene);
    frame(0.1);  // enters
    frame(0.1);  // the timer starts its clock
    frame(0.1);
    ASSERT_EQ(scene->ticks.size(), 1u);

    director->pause();
    director->pause();  // a second pause must not save the paused interval as the one to restore
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.25);
    // The caller counts in sixtieths of a second, so the paused interval of 0.25 becomes 15.
    EXPECT_EQ(TDDirectorCaller::sharedDirectorCaller()->getInterval(), 15);
    const unsigned int framesBefore = director->getTotalFrames();
    frame(0.25);
    frame(0.25);
    EXPECT_EQ(director->getTotalFrames(), framesBefore + 2);  // still drawn
    EXPECT_EQ(scene->ticks.size(), 1u);                       // but nothing advanced

    // By the next frame 30.6 seconds have passed since the last tick: two paused frames, this gap
    // and 0.1. Resuming restarts the measurement, so the timer receives 0.1 and animations do not
    // jump.
    clock.advance(30.0);
    director->resume();
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    frame(0.1);
    ASSERT_EQ(scene->ticks.size(), 2u);
    EXPECT_NEAR(scene->ticks[1], 0.1f, 1e-4f);
}

int g_texturePurges = 0;

TEST_F(DirectorTest, AMemoryWarningDropsUnusedTexturesOnlyOnceAViewExists)
{
    // The hook is shared by the whole process, so the previous one is kept and put back at the
    // end.
    const TDRemoveUnusedTexturesFunc previous = getRemoveUnusedTexturesHook();
    setRemoveUnusedTexturesHook([] { ++g_texturePurges; });
    g_texturePurges = 0;
    // Without a view there is no GL context to delete textures in, so the hook must not run yet.
    director->purgeCachedData();
    EXPECT_EQ(g_texturePurges, 0);
    attachView();
    director->purgeCachedData();
    EXPECT_EQ(g_texturePurges, 1);
    setRemoveUnusedTexturesHook(previous);
}

TEST_F(DirectorTest, EndPurgesAtTheNextPassWithoutDrawingEvenWithoutAView)
{
    director->runWithScene(LoggingScene::create("scene"));
    frame(0.1);
    // Ending only leaves a request; the purge happens inside the next main loop pass, which lets
    // the current frame finish with its objects intact.
    director->end();
    frame(0.1);
    // Peeking reports the absence of a director, where asking for the shared one could create it
    // anew.
    EXPECT_EQ(TDDirector::peekSharedDirector(), nullptr);
    EXPECT_EQ(g_events, (std::vector<std::string>{"scene.enter", "scene.exit", "scene.cleanup", "scene.destroyed"}));
}

TEST_F(DirectorTest, AStoppedAnimationDrawsNothingAndTheFrameClockDrivesTheMainLoop)
{
    director->runWithScene(LoggingScene::create("scene"));
    TDDirectorCaller* caller = TDDirectorCaller::sharedDirectorCaller();
    EXPECT_EQ(caller->getInterval(), 1);
    EXPECT_TRUE(caller->tick(10.0));
    // One interval is about 0.0167 seconds, so 0.01 after the last run is too early and the loop
    // is not called; 1/60 after it is on time. That makes two frames in total.
    EXPECT_FALSE(caller->tick(10.01));
    EXPECT_TRUE(caller->tick(10.0 + 1.0 / 60));
    EXPECT_EQ(director->getTotalFrames(), 2u);

    director->setAnimationInterval(1.0 / 30);
    EXPECT_EQ(caller->getInterval(), 2);
    displayLink()->stopAnimation();
    // Calling the main loop directly while animation is stopped must do nothing, so the total
    // stays at 2.
    frame(0.1);
    EXPECT_EQ(director->getTotalFrames(), 2u);
}

TEST_F(DirectorTest, StatisticsUpdateEveryHalfSecondAndTheirTextNeverOverflows)
{
    // Static storage lets the hooks reach the map without a capture, and since the map is never
    // deleted it stays valid for labels that outlive this test.
    static std::map<TDNode*, std::string>* texts = new std::map<TDNode*, std::string>();
    texts->clear();
    TDStatsLabelHooks hooks;
    hooks.create = [](const char* text, const char* /*font*/, float size) -> TDNode* {
        TDNode* label = TDNode::create();
        label->setContentSize(TDSize(size, size));
        (*texts)[label] = text;
        return label;
    };
    hooks.setString = [](TDNode* label, const char* text) { (*texts)[label] = text; };
    // Installed before the view and the animation start, so that the labels are made through these
    // hooks.
    TDDirector::setStatsLabelHooks(hooks);
    attachView();
    displayLink()->startAnimation();
    ASSERT_NE(director->getFPSLabel(), nullptr);
    EXPECT_FLOAT_EQ(director->getFPSLabel()->getContentSize().width, 48);  // 640 / 320 x 24
    // With labels 48 wide and high, this is half a label across and one and a half labels up.
    EXPECT_TRUE(director->getSPFLabel()->getPosition().equals(TDPoint(24, 72)));
    director->setDisplayStats(true);

    for (int i = 0; i < 12; ++i) {
        frame(0.04);
    }
    // Twelve frames add up to 0.48 seconds, short of the half second, so the initial text remains.
    // The thirteenth brings 0.52, and 13 / 0.52 gives 25.0.
    EXPECT_EQ((*texts)[director->getFPSLabel()], "00.0");
    frame(0.04);
    EXPECT_EQ((*texts)[director->getFPSLabel()], "25.0");
    EXPECT_EQ(g_uNumberOfDraws, 0u);

    // A stall and a huge draw count are cut to the buffer, not written past it.
    g_uNumberOfDraws = 4000000000u;
    clock.advance(123456.0);
    frame(0.0);
    // The value has ten digits and the text keeps nine, because the last place in the buffer is
    // needed for the terminating zero.
    EXPECT_EQ((*texts)[director->getDrawsLabel()], "400000000");
    EXPECT_LE((*texts)[director->getSPFLabel()].size(), static_cast<size_t>(kStatsBufferSize - 1));
}

TEST_F(DirectorTest, ConfigurationReadsTheGLLimits)
{
    // Asking for the surface first provides the GL context that the limit queries depend on.
    ASSERT_NE(test::HeadlessGL::surface(), nullptr);
    TDConfiguration* configuration = TDConfiguration::sharedConfiguration();
    EXPECT_GE(configuration->getMaxTextureSize(), 2048);
    EXPECT_GE(configuration->getMaxTextureUnits(), 8);
    EXPECT_TRUE(configuration->supportsNPOT());
    EXPECT_FALSE(configuration->supportsPVRTC());
    EXPECT_FALSE(configuration->checkForGLExtension(nullptr));
    // The queries, including the one with a null name, must leave no pending GL error that a later
    // check would pick up.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DirectorTest, TheDirectorOwnsTheActionManagerAndTheInputDispatchersAndHandsTheViewItsTouches)
{
    ASSERT_NE(director->getActionManager(), nullptr);
    ASSERT_NE(director->getKeypadDispatcher(), nullptr);
    TDTouchDispatcher* touches = director->getTouchDispatcher();
    ASSERT_NE(touches, nullptr);
    TDNode* node = TDNode::create();
    EXPECT_EQ(node->getActionManager(), director->getActionManager());

    // Switched off first, so finding it on afterwards shows that setting the view enables touch
    // dispatch.
    touches->setDispatchEvents(false);
    TDEGLView* view = test::HeadlessGL::makeView();
    ASSERT_NE(view, nullptr);
    director->setOpenGLView(view);
    EXPECT_EQ(view->getTouchDelegate(), static_cast<EGLTouchDelegate*>(touches));
    EXPECT_TRUE(touches->isDispatchEvents());

    // Setting the keypad dispatcher that is already held keeps it alive.
    TDKeypadDispatcher* keypad = director->getKeypadDispatcher();
    // A setter that released the old dispatcher before retaining the new one could destroy it
    // here, since both are the same object.
    const unsigned int count = keypad->retainCount();
    director->setKeypadDispatcher(keypad);
    EXPECT_EQ(keypad->retainCount(), count);
}

TEST_F(DirectorTest, WithoutAHostAViewIsRefusedWithALogLineAndFramesStillRun)
{
    struct HostBack {
        // A destructor restores the host even when a failed ASSERT leaves the test early; the host
        // is shared state, and later tests need it to attach views.
        ~HostBack() { TDGLDirectorHost::install(); }
    } hostBack;
    TDDirector::setHost(nullptr);
    // The director refuses this view and takes no ownership, so the test has to free it.
    std::unique_ptr<TDEGLView> view(test::HeadlessGL::makeView());
    ASSERT_NE(view, nullptr);
    {
        test::LogCapture log;
        director->setOpenGLView(view.get());
        EXPECT_TRUE(log.contains("no director host is installed")) << log.text();
    }
    EXPECT_EQ(director->getOpenGLView(), nullptr);
    TDScene* scene = TDScene::create();
    director->runWithScene(scene);
    frame(1.0 / 60);
    EXPECT_EQ(director->getRunningScene(), scene);
}

TEST_F(DirectorTest, ThePurgeLetsGoOfTouchReceiversNodesHeldByTheirActionsAndTheSharedServices)
{
    class Receiver : public TDObject, public TDTouchDelegate {};
    class Mortal : public TDNode {
    public:
        // Reports its destruction through a flag outside the object, which can still be read once
        // the node is gone.
        explicit Mortal(bool* destroyed) : m_destroyed(destroyed) {}
        ~Mortal() override { *m_destroyed = true; }

    private:
        bool* m_destroyed;
    };
    Receiver* receiver = new Receiver();
    director->getTouchDispatcher()->addTargetedDelegate(receiver, 0, true);
    EXPECT_EQ(receiver->retainCount(), 2u);

    // A node off the tree with a running action is held by the manager only.
    bool destroyed = false;
    Mortal* mortal = new Mortal(&destroyed);
    mortal->runAction(TDMoveBy::create(1.0f, TDPoint(1, 1)));
    // The node belongs to no scene, so scene cleanup cannot reach it; it dies only if the purge
    // makes the action manager drop its targets.
    mortal->release();

    TDNotificationCenter::sharedNotificationCenter()->addObserver(receiver, nullptr, "ping", nullptr);
    director->runWithScene(LoggingScene::create("scene"));
    frame(0.1);
    director->end();
    frame(0.1);

    // Back to the test's own reference: the dispatcher has released its hold, and the final
    // release below frees the receiver.
    EXPECT_EQ(receiver->retainCount(), 1u);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(TDNotificationCenter::sharedNotificationCenter()->observerCount(), 0u);
    EXPECT_EQ(g_events, (std::vector<std::string>{"scene.enter", "scene.exit", "scene.cleanup", "scene.destroyed"}));
    receiver->release();
}

}  // namespace
}  // namespace tide
