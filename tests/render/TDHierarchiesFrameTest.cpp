#include "engine/render/TDHierarchiesFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/render/TDHierarchiesSpriteSheet.h"
#include "tests/render/HierarchiesTestSupport.h"
#include "tests/render/SpriteTestSupport.h"
#include "tests/support/FileSandbox.h"

namespace tide::extension {
namespace {

using Doc = TDHierarchiesSpriteAnimation;
using Element = Doc::Element;

void expectAt(const V3C4T2& v, float x, float y)
{
    EXPECT_NEAR(v.vertices.x, x, 1e-4) << "y " << y;
    EXPECT_NEAR(v.vertices.y, y, 1e-4) << "x " << x;
}

// Angles compared modulo a full turn.
void expectAngle(float degrees, float expected)
{
    const double difference = std::fmod(std::fabs(static_cast<double>(degrees) - expected), 360.0);
    EXPECT_LT(std::fmin(difference, 360.0 - difference), 1e-3) << degrees << " vs " << expected;
}

class TDHierarchiesFrameTest : public ::testing::Test {
protected:
    // The document and the sheet of the description, with every symbol at its default item.
    void load(const test::HierarchiesDescription& description,
              const std::vector<test::HierarchiesRect>& rects = test::twoPartSheetRects())
    {
        m_sandbox.write("bundle/fx.hanims", test::hierarchiesAnimationXml(description));
        m_sandbox.write("bundle/fx.sprites", test::hierarchiesSheetXml("fx.png", 64, 64, rects));
        m_doc = std::make_unique<Doc>("fx.hanims");
        m_sheet = std::make_unique<TDHierarchiesSpriteSheet>("fx.sprites");
        m_states.clear();
        for (const Doc::Symbol& s : description.symbols) {
            m_states[s.name] = TDHierarchiesSymbolState{"", s.defaultItemIndex, kColorWhite};
        }
    }
    // Element a at frame 0 tweening over `duration` frames to element b.
    void loadTween(const Element& a, const Element& b, int duration = 5)
    {
        test::HierarchiesDescription d = test::twoPartSkeleton();
        d.animations = {{"run", 0, 30, false}};
        d.layers = {{"tween", {{10, duration, true, {a}}, {15, 5, false, {b}}}}};
        load(d);
    }
    Element tweenedAt(unsigned int frame)
    {
        std::vector<std::vector<Element>> layers;
        EXPECT_EQ(m_doc->getFrameElements(frame, layers), 1);
        return layers.at(0).at(0);
    }

    test::FileSandbox m_sandbox;
    std::unique_ptr<Doc> m_doc;
    std::unique_ptr<TDHierarchiesSpriteSheet> m_sheet;
    TDHierarchiesSymbolStates m_states;
};

TEST_F(TDHierarchiesFrameTest, AMotionKeyFrameReachesTheNextOnItsOwnLastFrame)
{
    Element a = test::hierarchiesElement(0, 0, 10);
    Element b = test::hierarchiesElement(1, 100, 30);
    a.scaleX = 1;
    b.scaleX = 3;
    a.anchorX = 5;
    b.anchorX = 50;
    a.alphaAmount = -10;
    b.alphaAmount = 11;
    b.redPercent = 0;
    loadTween(a, b);

    const Element middle = tweenedAt(12);  // t = 0.5
    EXPECT_FLOAT_EQ(middle.x, 50);
    EXPECT_FLOAT_EQ(middle.y, 20);
    EXPECT_FLOAT_EQ(middle.scaleX, 2);
    EXPECT_FLOAT_EQ(middle.redPercent, 0.5f);
    EXPECT_EQ(middle.alphaAmount, 0);  // trunc(-10 + 21 x 0.5)
    EXPECT_EQ(middle.symbolIndex, 0);  // symbol and anchor come from the first
    EXPECT_FLOAT_EQ(middle.anchorX, 5);
    const Element last = tweenedAt(14);
    EXPECT_FLOAT_EQ(last.x, 100);
    EXPECT_EQ(last.alphaAmount, 11);
    EXPECT_FLOAT_EQ(tweenedAt(15).x, 100);

    // Before the first key frame the layer holds nothing; past the document, -1.
    std::vector<std::vector<Element>> layers;
    EXPECT_EQ(m_doc->getFrameElements(3, layers), 0);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_TRUE(layers[0].empty());
    EXPECT_EQ(m_doc->getFrameElements(31, layers), -1);
    EXPECT_EQ(layers.size(), 1u);

    // A tween of one frame, or towards a key frame of two elements, shows its element as it is.
    loadTween(a, b, 1);
    EXPECT_FLOAT_EQ(tweenedAt(10).x, 0);
    test::HierarchiesDescription d = test::twoPartSkeleton();
    d.layers = {{"pair", {{0, 5, true, {a}}, {5, 5, false, {b, b}}}}, {"last", {{0, 5, true, {b}}}}};
    load(d);
    EXPECT_EQ(m_doc->getFrameElements(3, layers), 2);
    EXPECT_FLOAT_EQ(layers[0][0].x, 0);
    EXPECT_FLOAT_EQ(layers[1][0].x, 100);
}

TEST_F(TDHierarchiesFrameTest, RotationsTakeTheShortWayAndNaNTurnsSkewsAngular)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float rotationA, rotationB, skewA, skewB;
        float rotation, skew;  // at t = 0.5 (rotation modulo 360)
    };
    const Case cases[] = {
        {"350 to 10 passes 360", 350, 10, 0, 10, 0, 5},
        {"10 to 100", 10, 100, 0, 300, 55, 150},
        {"NaN skews angularly: 350 to 10", nan, 0, 350, 10, nan, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Element a = test::hierarchiesElement(0, 0, 0);
        Element b = a;
        a.rotation = c.rotationA;
        b.rotation = c.rotationB;
        a.skewX = a.skewY = c.skewA;
        b.skewX = b.skewY = c.skewB;
        loadTween(a, b);
        const Element e = tweenedAt(12);
        if (std::isnan(c.rotation)) {
            EXPECT_TRUE(std::isnan(e.rotation));
        } else {
            expectAngle(e.rotation, c.rotation);
        }
        expectAngle(e.skewX, c.skew);
        expectAngle(e.skewY, c.skew);
    }
    // The end of a tween equals the target modulo a full turn.
    const float end = slerpAngle(350 * 0.0174532925f, 10 * 0.0174532925f, 1) * 57.2957795f;
    expectAngle(end, 10);
    EXPECT_GT(end, -360);
    EXPECT_LE(end, 360);
}

TEST_F(TDHierarchiesFrameTest, ColoursAreClampedPercentAndAmount)
{
    struct Case {
        float percent;
        int amount;
        GLubyte channel;
    };
    for (const Case& c : {Case{1.0f, -300, 0}, Case{2.0f, 0, 255}, Case{0.5f, 10, 137}, Case{1.0f, 0, 255},
                          Case{std::numeric_limits<float>::quiet_NaN(), 0, 0}, Case{1e30f, 2147483647, 255}}) {
        SCOPED_TRACE(testing::Message() << c.percent << " " << c.amount);
        Element e = test::hierarchiesElement(0, 0, 0);
        e.alphaPercent = e.redPercent = c.percent;
        e.alphaAmount = e.redAmount = c.amount;
        const tdColor4B colour = hierarchiesElementColor(e);
        EXPECT_EQ(colour.a, c.channel);
        EXPECT_EQ(colour.r, c.channel);
        EXPECT_EQ(colour.g, 255);
    }
    // Opacity 128 on a quad, premultiplying: colour and opacity both scale red.
    QuadV3C4T2 quad{};
    quad.tl.colors = quad.bl.colors = quad.tr.colors = quad.br.colors = tdColor4B{200, 100, 255, 255};
    QuadV3C4T2 plain = quad;
    modulateQuadColor(true, 128, 255, 128, 0, quad);
    EXPECT_EQ(quad.br.colors.r, 100);  // 128/255 x 200
    EXPECT_EQ(quad.br.colors.g, 25);   // 128/255 x (128/255 x 100)
    EXPECT_EQ(quad.br.colors.b, 0);
    EXPECT_EQ(quad.br.colors.a, 128);
    modulateQuadColor(false, 128, 255, 128, 0, plain);
    EXPECT_EQ(plain.tl.colors.r, 200);
    EXPECT_EQ(plain.tl.colors.g, 50);
    EXPECT_EQ(plain.tl.colors.a, 128);
}

TEST_F(TDHierarchiesFrameTest, TheTwoPartSkeletonPlacesItsPicturesWhereWorkedOutByHand)
{
    load(test::twoPartSkeleton());
    std::vector<QuadV3C4T2> quads;
    TDRect rect;
    ASSERT_TRUE(buildHierarchiesFrame(*m_doc, *m_sheet, m_states, 0, quads, rect));
    ASSERT_EQ(quads.size(), 2u);
    // The last layer (body) first: at (100, 50) in document space, y turned upwards.
    expectAt(quads[0].bl, 100, -50);
    expectAt(quads[0].br, 132, -50);
    expectAt(quads[0].tl, 100, -18);
    expectAt(quads[0].tr, 132, -18);
    // The arm: scale 2, a quarter turn, anchor (4, 2) less the item's offset (1, 1):
    // (A, B, C, D, tx, ty) = (0, -2, 1, 0, 11, -14).
    expectAt(quads[1].bl, 11, -14);
    expectAt(quads[1].tl, 19, -14);
    expectAt(quads[1].br, 11, -46);
    expectAt(quads[1].tr, 19, -46);
    EXPECT_NEAR(rect.origin.x, 11, 1e-4);
    EXPECT_NEAR(rect.origin.y, -50, 1e-4);
    EXPECT_NEAR(rect.size.width, 121, 1e-4);
    EXPECT_NEAR(rect.size.height, 36, 1e-4);
    // Markers: main quads, symbol index in the bottom-right u.
    EXPECT_EQ(quads[1].bl.texCoords.u, 1.0f);
    EXPECT_EQ(quads[1].br.texCoords.u, 1.0f);
    EXPECT_EQ(quads[0].br.texCoords.u, 0.0f);

    // The finishing pass: texture positions from the sheet; white and opaque keeps colours.
    finishHierarchiesQuads(*m_doc, *m_sheet, m_states, quads, false, 255, kColorWhite);
    EXPECT_FLOAT_EQ(quads[1].tl.texCoords.u, 0.5f);
    EXPECT_FLOAT_EQ(quads[1].tl.texCoords.v, 0);
    EXPECT_FLOAT_EQ(quads[1].br.texCoords.u, 0.75f);
    EXPECT_FLOAT_EQ(quads[1].br.texCoords.v, 0.125f);
    EXPECT_FLOAT_EQ(quads[0].bl.texCoords.v, 0.5f);
    EXPECT_EQ(quads[0].tl.colors.r, 255);

    // A frame without elements has the empty box.
    test::HierarchiesDescription empty = test::twoPartSkeleton();
    empty.layers.clear();
    load(empty);
    ASSERT_TRUE(buildHierarchiesFrame(*m_doc, *m_sheet, m_states, 0, quads, rect));
    EXPECT_TRUE(quads.empty());
    EXPECT_FLOAT_EQ(rect.origin.x, 10000);
    EXPECT_FLOAT_EQ(rect.size.width, -20000);
    EXPECT_FALSE(buildHierarchiesFrame(*m_doc, *m_sheet, m_states, 10, quads, rect));
}

TEST_F(TDHierarchiesFrameTest, ADyeingPartFollowsItsItemAndTakesTheDyeColour)
{
    test::HierarchiesDescription d = test::twoPartSkeleton();
    d.items[0].dyeingPartItemIndex = 1;  // the body carries the arm's picture as its dyeing part
    d.layers = {{"body", {{0, 10, false, {test::hierarchiesElement(0, 0, 0)}}}}};
    load(d);
    std::vector<QuadV3C4T2> quads;
    TDRect rect;
    ASSERT_TRUE(buildHierarchiesFrame(*m_doc, *m_sheet, m_states, 0, quads, rect));
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[1].bl.texCoords.u, 0.0f);  // the dyeing-part marker
    // The arm item's offset (1, 1) moves its picture right and, in document space, down.
    expectAt(quads[1].bl, 1, -1);
    expectAt(quads[1].tr, 17, 7);

    m_states["torso"].dyeColor = tdColor3B{0, 255, 0};
    finishHierarchiesQuads(*m_doc, *m_sheet, m_states, quads, false, 255, kColorWhite);
    EXPECT_EQ(quads[0].tl.colors, (tdColor4B{255, 255, 255, 255}));
    EXPECT_EQ(quads[1].tl.colors, (tdColor4B{0, 255, 0, 255}));
    EXPECT_FLOAT_EQ(quads[1].tr.texCoords.u, 0.75f);
}

TEST_F(TDHierarchiesFrameTest, ScaleColumnsAreRescaledToTheirLength)
{
    TDAffineTransform t = affineTransformMake(3, 4, 0, 0, 0, 0);
    affineTransformSetScaleX(t, 10);
    EXPECT_FLOAT_EQ(t.a, 6);
    EXPECT_FLOAT_EQ(t.b, 8);
    affineTransformSetScaleY(t, -2);
    EXPECT_FLOAT_EQ(t.c, 0);
    EXPECT_FLOAT_EQ(t.d, -2);
}

}  // namespace
}  // namespace tide::extension
