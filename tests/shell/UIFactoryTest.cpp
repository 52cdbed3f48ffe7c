/*
 * Checks the colour sprites and labels made by the shared factory, and the cached visible centre,
 * on a headless screen. Sizes, positions and colours are read from the returned objects, while
 * blending is judged from pixels read back after a drawn frame. The fixture adds nothing of its
 * own to the screen test it extends, which supplies the director, the scene and the frame call.
 */
#include "shell/kit/UIFactory.h"

#include <gtest/gtest.h>

#include "engine/core/TDLayer.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSprite.h"
#include "tests/shell/ScreenTestSupport.h"

namespace {

using tide::test::HeadlessGL;

class UIFactoryTest : public tide::test::ScreenTest {};

TEST_F(UIFactoryTest, TheVisibleCentreIsTheDesignCentreAndIsReadOnce)
{
    const tide::TDPoint centre = getVisibleCenter();
    EXPECT_FLOAT_EQ(480, centre.x);
    EXPECT_FLOAT_EQ(320, centre.y);
    // The cache keeps the first reading, even when the view changes later.
    director->getOpenGLView()->setDesignResolutionSize(480, 320, tide::ResolutionShowAll);
    EXPECT_FLOAT_EQ(480, getVisibleCenter().x);
    // Halving the design size moves the centre from 480 to 240, but that shows only once the cache
    // is emptied.
    resetVisibleAreaCache();
    EXPECT_FLOAT_EQ(240, getVisibleCenter().x);
}

TEST_F(UIFactoryTest, AColourSpriteFillsItsWholeSizeAtTheDesignCentre)
{
    tide::TDSprite* dim = UIFactory::sharedUIFactory()->createColorSprite(tide::TDSize(960, 640), 0, 0, 0, 150);
    tide::TDSprite* patch = UIFactory::sharedUIFactory()->createColorSprite(tide::TDSize(100, 50), 200, 40, 10, 255);
    tide::TDSprite* clear = UIFactory::sharedUIFactory()->createColorSprite(tide::TDSize(300, 200), 255, 255, 255, 0);
    ASSERT_NE(nullptr, dim);
    ASSERT_NE(nullptr, patch);
    ASSERT_NE(nullptr, clear);
    EXPECT_FLOAT_EQ(480, patch->getPosition().x);
    EXPECT_FLOAT_EQ(320, patch->getPosition().y);
    EXPECT_FLOAT_EQ(300, clear->getContentSize().width);
    EXPECT_FLOAT_EQ(200, clear->getContentSize().height);
    EXPECT_EQ(0, clear->getOpacity());

    tide::TDLayerColor* ground = tide::TDLayerColor::create(tide::tdColor4B{255, 255, 255, 255});
    scene->addChild(ground);
    scene->addChild(clear);
    scene->addChild(dim);
    // Added last so that it is drawn over the dimming; beneath it, the red of 200 would read about
    // 82.
    scene->addChild(patch);
    frame();

    // The patch fills its 100 x 50 around the centre and nothing beyond; the dimming darkens
    // white to about 105 everywhere else; the clear sprite adds nothing.
    const HeadlessGL::Pixel inside = HeadlessGL::readPixel(480 - 49, 320 + 24);
    EXPECT_EQ(200, inside.r);
    EXPECT_EQ(40, inside.g);
    // The patch spans x 430 to 530, so 431 above is just inside its edge and 428 just outside.
    const HeadlessGL::Pixel outside = HeadlessGL::readPixel(480 - 52, 320);
    // Black at opacity 150 leaves 255 - 150 = 105 of the white; the tolerance of 2 absorbs
    // rounding in the blend.
    EXPECT_NEAR(105, outside.r, 2);
    EXPECT_NEAR(105, outside.b, 2);
}

TEST_F(UIFactoryTest, ALabelTakesItsColourFromTheLowBytesAndItsParent)
{
    tide::TDLabelTTF* white =
        UIFactory::sharedUIFactory()->createLabel("loading...", tide::TDPoint(480, 320), scene, 1, 1, -1);
    tide::TDLabelTTF* orange =
        UIFactory::sharedUIFactory()->createLabel("sail", tide::TDPoint(10, 20), nullptr, 0, 0, 0x0080ff);
    ASSERT_NE(nullptr, white);
    ASSERT_NE(nullptr, orange);
    EXPECT_EQ(scene, white->getParent());
    EXPECT_EQ(nullptr, orange->getParent());
    EXPECT_EQ((tide::tdColor3B{255, 255, 255}), white->getColor());
    // Red sits in the lowest byte: 0x0080ff splits into 0xff = 255 red, 0x80 = 128 green and 0
    // blue. The -1 above has every bit set, hence white.
    EXPECT_EQ((tide::tdColor3B{255, 128, 0}), orange->getColor());
    EXPECT_FLOAT_EQ(30, orange->getFontSize());
    EXPECT_FLOAT_EQ(10, orange->getPosition().x);
    EXPECT_EQ(1, white->getHorizontalAlignment());
}

}  // namespace
