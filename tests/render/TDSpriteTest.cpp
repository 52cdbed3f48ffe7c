/*
 * Checks sprites from two sides: the quad of vertices each one computes, and the pixels it leaves
 * on a drawn frame. The quad tests set a property and read the vertices back without drawing, so
 * they cover texture coordinates, flips and premultiplied colours exactly. The screen tests add
 * sprites to the fixture's scene, call drawFrame() and then read single pixels, so the frame has
 * to be drawn after the last change and before the first read. Most pictures are four coloured
 * quadrants, which lets one pixel tell which part of the texture landed there.
 */
#include "engine/render/TDSprite.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/TDArray.h"
#include "engine/core/TDGLStateCache.h"
#include "engine/core/TDScene.h"
#include "engine/render/TDAnimation.h"
#include "engine/render/TDAnimationCache.h"
#include "engine/render/TDSpriteFrame.h"
#include "engine/render/TDTexture2D.h"
#include "tests/render/SpriteTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"

namespace tide {
namespace {

// The colour read where no sprite covers the pixel, and the background the opacity case blends
// over.
constexpr tdColor4B kBlack = {0, 0, 0, 255};

void expectVertex(const V3C4T2& v, float x, float y, float u, float t)
{
    EXPECT_FLOAT_EQ(v.vertices.x, x);
    EXPECT_FLOAT_EQ(v.vertices.y, y);
    EXPECT_FLOAT_EQ(v.texCoords.u, u);
    EXPECT_FLOAT_EQ(v.texCoords.v, t);
}

class TDSpriteTest : public test::SceneTest {
protected:
    // 64 x 64 points in four coloured quadrants, not premultiplied.
    TDTexture2D* quadrants() { return test::textureFromPixels(test::quadrantPicture(64, 64), 64, 64); }
    // Puts the sprite in m_scene so that drawFrame() reaches it. With the default centre anchor a
    // 64 x 64 sprite covers 32 points on each side of the position.
    TDSprite* quadrantSprite(const TDPoint& position)
    {
        TDSprite* sprite = TDSprite::createWithTexture(quadrants());
        sprite->setPosition(position);
        m_scene->addChild(sprite);
        return sprite;
    }

    // Files written under bundle/ here are found by their bare name, as with wide.png.
    test::FileSandbox m_sandbox;
};

TEST_F(TDSpriteTest, ASpriteOfAWholeImageSpansItWithTheTopRowAtTheTop)
{
    m_sandbox.write("bundle/wide.png", test::quadrantPNG(100, 50));
    TDSprite* sprite = TDSprite::createWithFile("wide.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->getContentSize().width, 100);
    EXPECT_FLOAT_EQ(sprite->getContentSize().height, 50);
    EXPECT_FLOAT_EQ(sprite->getAnchorPoint().x, 0.5f);
    EXPECT_FLOAT_EQ(sprite->getAnchorPoint().y, 0.5f);
    const QuadV3C4T2& quad = sprite->getQuad();
    // The last coordinate counts down from the picture's first row, so the bottom vertices take 1
    // and the top ones 0, while y grows upwards.
    expectVertex(quad.bl, 0, 0, 0, 1);
    expectVertex(quad.br, 100, 0, 1, 1);
    expectVertex(quad.tl, 0, 50, 0, 0);
    expectVertex(quad.tr, 100, 50, 1, 0);
    // Decoded images are premultiplied.
    EXPECT_EQ(sprite->getBlendFunc().src, static_cast<GLenum>(GL_ONE));
    EXPECT_EQ(sprite->getBlendFunc().dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_TRUE(sprite->isOpacityModifyRGB());

    // Raw pixels are not.
    TDSprite* raw = TDSprite::createWithTexture(quadrants());
    EXPECT_EQ(raw->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_FALSE(raw->isOpacityModifyRGB());

    // The capture has to exist before the failing call, or the line that call logs is missed.
    test::LogCapture log;
    EXPECT_EQ(TDSprite::createWithFile("missing.png"), nullptr);
    EXPECT_TRUE(log.contains("TDSprite: no texture for missing.png")) << log.text();
    EXPECT_EQ(TDSprite::createWithSpriteFrame(nullptr), nullptr);
}

TEST_F(TDSpriteTest, ARotatedRegionTakesItsCoordinatesTurnedAndFlipsSwapThem)
{
    TDSprite* sprite = TDSprite::createWithTexture(quadrants());
    // A turned region of 30 x 20 takes up 20 across and 30 down in the texture. From (10, 10) that
    // is u 10 to 30 and v 10 to 40, so v changes along the sprite's width and u along its height.
    sprite->setTextureRectRotated(TDRect(10, 10, 30, 20), true, TDSize(30, 20));
    const QuadV3C4T2& quad = sprite->getQuad();
    expectVertex(quad.bl, 0, 0, 10 / 64.0f, 10 / 64.0f);
    expectVertex(quad.br, 30, 0, 10 / 64.0f, 40 / 64.0f);
    expectVertex(quad.tl, 0, 20, 30 / 64.0f, 10 / 64.0f);
    expectVertex(quad.tr, 30, 20, 30 / 64.0f, 40 / 64.0f);

    // Unrotated, flipping X exchanges the u of the left and right vertices, positions stay.
    TDSprite* plain = TDSprite::createWithTexture(quadrants(), TDRect(0, 0, 32, 16));
    plain->setFlipX(true);
    // The region is 32 x 16 of 64 x 64, so u runs 0 to 0.5 and v 0 to 0.25. The flipped left side
    // therefore starts at u 0.5.
    expectVertex(plain->getQuad().bl, 0, 0, 0.5f, 0.25f);
    expectVertex(plain->getQuad().tr, 32, 16, 0, 0);
    plain->setFlipY(true);
    expectVertex(plain->getQuad().bl, 0, 0, 0.5f, 0);
}

TEST_F(TDSpriteTest, VertexColoursAreTheDisplayedColourPremultipliedWhenAsked)
{
    TDSprite* sprite = TDSprite::createWithTexture(quadrants());
    sprite->setColor(tdc3(255, 200, 100));
    sprite->setOpacity(128);
    // Without premultiplying, the opacity goes into alpha alone and the colour stays as set.
    EXPECT_EQ(sprite->getQuad().tl.colors, (tdColor4B{255, 200, 100, 128}));
    sprite->setOpacityModifyRGB(true);
    // Each channel is scaled by 128 / 255: 255 gives 128, 200 gives 100 and 100 gives 50.
    EXPECT_EQ(sprite->getQuad().br.colors, (tdColor4B{128, 100, 50, 128}));

    // A cascading parent's opacity reaches the vertices.
    TDSprite* child = TDSprite::createWithTexture(quadrants());
    sprite->addChild(child);
    sprite->setCascadeOpacityEnabled(true);
    // The child's own opacity was never changed, so the parent's 102 arrives undiminished.
    sprite->setOpacity(102);
    EXPECT_EQ(child->getQuad().bl.colors.a, 102);
}

TEST_F(TDSpriteTest, TransformsAndColourShowOnScreen)
{
    // The sprite sits at (400, 300); its top-left quadrant is red, top-right green,
    // bottom-left blue, bottom-right yellow (y grows upwards on screen).
    struct Case {
        const char* name;
        std::function<void(TDSprite*)> set;
        int x, y;  // a pixel on screen
        tdColor4B expected;
    };
    // Unchanged, the sprite covers 368..432 by 268..332. Anchored at its corner it covers 400..464
    // by 300..364, and at scale 2 it covers 336..464 by 236..364. Skewed by 45 degrees, a point 28
    // above the centre moves 28 right, so the pixel at x 420 shows what was at 392, still in the
    // left half. The tint multiplies yellow (255, 255, 0) by (0, 128, 255), leaving (0, 128, 0).
    // Opacity 51 is a fifth, so red 255 over black gives 51.
    const Case cases[] = {
        {"plain: upper left", [](TDSprite*) {}, 380, 320, test::kTopLeft},
        {"plain: lower right", [](TDSprite*) {}, 420, 280, test::kBottomRight},
        {"plain: just outside", [](TDSprite*) {}, 433, 300, kBlack},
        {"anchor at the corner", [](TDSprite* s) { s->setAnchorPoint(TDPoint(0, 0)); }, 410, 360, test::kTopLeft},
        {"scale 2 reaches further", [](TDSprite* s) { s->setScale(2); }, 340, 360, test::kTopLeft},
        {"scale Y -1 mirrors vertically", [](TDSprite* s) { s->setScaleY(-1); }, 380, 320, test::kBottomLeft},
        {"rotation 90 turns clockwise", [](TDSprite* s) { s->setRotation(90); }, 420, 320, test::kTopLeft},
        {"skew X 45 leans the top right", [](TDSprite* s) { s->setSkewX(45); }, 420, 328, test::kTopLeft},
        {"flip X", [](TDSprite* s) { s->setFlipX(true); }, 380, 320, test::kTopRight},
        {"flip Y", [](TDSprite* s) { s->setFlipY(true); }, 380, 320, test::kBottomLeft},
        {"tint", [](TDSprite* s) { s->setColor(tdc3(0, 128, 255)); }, 420, 280, (tdColor4B{0, 128, 0, 255})},
        {"opacity blends over the background",
         [](TDSprite* s) { s->setOpacity(51); },
         380,
         320,
         (tdColor4B{51, 0, 0, 255})},
        {"invisible", [](TDSprite* s) { s->setVisible(false); }, 380, 320, kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty scene; a sprite left from the case before could cover the
        // pixel being read.
        m_scene->removeAllChildrenWithCleanup(true);
        TDSprite* sprite = quadrantSprite(TDPoint(400, 300));
        c.set(sprite);
        drawFrame();
        const auto got = pixel(c.x, c.y);
        // One step of difference is allowed for rounding in blending. Alpha is not compared.
        EXPECT_NEAR(got.r, c.expected.r, 1);
        EXPECT_NEAR(got.g, c.expected.g, 1);
        EXPECT_NEAR(got.b, c.expected.b, 1);
    }
}

TEST_F(TDSpriteTest, EachLooseSpriteIsOneDrawCall)
{
    for (int i = 0; i < 5; ++i) {
        // A step of 70 keeps the 64 point wide sprites from touching.
        quadrantSprite(TDPoint(100 + 70 * i, 100));
    }
    // drawFrame() returns the number of draw calls the frame took.
    EXPECT_EQ(drawFrame(), 5u);
}

TEST_F(TDSpriteTest, FramesShowRotatedAndTrimmedRegions)
{
    TDTexture2D* texture = quadrants();
    // The whole texture stored turned: on screen its top-left texel lands bottom left.
    TDSpriteFrame* turned =
        TDSpriteFrame::createWithTextureInPixels(texture, TDRect(0, 0, 64, 64), true, kPointZero, TDSize(64, 64));
    TDSprite* rotated = TDSprite::createWithSpriteFrame(turned);
    rotated->setPosition(TDPoint(200, 200));
    m_scene->addChild(rotated);

    // The top-right quadrant, trimmed out of a 64 x 48 picture, 8 right and 4 down of centre.
    TDSpriteFrame* trimmed = TDSpriteFrame::createWithTextureInPixels(texture, TDRect(32, 0, 32, 32), false,
                                                                      TDPoint(8, -4), TDSize(64, 48));
    TDSprite* trim = TDSprite::createWithSpriteFrame(trimmed);
    trim->setPosition(TDPoint(400, 300));
    m_scene->addChild(trim);
    EXPECT_FLOAT_EQ(trim->getContentSize().width, 64);
    // The offset is half the trimmed margin plus the frame's own offset: (64 - 32) / 2 + 8 = 24
    // across and (48 - 32) / 2 - 4 = 4 up.
    EXPECT_FLOAT_EQ(trim->getOffsetPosition().x, 24);
    EXPECT_FLOAT_EQ(trim->getOffsetPosition().y, 4);
    EXPECT_TRUE(trim->isFrameDisplayed(trimmed));
    EXPECT_FALSE(trim->isFrameDisplayed(turned));

    drawFrame();
    // The turned sprite covers 168..232 both ways, so these four pixels fall one in each quadrant,
    // 20 points from its centre.
    EXPECT_EQ(pixel(180, 180), test::kTopLeft);
    EXPECT_EQ(pixel(220, 180), test::kBottomLeft);
    EXPECT_EQ(pixel(180, 220), test::kTopRight);
    EXPECT_EQ(pixel(220, 220), test::kBottomRight);
    // The trimmed region fills (392..424, 280..312) of the sprite's box (368..432, 276..324).
    EXPECT_EQ(pixel(408, 296), test::kTopRight);
    // Both pixels lie inside the sprite's box but outside the trimmed region, one to its left and
    // one above, so nothing is drawn there.
    EXPECT_EQ(pixel(380, 296), kBlack);
    EXPECT_EQ(pixel(408, 318), kBlack);

    // Flipping X mirrors the offset too.
    trim->setFlipX(true);
    // The frame's offset changes sign under the flip: (64 - 32) / 2 - 8 = 8.
    EXPECT_FLOAT_EQ(trim->getOffsetPosition().x, 8);

    // The frame the sprite reports describes it again.
    TDSpriteFrame* shown = trim->getDisplayFrame();
    // The sprite is still flipped here, yet the frame gives the offset as it was before the flip,
    // 8 and not -8.
    EXPECT_TRUE(shown->getRect().equals(TDRect(32, 0, 32, 32)));
    EXPECT_TRUE(shown->getOffset().equals(TDPoint(8, -4)));
    EXPECT_TRUE(trim->isFrameDisplayed(shown));
}

TEST_F(TDSpriteTest, AnAnimationFrameIsShownByNameAndIndex)
{
    TDTexture2D* texture = quadrants();
    TDArray* frames = TDArray::create();
    for (int i = 0; i < 2; ++i) {
        TDAnimationFrame* frame = new TDAnimationFrame();
        frame->initWithSpriteFrame(TDSpriteFrame::createWithTexture(texture, TDRect(32.0f * i, 0, 32, 32)), 1, nullptr);
        frames->addObject(frame);
        // Drops the reference that came with new, leaving the array to keep the frame alive.
        frame->release();
    }
    TDAnimationCache::sharedAnimationCache()->addAnimation(TDAnimation::create(frames, 0.1f, 1), "walk");
    TDSprite* sprite = TDSprite::createWithTexture(texture);
    sprite->setDisplayFrameWithAnimationName("walk", 1);
    // Index 1 is the region starting at x 32. The sprite began with the whole 64 x 64 texture, so
    // this rect can only come from the animation.
    EXPECT_TRUE(sprite->getTextureRect().equals(TDRect(32, 0, 32, 32)));

    test::LogCapture log;
    // With two frames the last index is 1, so 2 is just past the end. This request and the one for
    // an unknown name each log a line and leave the shown region alone.
    sprite->setDisplayFrameWithAnimationName("walk", 2);
    sprite->setDisplayFrameWithAnimationName("run", 0);
    EXPECT_TRUE(sprite->getTextureRect().equals(TDRect(32, 0, 32, 32)));
    EXPECT_TRUE(log.contains("TDSprite: animation walk has no frame 2 (it has 2)")) << log.text();
    EXPECT_TRUE(log.contains("TDSprite: no animation named run"));
}

}  // namespace
}  // namespace tide
