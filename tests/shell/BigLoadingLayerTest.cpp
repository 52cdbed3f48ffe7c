/*
 * Tests the full-window loading screen: its progress display, its hint line, how long its pictures
 * stay in memory, and its hold on touches. Progress is checked on the nodes and again in the
 * rendered pixels. The picture tests follow the texture cache through removing the layer, draining
 * the pool and sweeping unused textures, in that order, because a texture survives the sweep only
 * while something still holds it. That hold is shared by all loading screens, so building the next
 * one changes it.
 */
#include "shell/kit/BigLoadingLayer.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/TDTouchDispatcher.h"
#include "engine/core/TDTouchHandler.h"
#include "engine/render/TDTextureCache.h"
#include "shell/kit/DemoScreens.h"
#include "shell/kit/SceneFlowScreens.h"
#include "tests/shell/OverlayTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"

namespace {

using tide::test::HeadlessGL;

class BigLoadingLayerTest : public tide::test::ScreenTest {
protected:
    BigLoadingLayer* open(const BigLoadingLayer::Args& args = BigLoadingLayer::Args())
    {
        // The arguments travel as JSON, as they do for any screen loaded this way. A failed load
        // gives null and adds nothing to the scene, so callers assert on the result.
        BigLoadingLayer* layer = loadScreen<BigLoadingLayer>(scene, argsToJson(args));
        if (layer != nullptr) {
            scene->addChild(layer);  // its own z-order
        }
        return layer;
    }
    // The leftmost column of the boat's hull colour on the row through the hull.
    static int hullLeftEdge()
    {
        for (int x = 0; x < HeadlessGL::kWidth; ++x) {
            const HeadlessGL::Pixel pixel = HeadlessGL::readPixel(x, 150);
            // The colour must match exactly, so blended pixels at the rim are passed over. If the
            // hull is not on this row the result is -1, which the caller rules out before
            // measuring from it.
            if (pixel.r == 150 && pixel.g == 80 && pixel.b == 30) {
                return x;
            }
        }
        return -1;
    }
};

TEST_F(BigLoadingLayerTest, TheProgressSailsTheBoatAndCountsWholePercents)
{
    BigLoadingLayer* layer = open();
    ASSERT_NE(nullptr, layer);
    hidePictures(layer);
    EXPECT_EQ(BigLoadingLayer::kZOrder, layer->getZOrder());
    const float start = layer->getBoatStartX();
    EXPECT_FLOAT_EQ(350, start);
    frame();
    const int startEdge = hullLeftEdge();
    ASSERT_GE(startEdge, 0);

    struct Case {
        float ratio;
        const char* text;
        float boatX;
    };
    // The boat stands at its start plus the ratio times 260, so 0.5 gives 130 and 1.2 gives 312:
    // the ratio is not capped at 1. The percentage is cut, not rounded, which makes 0.999 read
    // "99%". The last case goes back to 0 to show that progress may also fall.
    const Case cases[] = {
        {0.5f, "50%", start + 130},
        {0.999f, "99%", start + 0.999f * 260},
        {1.2f, "120%", start + 312},
        {0.0f, "0%", start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        layer->setProgress(c.ratio);
        EXPECT_EQ(std::string(c.text), layer->getPercentageLabel()->getString());
        EXPECT_FLOAT_EQ(c.boatX, layer->getBoat()->getPosition().x);
        frame();
        // The drawn hull must move as far as the node did, give or take one pixel, so a boat whose
        // position changed without being redrawn there would fail.
        EXPECT_NEAR(startEdge + (c.boatX - start), hullLeftEdge(), 1);
    }
}

TEST_F(BigLoadingLayerTest, AHintShowsTheHiddenHintLine)
{
    BigLoadingLayer* layer = open();
    ASSERT_NE(nullptr, layer);
    EXPECT_FALSE(layer->getHintLabel()->isVisible());
    layer->setTipText("Repair before you sail.");
    EXPECT_TRUE(layer->getHintLabel()->isVisible());
    EXPECT_EQ(std::string("Repair before you sail."), layer->getHintLabel()->getString());
    // Setting the same text a second time must leave the line as it is.
    layer->setTipText("Repair before you sail.");
    EXPECT_EQ(std::string("Repair before you sail."), layer->getHintLabel()->getString());
}

TEST_F(BigLoadingLayerTest, ItsPicturesOutliveItUntilTheHoldRunsOutOrTheNextOneIsBuilt)
{
    tide::TDTextureCache* cache = tide::TDTextureCache::sharedTextureCache();
    BigLoadingLayer* layer = open();
    ASSERT_NE(nullptr, layer);
    frame();
    const unsigned int shown = cache->count();
    ASSERT_GT(shown, 0u);
    layer->removeFromParentAndCleanup(true);
    // The layer may still be kept by the autorelease pool after its removal; draining lets it go,
    // so the sweep that follows sees only what the hold keeps.
    drainPool();
    cache->removeUnusedTextures();
    // The background and the boat stay decoded for the next loading screen.
    EXPECT_EQ(2u, BigLoadingLayer::heldPictureCount());
    EXPECT_EQ(shown, cache->count());

    // The next one finds them and holds them itself.
    layer = open();
    ASSERT_NE(nullptr, layer);
    // The new layer uses the pictures itself, so the hold is given up as soon as it is built, and
    // the unchanged texture count shows that nothing was dropped in between.
    EXPECT_EQ(0u, BigLoadingLayer::heldPictureCount());
    EXPECT_EQ(shown, cache->count());

    // Without a next one they go once the hold has run out.
    layer->removeFromParentAndCleanup(true);
    drainPool();
    // This stops half a second short of the limit, and the further second below ends half a second
    // past it, so the hold is seen on both sides of its end.
    seconds(BigLoadingLayer::kPictureHoldSeconds - 0.5f);
    EXPECT_EQ(2u, BigLoadingLayer::heldPictureCount());
    seconds(1.0f);
    EXPECT_EQ(0u, BigLoadingLayer::heldPictureCount());
    // Ending the hold does not take the textures out of the cache; they leave with the next sweep.
    cache->removeUnusedTextures();
    EXPECT_LT(cache->count(), shown);
}

TEST_F(BigLoadingLayerTest, TheTransitionScenesScreenLetsItsPicturesGoWithIt)
{
    // The transition scene's screen, as the shell's door loads it for the scene flow.
    ShellGameScreens screens;
    auto* loaded = dynamic_cast<BigLoadingLayer*>(screens.loadLoadingScreen(scene));
    ASSERT_NE(nullptr, loaded);
    EXPECT_TRUE(loaded->args().forArrival);

    tide::TDTextureCache* cache = tide::TDTextureCache::sharedTextureCache();
    // The flag is forArrival. With it set, no picture is held after the layer is gone, where the
    // default arguments leave two.
    BigLoadingLayer* layer = open(BigLoadingLayer::Args{true});
    ASSERT_NE(nullptr, layer);
    frame();
    const unsigned int shown = cache->count();
    layer->removeFromParentAndCleanup(true);
    drainPool();
    EXPECT_EQ(0u, BigLoadingLayer::heldPictureCount());
    cache->removeUnusedTextures();
    EXPECT_LT(cache->count(), shown);
}

TEST_F(BigLoadingLayerTest, ScreensBelowGetNoTouchWhileItIsUp)
{
    DemoPopupLayer* popup = openScreen<DemoPopupLayer>(scene);
    ASSERT_NE(nullptr, popup);
    // The weak reference tells whether the pop-up still exists without touching it, so it is asked
    // before the pointer is used.
    tide::TDWeakRef alive(popup);
    BigLoadingLayer* layer = open();
    ASSERT_NE(nullptr, layer);
    auto* handler = dynamic_cast<tide::TDTargetedTouchHandler*>(director->getTouchDispatcher()->findHandler(layer));
    ASSERT_NE(nullptr, handler);
    EXPECT_EQ(-640, handler->getPriority());
    // A tap would close the pop-up; the loading screen takes it first.
    tap(100, 100);
    frame();
    drainPool();
    EXPECT_FALSE(alive.expired());
    EXPECT_EQ(scene, popup->getParent());

    layer->removeFromParentAndCleanup(true);
    // The same tap now closes the pop-up, which proves that it was the loading screen that kept
    // the first one away.
    tap(100, 100);
    EXPECT_EQ(nullptr, popup->getParent());
}

}  // namespace
