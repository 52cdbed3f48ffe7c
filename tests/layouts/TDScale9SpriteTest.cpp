#include "engine/layouts/TDScale9Sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/TDArray.h"
#include "engine/core/TDScene.h"
#include "engine/render/TDSprite.h"
#include "engine/render/TDSpriteBatchNode.h"
#include "engine/render/TDSpriteFrame.h"
#include "engine/render/TDSpriteFrameCache.h"
#include "engine/render/TDTexture2D.h"
#include "tests/render/SpriteTestSupport.h"
#include "tests/support/LogCapture.h"

namespace tide::test {
namespace {

using namespace extension;

// A solid picture of width x height.
TDTexture2D* solid(int width, int height)
{
    return textureFromPixels(std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, 255), width, height);
}

TDSpriteFrame* frameOf(TDTexture2D* texture, const TDRect& rect, bool rotated = false)
{
    return TDSpriteFrame::createWithTextureInPixels(texture, rect, rotated, kPointZero, rect.size);
}

TDSprite* slice(TDScale9Sprite* sprite, int tag)
{
    TDNode* batch = static_cast<TDNode*>(sprite->getChildren()->objectAtIndex(0));
    return static_cast<TDSprite*>(batch->getChildByTag(tag));
}

std::string rectText(const TDRect& rect)
{
    return std::to_string(static_cast<int>(rect.origin.x)) + "," + std::to_string(static_cast<int>(rect.origin.y)) +
           " " + std::to_string(static_cast<int>(rect.size.width)) + "x" +
           std::to_string(static_cast<int>(rect.size.height));
}

// The nine colours of ninePicture, by row from the top, then by column.
const tdColor4B kCells[3][3] = {
    {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}},
    {{255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}},
    {{255, 128, 0, 255}, {128, 0, 0, 255}, {0, 128, 0, 255}},
};

// A 30 x 21 picture of nine 10 x 7 cells, first row first.
std::vector<tdColor4B> ninePicture()
{
    std::vector<tdColor4B> pixels;
    for (int y = 0; y < 21; ++y) {
        for (int x = 0; x < 30; ++x) {
            pixels.push_back(kCells[y / 7][x / 10]);
        }
    }
    return pixels;
}

// A 64 x 64 transparent texture holding the picture at (left, top): as it is, or stored
// turned a quarter (21 wide, 30 high) as sheets store rotated frames.
TDTexture2D* sheetWith(int left, int top, bool rotated)
{
    const std::vector<tdColor4B> picture = ninePicture();
    std::vector<uint8_t> canvas(64 * 64 * 4, 0);
    const int width = rotated ? 21 : 30;
    const int height = rotated ? 30 : 21;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            // Stored turned, the picture's left column runs along the top, its top row down the right.
            const tdColor4B c = rotated ? picture[static_cast<size_t>(20 - column) * 30 + row]
                                        : picture[static_cast<size_t>(row) * 30 + column];
            uint8_t* p = canvas.data() + (static_cast<size_t>(top + row) * 64 + left + column) * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    return textureFromPixels(canvas, 64, 64);
}

class TDScale9SpriteTest : public SceneTest {
protected:
    // Draws a sprite of the frame stretched to 90 x 63, its lower left corner at (100, 100),
    // and finds every cell of the picture where it belongs.
    void expectStretchedPicture(TDSpriteFrame* frame)
    {
        TDScale9Sprite* sprite = TDScale9Sprite::createWithSpriteFrame(frame);
        ASSERT_NE(sprite, nullptr);
        sprite->setPreferredSize(TDSize(90, 63));
        sprite->setPosition(TDPoint(145, 131.5f));
        m_scene->addChild(sprite);
        // The nine slices are one draw.
        EXPECT_EQ(drawFrame(), 1u);
        const int columns[] = {105, 145, 185};
        const int rows[] = {159, 131, 103};  // the picture's top row first
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                SCOPED_TRACE(std::to_string(row) + "," + std::to_string(column));
                EXPECT_EQ(pixel(columns[column], rows[row]), kCells[row][column]);
            }
        }
        // The centre fills the room between the borders; nothing is drawn beyond them.
        EXPECT_EQ(pixel(121, 120), kCells[1][1]);
        EXPECT_EQ(pixel(170, 150), kCells[1][1]);
        EXPECT_EQ(pixel(98, 131), (tdColor4B{0, 0, 0, 255}));
        EXPECT_EQ(pixel(192, 131), (tdColor4B{0, 0, 0, 255}));
        EXPECT_EQ(pixel(145, 165), (tdColor4B{0, 0, 0, 255}));
        sprite->removeFromParentAndCleanup(true);
    }
};

TEST_F(TDScale9SpriteTest, WithoutCapInsetsEachSliceIsAThirdAndTheCentreStretchesOnTheNextDraw)
{
    TDScale9Sprite* sprite = TDScale9Sprite::createWithSpriteFrame(frameOf(solid(128, 128), TDRect(4, 8, 90, 60)));
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->getRegionSize().equals(TDSize(90, 60)));
    EXPECT_TRUE(sprite->getContentSize().equals(TDSize(90, 60)));
    EXPECT_TRUE(sprite->getAnchorPoint().equals(TDPoint(0.5f, 0.5f)));
    EXPECT_EQ(rectText(slice(sprite, kScale9Centre)->getTextureRect()), "34,28 30x20");
    EXPECT_EQ(rectText(slice(sprite, kScale9TopLeft)->getTextureRect()), "4,8 30x20");
    EXPECT_EQ(rectText(slice(sprite, kScale9BottomRight)->getTextureRect()), "64,48 30x20");

    sprite->setPreferredSize(TDSize(150, 100));
    EXPECT_TRUE(sprite->getContentSize().equals(TDSize(150, 100)));
    // Placed on the next draw, not before.
    EXPECT_FLOAT_EQ(slice(sprite, kScale9Centre)->getScaleX(), 1);
    m_scene->addChild(sprite);
    drawFrame();
    TDSprite* centre = slice(sprite, kScale9Centre);
    EXPECT_FLOAT_EQ(centre->getScaleX(), 3);
    EXPECT_FLOAT_EQ(centre->getScaleY(), 3);
    const struct {
        int tag;
        float x, y, scaleX, scaleY;
    } placed[] = {
        {kScale9BottomLeft, 0, 0, 1, 1}, {kScale9Bottom, 30, 0, 3, 1},  {kScale9BottomRight, 120, 0, 1, 1},
        {kScale9Left, 0, 20, 1, 3},      {kScale9Centre, 30, 20, 3, 3}, {kScale9Right, 120, 20, 1, 3},
        {kScale9TopLeft, 0, 80, 1, 1},   {kScale9Top, 30, 80, 3, 1},    {kScale9TopRight, 120, 80, 1, 1},
    };
    for (const auto& p : placed) {
        SCOPED_TRACE(p.tag);
        TDSprite* s = slice(sprite, p.tag);
        EXPECT_TRUE(s->getAnchorPoint().equals(kPointZero));
        EXPECT_TRUE(s->getPosition().equals(TDPoint(p.x, p.y))) << s->getPositionX() << "," << s->getPositionY();
        EXPECT_FLOAT_EQ(s->getScaleX(), p.scaleX);
        EXPECT_FLOAT_EQ(s->getScaleY(), p.scaleY);
    }

    // Smaller than the corners together: the centre scale turns negative by the same rule.
    sprite->setContentSize(TDSize(40, 30));
    drawFrame();
    EXPECT_FLOAT_EQ(slice(sprite, kScale9Centre)->getScaleX(), -20.0f / 30.0f);
    EXPECT_FLOAT_EQ(slice(sprite, kScale9Centre)->getScaleY(), -10.0f / 20.0f);
}

TEST_F(TDScale9SpriteTest, TheSlicesAreTaggedAndStackedInTheirBatch)
{
    TDScale9Sprite* sprite = TDScale9Sprite::createWithSpriteFrame(frameOf(solid(32, 32), TDRect(0, 0, 30, 30)));
    ASSERT_EQ(sprite->getChildrenCount(), 1u);
    TDSpriteBatchNode* batch = dynamic_cast<TDSpriteBatchNode*>(sprite->getChildren()->objectAtIndex(0));
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->getChildrenCount(), 9u);
    const int zOf[] = {0, 1, 1, 1, 1, 2, 2, 2, 2};  // by tag: centre, top, left, right, bottom, the corners
    for (int tag = kScale9Centre; tag <= kScale9BottomLeft; ++tag) {
        SCOPED_TRACE(tag);
        ASSERT_NE(batch->getChildByTag(tag), nullptr);
        EXPECT_EQ(batch->getChildByTag(tag)->getZOrder(), zOf[tag]);
    }
    // Added centre, top, bottom, left, right, then the corners.
    std::vector<int> order;
    for (TDObject* child : *batch->getChildren()) {
        order.push_back(static_cast<TDNode*>(child)->getTag());
    }
    EXPECT_EQ(order, (std::vector<int>{kScale9Centre, kScale9Top, kScale9Bottom, kScale9Left, kScale9Right,
                                       kScale9TopLeft, kScale9TopRight, kScale9BottomLeft, kScale9BottomRight}));
}

TEST_F(TDScale9SpriteTest, InsetsBecomeCapInsetsAndTheSizeStays)
{
    TDScale9Sprite* sprite = TDScale9Sprite::createWithSpriteFrame(frameOf(solid(128, 128), TDRect(0, 0, 100, 50)));
    sprite->setPreferredSize(TDSize(300, 80));
    sprite->setInsetLeft(10);
    sprite->setInsetTop(5);
    sprite->setInsetRight(20);
    sprite->setInsetBottom(15);
    EXPECT_TRUE(sprite->getCapInsets().equals(TDRect(10, 5, 70, 30)));
    EXPECT_TRUE(sprite->getContentSize().equals(TDSize(300, 80)));
    EXPECT_TRUE(sprite->getPreferredSize().equals(TDSize(300, 80)));
    EXPECT_EQ(rectText(slice(sprite, kScale9TopLeft)->getTextureRect()), "0,0 10x5");
    EXPECT_EQ(rectText(slice(sprite, kScale9BottomRight)->getTextureRect()), "80,35 20x15");

    // A new frame cuts in thirds again.
    sprite->setSpriteFrame(frameOf(solid(64, 64), TDRect(0, 0, 60, 30)));
    EXPECT_FLOAT_EQ(sprite->getInsetLeft(), 0);
    EXPECT_FLOAT_EQ(sprite->getInsetTop(), 0);
    EXPECT_FLOAT_EQ(sprite->getInsetRight(), 0);
    EXPECT_FLOAT_EQ(sprite->getInsetBottom(), 0);
    EXPECT_EQ(rectText(slice(sprite, kScale9Centre)->getTextureRect()), "20,10 20x10");
    EXPECT_TRUE(sprite->getContentSize().equals(TDSize(60, 30)));
}

TEST_F(TDScale9SpriteTest, ColourAndOpacityReachTheSlicesAndOutliveANewCut)
{
    TDScale9Sprite* sprite = TDScale9Sprite::create();
    ASSERT_NE(sprite, nullptr);
    // Without an image: nothing to draw, but it takes colour, opacity and size.
    sprite->setColor(tdc3(10, 20, 30));
    sprite->setOpacity(40);
    sprite->setPreferredSize(TDSize(50, 50));
    sprite->setInsetLeft(3);
    m_scene->addChild(sprite);
    drawFrame();
    EXPECT_TRUE(sprite->getColor() == tdc3(10, 20, 30));
    EXPECT_EQ(sprite->getOpacity(), 40);

    sprite->setSpriteFrame(frameOf(solid(32, 32), TDRect(0, 0, 30, 30)));
    sprite->setInsetLeft(5);
    for (int tag = kScale9Centre; tag <= kScale9BottomLeft; ++tag) {
        SCOPED_TRACE(tag);
        EXPECT_TRUE(slice(sprite, tag)->getColor() == tdc3(10, 20, 30));
        EXPECT_EQ(slice(sprite, tag)->getOpacity(), 40);
    }
    sprite->setOpacityModifyRGB(false);
    EXPECT_FALSE(sprite->isOpacityModifyRGB());
    EXPECT_FALSE(slice(sprite, kScale9Top)->isOpacityModifyRGB());
}

TEST_F(TDScale9SpriteTest, BadInsetsAndFramesAreRefusedWithALine)
{
    {
        LogCapture log;
        EXPECT_FALSE(TDScale9Sprite().initWithSpriteFrameName("nowhere.png"));
        EXPECT_EQ(TDScale9Sprite::createWithSpriteFrame(nullptr), nullptr);
        EXPECT_TRUE(log.contains("TDScale9Sprite: no sprite frame named 'nowhere.png'")) << log.text();
    }

    // Insets wider than the image: cut in thirds.
    TDScale9Sprite* sprite = TDScale9Sprite::createWithSpriteFrame(frameOf(solid(32, 32), TDRect(0, 0, 30, 30)));
    LogCapture log;
    sprite->setInsetLeft(25);
    sprite->setInsetRight(25);
    EXPECT_TRUE(log.contains("cap insets (25, 0, -20, 30) do not fit a region of 30 x 30; cut in thirds"))
        << log.text();
    EXPECT_EQ(rectText(slice(sprite, kScale9Centre)->getTextureRect()), "10,10 10x10");

    // Insets that leave no centre: the corners meet the edges, nothing divides by zero.
    sprite->setInsetLeft(15);
    sprite->setInsetRight(15);
    sprite->setPreferredSize(TDSize(100, 30));
    m_scene->addChild(sprite);
    drawFrame();
    for (int tag = kScale9Centre; tag <= kScale9BottomLeft; ++tag) {
        SCOPED_TRACE(tag);
        EXPECT_TRUE(std::isfinite(slice(sprite, tag)->getScaleX()));
        EXPECT_TRUE(std::isfinite(slice(sprite, tag)->getPositionX()));
    }
    EXPECT_FLOAT_EQ(slice(sprite, kScale9TopRight)->getPositionX(), 85);
}

TEST_F(TDScale9SpriteTest, GivenCapInsetsCutTheRegionAsGiven)
{
    TDScale9Sprite sprite;
    ASSERT_TRUE(sprite.initWithSpriteFrame(frameOf(solid(32, 32), TDRect(2, 2, 12, 9)), TDRect(3, 3, 6, 3)));
    EXPECT_TRUE(sprite.getCapInsets().equals(TDRect(3, 3, 6, 3)));
    EXPECT_EQ(rectText(slice(&sprite, kScale9Centre)->getTextureRect()), "5,5 6x3");
    EXPECT_EQ(rectText(slice(&sprite, kScale9BottomRight)->getTextureRect()), "11,8 3x3");
}

TEST_F(TDScale9SpriteTest, AStretchedSpriteKeepsItsBordersAndFillsItsSizeOnTheScreen)
{
    expectStretchedPicture(frameOf(sheetWith(2, 3, false), TDRect(2, 3, 30, 21)));
}

TEST_F(TDScale9SpriteTest, AFrameStoredTurnedInItsSheetDrawsAsTheUprightOne)
{
    TDSpriteFrame* turned = frameOf(sheetWith(5, 1, true), TDRect(5, 1, 30, 21), true);
    TDScale9Sprite* sprite = TDScale9Sprite::createWithSpriteFrame(turned);
    // The region is the picture as shown; its top-left cell is stored at the top right.
    EXPECT_TRUE(sprite->getRegionSize().equals(TDSize(30, 21)));
    EXPECT_EQ(rectText(slice(sprite, kScale9TopLeft)->getTextureRect()), "19,1 10x7");
    EXPECT_TRUE(slice(sprite, kScale9TopLeft)->isTextureRectRotated());
    expectStretchedPicture(turned);

    // Insets of the layouts' form measure the picture as shown, turned or not.
    sprite->setInsetLeft(10);
    sprite->setInsetTop(7);
    sprite->setInsetRight(5);
    sprite->setInsetBottom(7);
    EXPECT_TRUE(sprite->getCapInsets().equals(TDRect(10, 7, 15, 7)));
}

}  // namespace
}  // namespace tide::test
