#include "shell/kit/SmallLoadingLayer.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/core/TDTouchDispatcher.h"
#include "engine/core/TDTouchHandler.h"
#include "engine/layouts/HGListGuideDoor.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSprite.h"
#include "shell/kit/RisingTextLayer.h"
#include "tests/shell/OverlayTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/ContentTexts.h"

namespace {

using tide::test::HeadlessGL;

bool g_guideShown = false;

class SmallLoadingLayerTest : public tide::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        g_guideShown = false;
        // The lambda captures nothing and reads the global, so a test can flip the flag after
        // set-up. The global outlives each test, which is why it is reset first.
        setNewbieGuideShownQuery([] { return g_guideShown; });
        installDoor<RunningSceneDoor>(&scenes);
        tide::test::loadStartupTexts();
        // A white backdrop lets one red reading tell how strong the dimming is.
        scene->addChild(tide::TDLayerColor::create(tide::tdColor4B{255, 255, 255, 255}));
    }

    overlay_test::SceneStandIn scenes;
};

TEST_F(SmallLoadingLayerTest, ShownOnceOnTheRunningSceneAndHiddenForGood)
{
    SmallLoadingLayer* shown = SmallLoadingLayer::show();
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(shown, SmallLoadingLayer::show());
    EXPECT_EQ(shown, scene->getChildByTag(SmallLoadingLayer::kTag));
    EXPECT_EQ(SmallLoadingLayer::kZOrder, shown->getZOrder());
    EXPECT_EQ(1u, [&] {
        unsigned count = 0;
        for (tide::TDObject* child : *scene->getChildren()) {
            count += dynamic_cast<SmallLoadingLayer*>(child) != nullptr ? 1 : 0;
        }
        return count;
    }());
    auto* handler = dynamic_cast<tide::TDTargetedTouchHandler*>(director->getTouchDispatcher()->findHandler(shown));
    ASSERT_NE(nullptr, handler);
    EXPECT_EQ(INT_MIN, handler->getPriority());
    EXPECT_TRUE(handler->isSwallowsTouches());

    SmallLoadingLayer::hide();
    // Drained before the checks, so that nothing held only by the pool is still counted as there.
    drainPool();
    EXPECT_EQ(nullptr, SmallLoadingLayer::existingLayer());
    EXPECT_EQ(nullptr, scene->getChildByTag(SmallLoadingLayer::kTag));
    SmallLoadingLayer::hide();  // hiding again is harmless
}

TEST_F(SmallLoadingLayerTest, ItDimsTheScreenAndSaysItIsLoading)
{
    SmallLoadingLayer* layer = SmallLoadingLayer::show();
    ASSERT_NE(nullptr, layer);
    ASSERT_NE(nullptr, layer->getDimming());
    ASSERT_NE(nullptr, layer->getLabel());
    EXPECT_EQ(150, layer->getDimming()->getOpacity());
    EXPECT_EQ(std::string("loading..."), layer->getLabel()->getString());
    EXPECT_TRUE(layer->getLabel()->isVisible());
    EXPECT_FLOAT_EQ(480, layer->getLabel()->getPosition().x);
    frame();
    // White dimmed by black at 150 of 255.
    EXPECT_NEAR(105, HeadlessGL::readPixel(50, 50).r, 2);
}

TEST_F(SmallLoadingLayerTest, DuringASceneSwitchOrTheGuideItShowsLess)
{
    scenes.transition = true;
    SmallLoadingLayer* layer = SmallLoadingLayer::show();
    ASSERT_NE(nullptr, layer);
    EXPECT_EQ(0, layer->getDimming()->getOpacity());
    EXPECT_FALSE(layer->getLabel()->isVisible());
    frame();
    // With opacity 0 the white backdrop comes through at its full 255.
    EXPECT_EQ(255, HeadlessGL::readPixel(50, 50).r);
    SmallLoadingLayer::hide();
    drainPool();

    scenes.transition = false;
    g_guideShown = true;
    layer = SmallLoadingLayer::show();
    ASSERT_NE(nullptr, layer);
    EXPECT_EQ(0, layer->getDimming()->getOpacity());
    EXPECT_TRUE(layer->getLabel()->isVisible());
    const tide::TDSize size = layer->getLabel()->getContentSize();
    // The expected place comes from the label's own size, unlike the fixed x of 480 in the
    // ordinary case.
    EXPECT_FLOAT_EQ(size.width / 2, layer->getLabel()->getPosition().x);
    EXPECT_FLOAT_EQ(size.height / 2, layer->getLabel()->getPosition().y);
}

TEST_F(SmallLoadingLayerTest, ALongWaitSaysTheConnectionTimedOutEveryTenSeconds)
{
    SmallLoadingLayer::show();
    int tips = 0;
    tide::TDNode* lastTip = nullptr;
    // 25 s in 1/10 s steps; a tip is a new container on the tip layer.
    for (int i = 0; i < 250; ++i) {
        frame(0.1f);
        RisingTextLayer* layer = RisingTextLayer::existingLayer();
        tide::TDNode* tip = layer != nullptr ? layer->getTipContainer() : nullptr;
        // Counted only on the frame where a new container is first seen, still at scale 0 before
        // it grows. Tips due at 10 s and 20 s give 2; the next would fall at 30 s, past the loop.
        if (tip != nullptr && tip != lastTip && tip->getScale() == 0) {
            ++tips;
        }
        lastTip = tip;
    }
    EXPECT_EQ(2, tips);
    // The indicator stays until hidden.
    EXPECT_NE(nullptr, SmallLoadingLayer::existingLayer());
}

}  // namespace
