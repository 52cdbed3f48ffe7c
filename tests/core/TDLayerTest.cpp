/*
 * Checks how layers tie themselves to the input dispatchers, to the texture purge and to the
 * screen. Touch, keypad and accelerometer settings are stored at any time but take effect between
 * onEnter and onExit, so most cases set a layer up, enter it, look at the shared dispatchers and
 * leave again. The colour and gradient cases first read the corner colours computed on the CPU and
 * then draw through the director and read pixels back. Tests that enter a layer also take it out,
 * which removes it from the shared dispatchers.
 */
#include "engine/core/TDLayer.h"

#include <gtest/gtest.h>

#include "engine/core/TDArray.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDGLStateCache.h"
#include "engine/core/TDScene.h"
#include "engine/core/TDSet.h"
#include "engine/core/TDTexturePurge.h"
#include "engine/core/TDTouchDispatcher.h"
#include "engine/core/TDTouchHandler.h"
#include "engine/core/linux/AccelerometerDispatcher.h"
#include "engine/platform/TDEGLView.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/PooledTest.h"

namespace tide {
namespace {

class LayerTest : public test::PooledTest {
protected:
    void SetUp() override
    {
        test::PooledTest::SetUp();
        // Colour layers take their GL program at creation.
        ASSERT_NE(test::HeadlessGL::surface(), nullptr);
        director = TDDirector::sharedDirector();
        dispatcher = director->getTouchDispatcher();
    }

    // The cast is unchecked: pass an array of touch handlers and an index below its count.
    TDTouchHandler* handlerAt(TDArray* handlers, unsigned int index)
    {
        return static_cast<TDTouchHandler*>(handlers->objectAtIndex(index));
    }

    TDDirector* director = nullptr;
    TDTouchDispatcher* dispatcher = nullptr;
};

TEST_F(LayerTest, ALayerTakesTheWindowSizeAndIsAnchoredAtItsCentre)
{
    // Layers and scenes read the window size when created, so it has to be set first.
    director->setWinSize(TDSize(480, 320));
    TDLayer* layer = TDLayer::create();
    EXPECT_TRUE(layer->getContentSize().equals(TDSize(480, 320)));
    EXPECT_TRUE(layer->getAnchorPoint().equals(TDPoint(0.5f, 0.5f)));
    // The centred anchor still serves as pivot, but the position places the lower left corner.
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_EQ(layer->getTouchMode(), kTouchModeAllAtOnce);
    // Screens that do not override it claim every touch.
    TDTouch touch;
    EXPECT_TRUE(layer->tdTouchBegan(&touch, nullptr));
    TDScene* scene = TDScene::create();
    EXPECT_TRUE(scene->getContentSize().equals(TDSize(480, 320)));
}

TEST_F(LayerTest, TouchRegistrationFollowsTheModeAndTheRunningState)
{
    struct Case {
        const char* name;
        TouchMode mode;
        bool targeted;
        int expectedPriority;
    };
    // Both cases ask for priority -128. The all-at-once registration comes out with 0, and just
    // the one-by-one registration carries the -128.
    for (const Case& c : {Case{"all at once ignores the priority", kTouchModeAllAtOnce, false, 0},
                          Case{"one by one uses it", kTouchModeOneByOne, true, -128}}) {
        SCOPED_TRACE(c.name);
        TDLayer* layer = TDLayer::create();
        layer->setTouchMode(c.mode);
        layer->setTouchPriority(-128);
        layer->setTouchEnabled(true);
        // Enabling touch on a layer that is not running stores the wish without registering
        // anything.
        EXPECT_EQ(dispatcher->findHandler(layer), nullptr) << "nothing before entering";

        layer->onEnter();
        // The mode picks the list: targeted handlers for one by one, standard handlers for all at
        // once.
        TDArray* handlers = c.targeted ? dispatcher->getTargetedHandlers() : dispatcher->getStandardHandlers();
        ASSERT_EQ(handlers->count(), 1u);
        // The delegate is one of several bases and may sit at another address than the layer, so
        // the comparison is made on the base pointer.
        EXPECT_EQ(handlerAt(handlers, 0)->getDelegate(), static_cast<TDTouchDelegate*>(layer));
        EXPECT_EQ(handlerAt(handlers, 0)->getPriority(), c.expectedPriority);
        // The downcast is valid for the targeted list alone.
        if (c.targeted) {
            EXPECT_TRUE(static_cast<TDTargetedTouchHandler*>(handlerAt(handlers, 0))->isSwallowsTouches());
        }

        layer->onExit();
        EXPECT_EQ(dispatcher->findHandler(layer), nullptr);
        EXPECT_EQ(handlers->count(), 0u);
    }
}

TEST_F(LayerTest, SwitchingTouchOnARunningLayerRegistersAtOnceAndANewPriorityReRegisters)
{
    // A second layer at priority 5 is registered first, so the tie further down can show where a
    // re-added handler goes.
    TDLayer* older = TDLayer::create();
    older->setTouchMode(kTouchModeOneByOne);
    older->setTouchPriority(5);
    older->setTouchEnabled(true);
    older->onEnter();

    TDLayer* layer = TDLayer::create();
    layer->setTouchMode(kTouchModeOneByOne);
    layer->onEnter();
    // The layer is already running, so registration happens in this call, with the priority 0 it
    // has had so far.
    layer->setTouchEnabled(true);
    ASSERT_NE(dispatcher->findHandler(layer), nullptr);
    EXPECT_EQ(dispatcher->findHandler(layer)->getPriority(), 0);

    // On a running layer the new priority is applied by removing the handler and adding it again.
    // The count therefore stays at 2, but the layer's place among its equals changes.
    layer->setTouchPriority(5);
    TDArray* handlers = dispatcher->getTargetedHandlers();
    ASSERT_EQ(handlers->count(), 2u);
    // Re-added last, so first among equal priorities.
    EXPECT_EQ(handlerAt(handlers, 0)->getDelegate(), static_cast<TDTouchDelegate*>(layer));
    EXPECT_EQ(handlerAt(handlers, 0)->getPriority(), 5);

    // Disabling unregisters at once, without waiting for onExit.
    layer->setTouchEnabled(false);
    EXPECT_EQ(dispatcher->findHandler(layer), nullptr);
    layer->onExit();
    older->onExit();
}

TEST_F(LayerTest, ChangingThePriorityFromInsideItsOwnTouchCallbackKeepsTheOldRegistration)
{
    // Changes its own priority while the dispatcher is in the middle of delivering a touch to it.
    class Retuning : public TDLayer {
    public:
        bool tdTouchBegan(TDTouch* /*touch*/, TDEvent* /*event*/) override
        {
            setTouchPriority(-7);
            return true;
        }
    };
    // Built by hand because the inherited create() would make a plain TDLayer. The steps are
    // construct, init, then hand the reference to the pool.
    Retuning* layer = new Retuning();
    layer->init();
    layer->autorelease();
    layer->setTouchMode(kTouchModeOneByOne);
    layer->setTouchEnabled(true);
    layer->onEnter();

    TDTouch* touch = new TDTouch();
    touch->autorelease();
    touch->setTouchInfo(0, 10, 10);
    TDSet* touches = new TDSet();
    touches->autorelease();
    touches->addObject(touch);
    dispatcher->touchesBegan(touches, nullptr);

    // The layer stores -7, but its handler keeps priority 0. Stored and registered priority can
    // thus differ after such a change; what matters here is that the single registration survives
    // the delivery.
    EXPECT_EQ(layer->getTouchPriority(), -7);
    TDArray* handlers = dispatcher->getTargetedHandlers();
    ASSERT_EQ(handlers->count(), 1u);
    EXPECT_EQ(handlerAt(handlers, 0)->getDelegate(), static_cast<TDTouchDelegate*>(layer));
    EXPECT_EQ(handlerAt(handlers, 0)->getPriority(), 0);
    // tdTouchBegan claimed the touch, so it is ended before the layer leaves.
    dispatcher->touchesEnded(touches, nullptr);
    layer->onExit();
}

TEST_F(LayerTest, AColourLayerTakesACascadedOpacityWithoutRefreshingItsCornersUntilAskedTo)
{
    TDLayerRGBA* parent = TDLayerRGBA::create();
    TDLayerColor* dim = TDLayerColor::create(tdc4(0, 0, 0, 200));
    parent->addChild(dim);
    parent->setCascadeOpacityEnabled(true);
    dim->setCascadeOpacityEnabled(true);
    // The displayed opacity is truncated from 100.39 to 100. The corner colours are a separate
    // copy that still holds 200/255, so code that needs the cascaded value in the vertices has to
    // call updateColor().
    parent->setOpacity(128);
    EXPECT_EQ(dim->getDisplayedOpacity(), 100);  // 200 x 128 / 255
    EXPECT_FLOAT_EQ(dim->getSquareColor(0).a, 200 / 255.0f);
    dim->updateColor();
    EXPECT_FLOAT_EQ(dim->getSquareColor(0).a, 100 / 255.0f);
}

TEST_F(LayerTest, KeypadAndAccelerometerFollowTheRunningState)
{
    TDKeypadDispatcher* keypad = director->getKeypadDispatcher();
    AccelerometerDispatcher* accelerometer = AccelerometerDispatcher::sharedAccelerometerDispatcher();
    TDLayer* layer = TDLayer::create();
    layer->setKeypadEnabled(true);
    layer->setAccelerometerEnabled(true);
    layer->setAccelerometerInterval(0.5);
    // Before entering, neither dispatcher knows the layer and the interval of 0.5 has not reached
    // the accelerometer.
    EXPECT_EQ(keypad->handlerCount(), 0u);
    EXPECT_EQ(accelerometer->getDelegate(), nullptr);
    EXPECT_FLOAT_EQ(accelerometer->getAccelerometerInterval(), 0.0f);

    layer->onEnter();
    EXPECT_EQ(keypad->handlerCount(), 1u);
    EXPECT_EQ(accelerometer->getDelegate(), static_cast<TDAccelerometerDelegate*>(layer));
    // On a running layer the interval is passed straight on.
    layer->setAccelerometerInterval(0.25);
    EXPECT_FLOAT_EQ(accelerometer->getAccelerometerInterval(), 0.25f);

    // Switching the keypad on a running layer removes and adds its handler without an exit in
    // between.
    layer->setKeypadEnabled(false);
    EXPECT_EQ(keypad->handlerCount(), 0u);
    layer->setKeypadEnabled(true);
    EXPECT_EQ(keypad->handlerCount(), 1u);

    layer->onExit();
    EXPECT_EQ(keypad->handlerCount(), 0u);
    // Leaving also clears the accelerometer delegate, which would otherwise keep pointing at a
    // layer that has left.
    EXPECT_EQ(accelerometer->getDelegate(), nullptr);
}

// Counts hook calls. It is a global because the hook is a plain function with no argument to carry
// state.
int g_purges = 0;
void countPurge()
{
    ++g_purges;
}

TEST_F(LayerTest, EveryLayerAndSceneLeavingTheTreeDropsUnusedTextures)
{
    // The hook is shared state, so the previous one is kept here and put back at the end of the
    // test.
    const TDRemoveUnusedTexturesFunc previous = getRemoveUnusedTexturesHook();
    setRemoveUnusedTexturesHook(countPurge);
    g_purges = 0;
    TDScene* scene = TDScene::create();
    TDLayer* screen = TDLayer::create();
    scene->addChild(screen);
    screen->addChild(TDLayerColor::create(tdc4(0, 0, 0, 128)));
    screen->addChild(TDNode::create());
    scene->onEnter();
    EXPECT_EQ(g_purges, 0);
    scene->onExit();
    // The scene, the screen and the colour layer add one each; the plain TDNode adds none.
    EXPECT_EQ(g_purges, 3);

    // A screen closing inside a running scene frees its textures at once.
    scene->onEnter();
    g_purges = 0;
    screen->removeFromParent();
    // The screen and its colour layer leave, while the scene stays running and does not count.
    EXPECT_EQ(g_purges, 2);
    scene->onExit();
    setRemoveUnusedTexturesHook(previous);
}

TEST_F(LayerTest, ColourLayersKeepTheirCornersInStepWithColourOpacityAndSize)
{
    director->setWinSize(TDSize(960, 640));
    TDLayerColor* dim = TDLayerColor::create(tdc4(0, 0, 0, 128));
    ASSERT_NE(dim, nullptr);
    EXPECT_TRUE(dim->getContentSize().equals(TDSize(960, 640)));
    EXPECT_EQ(dim->getOpacity(), 128);
    EXPECT_EQ(dim->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(dim->getBlendFunc().dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
    // Corner colours are floats from 0 to 1, so an opacity of 128 becomes 128/255.
    EXPECT_FLOAT_EQ(dim->getSquareColor(3).a, 128 / 255.0f);

    // The values divide by 255: 255 gives 1.0 and 51 gives 0.2. Both setters have to refresh all
    // four corners.
    dim->setColor(tdc3(255, 0, 51));
    dim->setOpacity(255);
    for (int corner = 0; corner < 4; ++corner) {
        EXPECT_FLOAT_EQ(dim->getSquareColor(corner).r, 1.0f);
        EXPECT_FLOAT_EQ(dim->getSquareColor(corner).b, 0.2f);
        EXPECT_FLOAT_EQ(dim->getSquareColor(corner).a, 1.0f);
    }

    // A flat gradient shows its start colour at the displayed opacity everywhere.
    TDLayerGradient* flat = TDLayerGradient::create();
    flat->setStartColor(tdc3(0, 255, 0));
    flat->setEndColor(tdc3(0, 0, 255));
    // A zero vector has no direction to spread the colours along, so the end colour does not show.
    // The opacity of 51 still applies and gives an alpha of 0.2.
    flat->setVector(TDPoint(0, 0));
    flat->setOpacity(51);
    for (int corner = 0; corner < 4; ++corner) {
        EXPECT_FLOAT_EQ(flat->getSquareColor(corner).g, 1.0f);
        EXPECT_FLOAT_EQ(flat->getSquareColor(corner).b, 0.0f);
        EXPECT_FLOAT_EQ(flat->getSquareColor(corner).a, 0.2f);
    }

    // A diagonal is stretched so that the far corners get the pure colours.
    flat->setVector(TDPoint(1, 1));
    EXPECT_NEAR(flat->getSquareColor(0).g, 1.0f, 1e-6f);  // (0, 0): the start
    EXPECT_NEAR(flat->getSquareColor(3).b, 1.0f, 1e-6f);  // (w, h): the end
    // Corner 1 lies halfway along the diagonal and gets an equal mix of both colours.
    EXPECT_NEAR(flat->getSquareColor(1).g, 0.5f, 1e-6f);
    // Along an axis, compression stretches it to reach the corners; without, it falls short.
    flat->setVector(TDPoint(1, 0));
    EXPECT_NEAR(flat->getSquareColor(0).g, 1.0f, 1e-6f);
    // Corner 1 is at the far end of the x axis, so here it takes the pure end colour.
    EXPECT_NEAR(flat->getSquareColor(1).b, 1.0f, 1e-6f);
    flat->setCompressedInterpolation(false);
    // Without compression the span stays that of the diagonal: (1.414 + 1) / 2.828 is about 0.854,
    // so the start corner already holds some 15 percent of the end colour.
    EXPECT_NEAR(flat->getSquareColor(0).g, (1.4142135f + 1) / 2.828427f, 1e-6f);
}

// Layers drawn on the headless surface through the director and read back.
class LayerPixelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        director = TDDirector::sharedDirector();
        TDEGLView* view = test::HeadlessGL::makeView();
        ASSERT_NE(view, nullptr);
        // The view and projection go in before the scene is made, because a scene takes its size
        // from the window at creation.
        director->setOpenGLView(view);
        director->setProjection(TDDirector::kProjection2D);
        scene = TDScene::create();
        director->runWithScene(scene);
    }
    void draw(float r, float g, float b)
    {
        // glClearColor just sets the colour for the next clear, so it has to come before the frame
        // is drawn.
        glClearColor(r, g, b, 1.0f);
        director->drawScene();
    }

    TDDirector* director = nullptr;
    TDScene* scene = nullptr;
};

TEST_F(LayerPixelTest, AColourLayerFillsItsRectangleAndBlendsByItsOpacity)
{
    TDLayerColor* red = TDLayerColor::create(tdc4(255, 0, 0, 255));
    red->setContentSize(TDSize(100, 50));
    // The position is the lower left corner, so red covers x 200 to 300 and y 100 to 150. The
    // sample at (250, 120) falls inside it and the one at (150, 120) on the white background.
    red->setPosition(TDPoint(200, 100));
    scene->addChild(red);
    TDLayerColor* dim = TDLayerColor::create(tdc4(0, 0, 0, 128));
    dim->setContentSize(TDSize(100, 50));
    dim->setPosition(TDPoint(500, 100));
    scene->addChild(dim);
    draw(1, 1, 1);

    const auto inside = test::HeadlessGL::readPixel(250, 120);
    EXPECT_EQ(inside.r, 255);
    EXPECT_EQ(inside.g, 0);
    const auto outside = test::HeadlessGL::readPixel(150, 120);
    EXPECT_EQ(outside.g, 255);
    // Black at 128/255 over white leaves 127.
    EXPECT_NEAR(test::HeadlessGL::readPixel(550, 120).g, 127, 1);
}

TEST_F(LayerPixelTest, AGradientRunsFromItsStartColourToItsEndAlongItsVector)
{
    TDLayerGradient* gradient = TDLayerGradient::create();
    gradient->setStartColor(tdc3(255, 0, 0));
    gradient->setEndColor(tdc3(0, 0, 255));
    scene->addChild(gradient);
    draw(0, 0, 0);
    // Along (0, -1): the start colour at the top, the end colour at the bottom.
    const auto top = test::HeadlessGL::readPixel(480, 636);
    // Row 3 is just inside the lower edge and row 636 just below the upper one, so a trace of the
    // other colour is expected there. That is why the limits are 5 and 250 and not 0 and 255.
    const auto bottom = test::HeadlessGL::readPixel(480, 3);
    const auto middle = test::HeadlessGL::readPixel(480, 320);
    EXPECT_GE(top.r, 250);
    EXPECT_LE(top.b, 5);
    EXPECT_LE(bottom.r, 5);
    EXPECT_GE(bottom.b, 250);
    // Halfway up, both channels are close to 255 / 2; the tolerance absorbs rounding.
    EXPECT_NEAR(middle.r, 128, 2);
    EXPECT_NEAR(middle.b, 128, 2);
}

}  // namespace
}  // namespace tide
