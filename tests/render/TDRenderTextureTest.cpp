/*
 * Checks drawing into a texture and getting the picture back as an image in memory, as a sprite on
 * stage or as a saved JPEG or PNG. A test calls begin(), visits nodes directly and calls end();
 * what was visited in between lands in the target instead of the window. The test pictures have a
 * different colour in each quarter, so a pixel near a corner shows whether the rows came out
 * upside down. Saved files are decoded again by test helpers before they are compared.
 */
#include "engine/render/TDRenderTexture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/TDDirector.h"
#include "engine/core/TDFileUtils.h"
#include "engine/core/TDScene.h"
#include "engine/platform/TDImage.h"
#include "engine/render/TDSprite.h"
#include "tests/platform/ImageFixtures.h"
#include "tests/render/LabelTestSupport.h"
#include "tests/render/SpriteTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"

namespace tide {
namespace {

// A sprite of the quadrant picture, its lower left corner at (x, y).
TDSprite* quadrants(int width, int height, float x = 0, float y = 0)
{
    TDSprite* sprite =
        TDSprite::createWithTexture(test::textureFromPixels(test::quadrantPicture(width, height), width, height));
    // Anchored at the lower left corner, since the position would otherwise place another point of
    // the sprite.
    sprite->setAnchorPoint(TDPoint(0, 0));
    sprite->setPosition(TDPoint(x, y));
    return sprite;
}

tdColor4B pixelOf(const TDImage* image, int x, int y)
{
    // Rows are packed without gaps at four bytes a pixel; in an image 64 wide, (63, 31) starts at
    // byte (31 x 64 + 63) x 4 = 8188. Neither coordinate is checked.
    const unsigned char* p = image->getData() + (static_cast<size_t>(y) * image->getWidth() + x) * 4;
    return tdColor4B{p[0], p[1], p[2], p[3]};
}

// A PNG read by libpng itself: RGBA pixels, first row first, and whether it had alpha.
struct DecodedPNG {
    int width = 0;
    int height = 0;
    // Starts as true, so a failed read cannot pass for a picture without alpha.
    bool alpha = true;
    std::vector<uint8_t> rgba;
};

DecodedPNG decodePNG(const std::string& bytes)
{
    DecodedPNG decoded;
    png_image image{};
    // libpng's simplified reader wants the structure zeroed and its version filled in before the
    // first call.
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        return decoded;
    }
    // Read before the next line replaces the file's own format with the one asked for.
    decoded.alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    decoded.rgba.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, decoded.rgba.data(), 0, nullptr) == 0) {
        decoded.rgba.clear();
        return decoded;
    }
    // Set last: a failed decode leaves both sizes at 0, which the size checks in the test catch.
    decoded.width = static_cast<int>(image.width);
    decoded.height = static_cast<int>(image.height);
    return decoded;
}

void expectNear(const uint8_t* rgb, const tdColor4B& colour, int tolerance)
{
    EXPECT_NEAR(rgb[0], colour.r, tolerance);
    EXPECT_NEAR(rgb[1], colour.g, tolerance);
    EXPECT_NEAR(rgb[2], colour.b, tolerance);
}

class TDRenderTextureTest : public test::SceneTest {
protected:
    std::string written(const char* name) { return TDFileUtils::sharedFileUtils()->getWritablePath() + name; }

    test::FileSandbox m_sandbox;
};

TEST_F(TDRenderTextureTest, WhatIsDrawnBetweenBeginAndEndIsReadBackUprightOrAsGLHoldsIt)
{
    TDRenderTexture* target = TDRenderTexture::create(64, 32);
    ASSERT_NE(target, nullptr);
    target->begin();
    quadrants(64, 32)->visit();
    target->end();

    // The new image belongs to the caller, hence the release below. With true its first row is the
    // top of the picture; with false it is the bottom row, as GL stores it.
    TDImage* upright = target->newTDImage(true);
    ASSERT_NE(upright, nullptr);
    EXPECT_EQ(upright->getWidth(), 64);
    EXPECT_EQ(upright->getHeight(), 32);
    EXPECT_EQ(pixelOf(upright, 0, 0), test::kTopLeft);
    EXPECT_EQ(pixelOf(upright, 63, 0), test::kTopRight);
    EXPECT_EQ(pixelOf(upright, 0, 31), test::kBottomLeft);
    EXPECT_EQ(pixelOf(upright, 63, 31), test::kBottomRight);
    upright->release();

    TDImage* asRead = target->newTDImage(false);
    EXPECT_EQ(pixelOf(asRead, 0, 0), test::kBottomLeft);
    EXPECT_EQ(pixelOf(asRead, 63, 31), test::kTopRight);
    asRead->release();
    // Reading back leaves the window's framebuffer and viewport in place.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TDRenderTextureTest, ASecondPassDrawsOverWhatTheFirstLeft)
{
    TDRenderTexture* target = TDRenderTexture::create(64, 32);
    target->begin();
    quadrants(32, 32)->visit();
    target->end();
    // A second begin() does not clear the target, so the left half from the first pass must
    // survive.
    target->begin();
    quadrants(32, 32, 32, 0)->visit();
    target->end();
    TDImage* image = target->newTDImage(true);
    EXPECT_EQ(pixelOf(image, 0, 0), test::kTopLeft);
    EXPECT_EQ(pixelOf(image, 31, 31), test::kBottomRight);
    EXPECT_EQ(pixelOf(image, 32, 0), test::kTopLeft);
    EXPECT_EQ(pixelOf(image, 63, 31), test::kBottomRight);
    image->release();
}

TEST_F(TDRenderTextureTest, OnStageItShowsItsPictureUpright)
{
    TDRenderTexture* target = TDRenderTexture::create(64, 32);
    target->begin();
    quadrants(64, 32)->visit();
    target->end();
    target->setPosition(TDPoint(480, 320));         // the picture covers 448..512 x 304..336
    target->addChild(quadrants(10, 10, 100, 100));  // not visited
    m_scene->addChild(target);
    drawFrame();
    // Two points inside the corners of the covered area; y counts upwards on screen, so 334 is
    // near the top.
    EXPECT_EQ(pixel(450, 334), test::kTopLeft);
    EXPECT_EQ(pixel(510, 306), test::kBottomRight);
    EXPECT_EQ(pixel(590, 425), (tdColor4B{0, 0, 0, 255}));
}

TEST_F(TDRenderTextureTest, AScreenshotIsSavedAsAJPEGOrAPNGWithoutAlphaInTheWritableFolder)
{
    // The game's flow: the running scene drawn into a window-sized target.
    m_scene->addChild(quadrants(960, 640));
    drawFrame();
    const TDSize window = m_director->getWinSize();
    TDRenderTexture* screenshot =
        TDRenderTexture::create(static_cast<int>(window.width), static_cast<int>(window.height));
    screenshot->begin();
    m_director->getRunningScene()->visit();
    screenshot->end();

    ASSERT_TRUE(screenshot->saveToFile("Farrowick.jpg"));
    int width = 0;
    int height = 0;
    const std::vector<uint8_t> rgb =
        test::decodeJPEGRGB(test::FileSandbox::read(written("Farrowick.jpg")), &width, &height);
    ASSERT_EQ(width, 960);
    ASSERT_EQ(height, 640);
    // The first row is the top of the screen.
    expectNear(&rgb[(100 * 960 + 100) * 3], test::kTopLeft, 8);
    expectNear(&rgb[(100 * 960 + 860) * 3], test::kTopRight, 8);
    expectNear(&rgb[(540 * 960 + 100) * 3], test::kBottomLeft, 8);

    ASSERT_TRUE(screenshot->saveToFile("shot.png"));
    const DecodedPNG png = decodePNG(test::FileSandbox::read(written("shot.png")));
    ASSERT_EQ(png.width, 960);
    ASSERT_EQ(png.height, 640);
    EXPECT_FALSE(png.alpha);
    // PNG loses nothing, so the colours must match exactly.
    expectNear(&png.rgba[(10 * 960 + 10) * 4], test::kTopLeft, 0);
    expectNear(&png.rgba[(630 * 960 + 950) * 4], test::kBottomRight, 0);

    test::LogCapture log;
    EXPECT_FALSE(screenshot->saveToFile("missing-folder/shot.png"));
    EXPECT_FALSE(screenshot->saveToFile(nullptr));
}

TEST_F(TDRenderTextureTest, AtContentScaleTwoTheTextureAndTheSavedPictureHaveTwiceThePixels)
{
    test::ScopedContentScale scale(2.0f);
    // The size is in points: 480 x 320 at scale 2 makes 960 x 640 pixels.
    TDRenderTexture* target = TDRenderTexture::create(480, 320);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->getSprite()->getTexture()->getPixelsWide(), 960u);
    EXPECT_EQ(target->getSprite()->getTexture()->getPixelsHigh(), 640u);
    // Nothing has been drawn into the target; the size of the saved picture is what counts here.
    ASSERT_TRUE(target->saveToFile("Farrowick.jpg"));
    int width = 0;
    int height = 0;
    test::decodeJPEGRGB(test::FileSandbox::read(written("Farrowick.jpg")), &width, &height);
    EXPECT_EQ(width, 960);
    EXPECT_EQ(height, 640);
}

TEST_F(TDRenderTextureTest, ASizeNoTextureCanHaveIsRefused)
{
    test::LogCapture log;
    EXPECT_EQ(TDRenderTexture::create(0, 10), nullptr);
    // Far beyond the texture width that GL implementations commonly allow.
    EXPECT_EQ(TDRenderTexture::create(100000, 10), nullptr);
    EXPECT_TRUE(log.contains("TDRenderTexture: no texture of 0 x 10 pixels can be made")) << log.text();
    // An object never initialised has nothing to begin, read or save.
    TDRenderTexture* blank = new TDRenderTexture();
    blank->begin();
    blank->end();
    EXPECT_EQ(blank->newTDImage(true), nullptr);
    EXPECT_FALSE(blank->saveToFile("blank.png"));
    blank->release();
}

}  // namespace
}  // namespace tide
