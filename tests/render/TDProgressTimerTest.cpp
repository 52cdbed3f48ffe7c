/*
 * Checks how a progress timer cuts its sprite down to the share given by a percentage, as a
 * clockwise pie or as a bar. Some checks compare the timer's vertices with hand-worked points in a
 * space where the sprite runs from 0 to 1 on both axes; others read pixels of a drawn frame or
 * drive the percentage with an action. The timer builds its vertices when the percentage changes,
 * so a test sets type, midpoint and change rate first and the percentage last.
 */
#include "engine/render/TDProgressTimer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/TDActionInterval.h"
#include "engine/core/TDActionManager.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDScene.h"
#include "engine/render/TDSprite.h"
#include "tests/render/SpriteTestSupport.h"
#include "tests/support/LogCapture.h"

namespace tide {
namespace {

constexpr tdColor4B kLit = {0, 200, 255, 255};
constexpr tdColor4B kDark = {0, 0, 0, 255};

// A 100 x 100 point sprite of one colour.
TDSprite* square()
{
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 100 * 100; ++i) {
        pixels.insert(pixels.end(), {kLit.r, kLit.g, kLit.b, kLit.a});
    }
    return TDSprite::createWithTexture(test::textureFromPixels(pixels, 100, 100));
}

// The vertices as points of alpha space (the sprite is 100 points a side).
std::vector<TDPoint> alphaPoints(const TDProgressTimer* timer)
{
    // Dividing by 100 holds for the sprites of square(); one of another size needs its own
    // divisor.
    std::vector<TDPoint> points;
    for (const VertexV2C4T2& vertex : timer->getVertexData()) {
        points.emplace_back(vertex.vertices.x / 100.0f, vertex.vertices.y / 100.0f);
    }
    return points;
}

void expectPoints(const std::vector<TDPoint>& actual, const std::vector<TDPoint>& expected)
{
    // A differing count ends this helper before an index runs past the shorter list; the calling
    // test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-5) << "vertex " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-5) << "vertex " << i;
    }
}

class TDProgressTimerTest : public test::SceneTest {
protected:
    // A timer in the middle of the screen: it covers 430..530 x 270..370.
    TDProgressTimer* timer(TDProgressTimerType type)
    {
        TDProgressTimer* made = TDProgressTimer::create(square());
        made->setType(type);
        made->setPosition(TDPoint(480, 320));
        m_scene->addChild(made);
        return made;
    }
};

TEST_F(TDProgressTimerTest, ARadialSweepGoesClockwiseFromTwelveOClock)
{
    TDProgressTimer* pie = timer(kTDProgressRadial);
    EXPECT_TRUE(pie->getContentSize().equals(TDSize(100, 100)));
    // Made at 0 %: no vertices until a different percentage arrives.
    pie->setPercentage(0);
    EXPECT_TRUE(pie->getVertexData().empty());

    struct Case {
        float percentage;
        std::vector<TDPoint> vertices;
    };
    const TDPoint mid(0.5f, 0.5f);
    const TDPoint top(0.5f, 1);
    // The centre comes first, then the top, the corners passed and the point where the hand meets
    // the edge. At 25 % the hand has turned 90 degrees, past (1, 1), to (1, 0.5). At 12.5 % it
    // points right at the corner (1, 1), which is listed once. The 0 follows the 100 because it
    // must be a change to build vertices.
    const Case cases[] = {
        {25, {mid, top, {1, 1}, {1, 0.5f}}},
        {50, {mid, top, {1, 1}, {1, 0}, {0.5f, 0}}},
        {100, {mid, top, {1, 1}, {1, 0}, {0, 0}, {0, 1}, top}},
        {0, {mid, top, top}},
        {12.5f, {mid, top, {1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percentage);
        pie->setPercentage(c.percentage);
        expectPoints(alphaPoints(pie), c.vertices);
    }
}

TEST_F(TDProgressTimerTest, ABarGrowsFromItsMidpointAlongTheAxesOfItsChangeRate)
{
    TDProgressTimer* bar = timer(kTDProgressBar);
    struct Case {
        const char* what;
        TDPoint midpoint;
        TDPoint rate;
        float percentage;
        TDPoint min, max;
    };
    // An axis with rate 1 is as long as the percentage, centred on the midpoint and then shifted
    // back inside 0 to 1. At the right edge, a length of 0.4 around 1 gives 0.8 to 1.2, which
    // shifts to 0.6 to 1. A rate of 0 leaves an axis full. The last midpoint is clamped to (0, 1),
    // so the half bar lies at the top.
    const Case cases[] = {
        {"left to right", {0, 0}, {1, 0}, 30, {0, 0}, {0.3f, 1}},
        {"from the middle both ways", {0.5f, 0.5f}, {1, 1}, 50, {0.25f, 0.25f}, {0.75f, 0.75f}},
        {"pushed back from the right edge", {1, 0.5f}, {1, 0}, 40, {0.6f, 0}, {1, 1}},
        {"no change rate is always full", {0, 0}, {0, 0}, 10, {0, 0}, {1, 1}},
        {"a midpoint outside is clamped", {-3, 7}, {0, 1}, 50, {0, 0.5f}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        // Settings take effect at the next percentage change.
        bar->setPercentage(101);
        bar->setPercentage(c.percentage);
        // Top left, bottom left, top right, bottom right: the order of a triangle strip.
        expectPoints(alphaPoints(bar), {{c.min.x, c.max.y}, c.min, c.max, {c.max.x, c.min.y}});
    }
}

TEST_F(TDProgressTimerTest, PercentagesAreClampedAndATypeOrSpriteChangeDropsTheVertices)
{
    TDProgressTimer* pie = timer(kTDProgressRadial);
    pie->setPercentage(150);
    EXPECT_FLOAT_EQ(pie->getPercentage(), 100);
    EXPECT_EQ(pie->getVertexData().size(), 7u);
    pie->setPercentage(-20);
    EXPECT_FLOAT_EQ(pie->getPercentage(), 0);

    pie->setPercentage(40);
    pie->setType(kTDProgressBar);
    EXPECT_TRUE(pie->getVertexData().empty());
    EXPECT_EQ(drawFrame(), 0u);  // nothing to draw, and the sprite itself is not drawn
    pie->setPercentage(60);
    EXPECT_EQ(pie->getVertexData().size(), 4u);
    pie->setSprite(square());
    EXPECT_TRUE(pie->getVertexData().empty());

    test::LogCapture log;
    EXPECT_EQ(TDProgressTimer::create(nullptr), nullptr);
    EXPECT_TRUE(log.contains("TDProgressTimer: a timer needs a sprite"));
}

TEST_F(TDProgressTimerTest, ARotatedFrameTakesTheTextureWithItsAxesSwapped)
{
    TDSprite* sprite = square();
    // The frame lies turned in the texture, so a bar growing along x on screen must cut the
    // texture along v.
    sprite->setTextureRectRotated(TDRect(0, 0, 50, 100), true, TDSize(50, 100));
    TDProgressTimer* bar = TDProgressTimer::create(sprite);
    bar->setType(kTDProgressBar);
    bar->setMidpoint(TDPoint(0, 0));
    bar->setBarChangeRate(TDPoint(1, 0));
    bar->setPercentage(30);
    const QuadV3C4T2& quad = sprite->getQuad();
    for (const VertexV2C4T2& vertex : bar->getVertexData()) {
        // The position's alpha point, swapped, picks the texture coordinates.
        const float ax = (vertex.vertices.x - quad.bl.vertices.x) / (quad.tr.vertices.x - quad.bl.vertices.x);
        const float ay = (vertex.vertices.y - quad.bl.vertices.y) / (quad.tr.vertices.y - quad.bl.vertices.y);
        // At 30 % ax is 0 or 0.3 and ay is 0 or 1, so the cut edge shows in v, 0.3 of the way from
        // bottom left to top right.
        EXPECT_NEAR(vertex.texCoords.u, quad.bl.texCoords.u * (1 - ay) + quad.tr.texCoords.u * ay, 1e-5);
        EXPECT_NEAR(vertex.texCoords.v, quad.bl.texCoords.v * (1 - ax) + quad.tr.texCoords.v * ax, 1e-5);
        EXPECT_EQ(vertex.colors, quad.tl.colors);
    }
}

TEST_F(TDProgressTimerTest, RadialAndBarShapesDrawTheChosenShareOfTheImage)
{
    struct Probe {
        int x, y;
        bool lit;
    };
    struct Case {
        const char* what;
        TDProgressTimerType type;
        float percentage;
        std::vector<Probe> probes;
    };
    // The centre is (480, 320), and the pie probes sit 25 points from it on both axes. The half
    // bar ends at x = 480, so 478 and 482 lie just either side of its edge.
    const Case cases[] = {
        {"a quarter pie is the top-right quarter",
         kTDProgressRadial,
         25,
         {{505, 345, true}, {455, 345, false}, {505, 295, false}, {455, 295, false}}},
        {"three quarters leave the top-left quarter",
         kTDProgressRadial,
         75,
         {{505, 345, true}, {505, 295, true}, {455, 295, true}, {455, 345, false}}},
        {"half a bar from the left", kTDProgressBar, 50, {{440, 320, true}, {478, 360, true}, {482, 320, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDProgressTimer* shape = timer(c.type);
        if (c.type == kTDProgressBar) {
            shape->setMidpoint(TDPoint(0, 0));
            shape->setBarChangeRate(TDPoint(1, 0));
        }
        shape->setPercentage(c.percentage);
        EXPECT_EQ(drawFrame(), 1u);
        for (const Probe& probe : c.probes) {
            SCOPED_TRACE(testing::Message() << probe.x << ", " << probe.y);
            EXPECT_EQ(pixel(probe.x, probe.y), probe.lit ? kLit : kDark);
        }
        // The next timer takes the same place, so this one must go or its pixels would still be
        // seen there.
        shape->removeFromParentAndCleanup(true);
    }
}

TEST_F(TDProgressTimerTest, AProgressActionFillsTheTimerFromWhereItStands)
{
    TDProgressTimer* bar = timer(kTDProgressBar);
    drawFrame();  // the timer runs
    TDActionManager* actions = m_director->getActionManager();
    bar->setPercentage(30);
    bar->runAction(TDProgressTo::create(1.0f, 80));
    for (float expected : {30.0f, 55.0f, 80.0f}) {
        // The first update of 0 s starts the action with the bar at 30; each later half second
        // adds half of 80 - 30, giving 55 and 80.
        actions->update(expected == 30.0f ? 0.0f : 0.5f);
        EXPECT_FLOAT_EQ(bar->getPercentage(), expected);
    }
    EXPECT_EQ(bar->numberOfRunningActions(), 0u);

    // A full timer starts over from empty.
    bar->setPercentage(100);
    bar->runAction(TDProgressTo::create(1.0f, 100));
    actions->update(0);
    actions->update(0.5f);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 50);

    TDProgressTo* action = TDProgressTo::create(2.0f, 40);
    EXPECT_EQ(action->reverse(), nullptr);
    auto* copy = static_cast<TDProgressTo*>(action->copy());
    EXPECT_FLOAT_EQ(copy->getDuration(), 2.0f);
    copy->release();

    TDNode* plain = TDNode::create();
    plain->setTag(7);
    m_scene->addChild(plain);
    test::LogCapture log;
    plain->runAction(TDProgressTo::create(0.5f, 40));
    actions->update(0);
    actions->update(1);
    EXPECT_TRUE(log.contains("TDProgressTo: the target (tag 7) is not a progress timer")) << log.text();
}

}  // namespace
}  // namespace tide
