/*
 * Runs the quad atlas through its public calls and checks the results from three sides: the quads
 * read back, the pixels drawn, and the uploads and draw calls counted. Tests fill an atlas with
 * quads told apart by x, change it, and then compare the order left behind or draw a range of it.
 * The draw counter and the upload record are shared state outside the atlas, so a test resets them
 * just before the step it measures. Reading the quads back also marks the atlas as changed, which
 * matters wherever uploads are counted.
 */
#include "engine/render/TDTextureAtlas.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/core/TDGLProgram.h"
#include "engine/core/TDGLStateCache.h"
#include "engine/core/TDNotificationCenter.h"
#include "engine/core/TDShaderCache.h"
#include "engine/render/TDTexture2D.h"
#include "tests/render/SpriteTestSupport.h"
#include "tests/support/LogCapture.h"

namespace tide {
namespace {

// A quad told apart from the others by its x.
QuadV3C4T2 quadAt(float x)
{
    // The braces zero every field, so quads differ in x alone and a gap left by the atlas reads as
    // 0. Tests therefore use nonzero x values for real quads.
    QuadV3C4T2 quad{};
    quad.tl.vertices.x = quad.bl.vertices.x = quad.tr.vertices.x = quad.br.vertices.x = x;
    return quad;
}

// Reduces the quads in use to their top-left x, in order, so a whole atlas compares against a list
// such as {1, 7, 8, 2}. It calls getQuads(), which makes the next draw upload again; keep it out
// of tests that count uploads.
std::vector<float> xs(TDTextureAtlas* atlas)
{
    std::vector<float> out;
    const QuadV3C4T2* quads = atlas->getQuads();
    // The bound is the number of quads in use, not the capacity, so unused room behind them does
    // not show up in the result.
    for (unsigned int i = 0; i < atlas->getTotalQuads(); ++i) {
        out.push_back(quads[i].tl.vertices.x);
    }
    return out;
}

// Supplies atlases over a small known texture. Each call builds a new atlas, so changes made in
// one case do not carry over to the next.
class TDTextureAtlasTest : public test::SceneTest {
protected:
    // Writes quads from index 0 upwards, each write extending the count in use by one. The
    // capacity must be at least the number of values, since updateQuad refuses an index at or past
    // it; an empty list gives room without any quad in use.
    TDTextureAtlas* atlasWith(unsigned int capacity, std::vector<float> quads)
    {
        TDTextureAtlas* atlas = TDTextureAtlas::createWithTexture(texture(), capacity);
        for (unsigned int i = 0; i < quads.size(); ++i) {
            const QuadV3C4T2 quad = quadAt(quads[i]);
            atlas->updateQuad(&quad, i);
        }
        return atlas;
    }
    // A 4 x 4 picture of coloured quadrants. Texture coordinate 0.1 lands at 0.1 * 4 = 0.4, inside
    // the first texel, so quads using it show the top-left colour throughout.
    TDTexture2D* texture() { return test::textureFromPixels(test::quadrantPicture(4, 4), 4, 4); }
};

// The vertex layout has to match byte for byte what the buffer holds: 12 bytes of position, 4 of
// colour and 8 of texture coordinates make 24, and four corners make 96. The corner order tl, bl,
// tr, br is fixed too, because the indices count on it.
TEST_F(TDTextureAtlasTest, AQuadIsFourVerticesOf24BytesWithColourAt12AndCoordinatesAt16)
{
    EXPECT_EQ(sizeof(QuadV3C4T2), 96u);
    EXPECT_EQ(offsetof(V3C4T2, colors), 12u);
    EXPECT_EQ(offsetof(V3C4T2, texCoords), 16u);
    EXPECT_EQ(offsetof(QuadV3C4T2, bl), 24u);
    EXPECT_EQ(offsetof(QuadV3C4T2, tr), 48u);
    EXPECT_EQ(offsetof(QuadV3C4T2, br), 72u);
}

TEST_F(TDTextureAtlasTest, EachQuadIsTwoTrianglesOverItsFourVerticesAndTheIndexBufferMatches)
{
    TDTextureAtlas* atlas = atlasWith(3, {});
    // The indices are not readable from GL; two quads drawn from their halves prove them.
    // Quad i covers the vertices 4i..4i+3 as (tl, bl, tr) and (br, tr, bl).
    QuadV3C4T2 quad{};
    const tdColor4B white{255, 255, 255, 255};
    auto corner = [&](V3C4T2& v, float x, float y, float u, float t) {
        v.vertices = Vertex3F{x, y, 0};
        v.colors = white;
        v.texCoords = Tex2F{u, t};
    };
    // Quad 1 fills (100..140, 100..140) with the texture's top-left texel (red).
    corner(quad.tl, 100, 140, 0.1f, 0.1f);
    corner(quad.bl, 100, 100, 0.1f, 0.1f);
    corner(quad.tr, 140, 140, 0.1f, 0.1f);
    corner(quad.br, 140, 100, 0.1f, 0.1f);
    // All corners of an empty quad sit at one point, so it covers no pixel. Quads 0 and 2 surround
    // the visible one, so a range that started at the wrong quad would show nothing.
    const QuadV3C4T2 empty{};
    atlas->updateQuad(&empty, 0);
    atlas->updateQuad(&quad, 1);
    atlas->updateQuad(&empty, 2);

    drawFrame();
    // Zeroed after drawFrame(), so that draws made by the frame itself are not counted.
    g_uNumberOfDraws = 0;
    TDGLProgram* program = TDShaderCache::sharedShaderCache()->getProgram(kShaderPositionTextureColor);
    program->use();
    program->setBuiltinUniforms();
    // ONE and ZERO replace the background instead of mixing with it, so a pixel can be compared
    // exactly with the texel colour.
    setGLBlendFunc(GL_ONE, GL_ZERO);
    // The count comes first and the starting quad second; the two ones here hide that, while later
    // tests pass different values.
    atlas->drawQuadRange(1, 1);
    EXPECT_EQ(g_uNumberOfDraws, 1u);
    // The triangles share the diagonal from (100, 100) to (140, 140). The point (105, 135) lies
    // above it and (135, 105) below it, while (120, 120) is on the seam, and (145, 120) is 5
    // pixels outside the right edge.
    EXPECT_EQ(pixel(105, 135), test::kTopLeft);  // the first triangle's corner
    EXPECT_EQ(pixel(135, 105), test::kTopLeft);  // the second's
    EXPECT_EQ(pixel(120, 120), test::kTopLeft);
    EXPECT_EQ(pixel(145, 120), (tdColor4B{0, 0, 0, 255}));
}

TEST_F(TDTextureAtlasTest, QuadsAreWrittenInsertedAndRemovedInPlace)
{
    struct Case {
        const char* name;
        std::vector<float> start;
        std::function<void(TDTextureAtlas*)> change;
        std::vector<float> expected;
    };
    // The lambdas in the table capture these quads by reference, so they have to live until the
    // loop below has finished.
    const QuadV3C4T2 nine = quadAt(9);
    const QuadV3C4T2 pair[2] = {quadAt(7), quadAt(8)};
    // In the first case two quads are in use and index 5 is written: the count jumps to 6 and
    // indices 2 to 4 appear as zeros. Inserting shifts later quads up in order, and removal closes
    // the gap in order instead of moving the last quad into it.
    const Case cases[] = {
        {"update past the end keeps the quads between",
         {1, 2},
         [&](TDTextureAtlas* a) { a->updateQuad(&nine, 5); },
         {1, 2, 0, 0, 0, 9}},
        {"insert at 0 moves everything up",
         {1, 2, 3},
         [&](TDTextureAtlas* a) { a->insertQuad(&nine, 0); },
         {9, 1, 2, 3}},
        {"insert at the end appends", {1, 2}, [&](TDTextureAtlas* a) { a->insertQuad(&nine, 2); }, {1, 2, 9}},
        {"insert two at 1",
         {1, 2, 3, 4, 5},
         [&](TDTextureAtlas* a) { a->insertQuads(pair, 1, 2); },
         {1, 7, 8, 2, 3, 4, 5}},
        {"remove from the middle", {1, 2, 3, 4, 5}, [](TDTextureAtlas* a) { a->removeQuadAt(2); }, {1, 2, 4, 5}},
        {"remove the last", {1, 2, 3}, [](TDTextureAtlas* a) { a->removeQuadAt(2); }, {1, 2}},
        {"shrinking keeps what fits", {1, 2, 3, 4, 5}, [](TDTextureAtlas* a) { a->resizeCapacity(2); }, {1, 2}},
        {"growing keeps everything", {1, 2, 3}, [](TDTextureAtlas* a) { a->resizeCapacity(40); }, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ten slots leave room for the longest result, seven quads, so no case runs into the
        // capacity unless it resizes.
        TDTextureAtlas* atlas = atlasWith(10, c.start);
        c.change(atlas);
        EXPECT_EQ(xs(atlas), c.expected);
    }
}

// Inserting needs free room, updating needs an index below the capacity, and removing needs an
// index below the count in use. Each refused call leaves the quads exactly as they were.
TEST_F(TDTextureAtlasTest, WritesPastTheCapacityAreRefusedWithALogLine)
{
    TDTextureAtlas* atlas = atlasWith(2, {1, 2});
    const QuadV3C4T2 nine = quadAt(9);
    test::LogCapture log;
    atlas->insertQuad(&nine, 0);
    atlas->updateQuad(&nine, 2);
    atlas->removeQuadAt(7);
    EXPECT_EQ(xs(atlas), (std::vector<float>{1, 2}));
    // The single insert reports under the name insertQuads, with a count of 1.
    EXPECT_TRUE(log.contains("TDTextureAtlas::insertQuads: 1 quads at index 0 do not fit (2 of 2 in use)"))
        << log.text();
    EXPECT_TRUE(log.contains("TDTextureAtlas::updateQuad: index 2 is past the capacity of 2"));
    EXPECT_TRUE(log.contains("TDTextureAtlas::removeQuadAt: index 7 is past the 2 quads in use"));
}

TEST_F(TDTextureAtlasTest, GrowingKeepsDrawingUpToTheAtlasLimit)
{
    TDTextureAtlas* atlas = atlasWith(1, {});
    // The limit itself is allowed. One quad more is refused and the old capacity stays, so a
    // failed resize leaves the atlas usable; creating an atlas past the limit gives null.
    EXPECT_TRUE(atlas->resizeCapacity(kTextureAtlasMaxQuads));
    EXPECT_EQ(atlas->getCapacity(), 131072u);
    test::LogCapture log;
    EXPECT_FALSE(atlas->resizeCapacity(kTextureAtlasMaxQuads + 1));
    EXPECT_EQ(atlas->getCapacity(), 131072u);
    EXPECT_TRUE(log.contains("a capacity of 131073 quads is past the limit of 131072")) << log.text();
    EXPECT_EQ(TDTextureAtlas::createWithTexture(texture(), kTextureAtlasMaxQuads + 1), nullptr);
}

TEST_F(TDTextureAtlasTest, QuadsPastWhatSixteenBitIndicesReachAreDrawnFromTheirOwnVertices)
{
    // Two draw calls' worth and a few more; every quad is empty but five squares of the
    // texture's top-left texel, each on its own spot, two of them past the first call's reach.
    constexpr unsigned int kPerDraw = kTextureAtlasQuadsPerDraw;
    // Takes three draw calls: two full ones and one of 100 quads. A 16-bit index names 65536
    // vertices, at most 16384 quads, so later calls must start from a different vertex base.
    const unsigned int total = 2 * kPerDraw + 100;
    // The squares sit on the edges of the calls: the first and last quad of the first call, the
    // first of the second, the first of the third, and the very last.
    const struct {
        unsigned int index;
        float x;
    } squares[] = {{0, 100}, {kPerDraw - 1, 200}, {kPerDraw, 300}, {2 * kPerDraw, 400}, {total - 1, 500}};
    TDTextureAtlas* atlas = atlasWith(total, {});
    const QuadV3C4T2 empty{};
    // Writing only the last index brings every quad before it into use as zeros, which draw
    // nothing.
    atlas->updateQuad(&empty, total - 1);
    const tdColor4B white{255, 255, 255, 255};
    for (const auto& square : squares) {
        QuadV3C4T2 quad{};
        const float x1 = square.x;
        const float x2 = square.x + 20;
        quad.tl = V3C4T2{Vertex3F{x1, 320, 0}, white, Tex2F{0.1f, 0.1f}};
        quad.bl = V3C4T2{Vertex3F{x1, 300, 0}, white, Tex2F{0.1f, 0.1f}};
        quad.tr = V3C4T2{Vertex3F{x2, 320, 0}, white, Tex2F{0.1f, 0.1f}};
        quad.br = V3C4T2{Vertex3F{x2, 300, 0}, white, Tex2F{0.1f, 0.1f}};
        atlas->updateQuad(&quad, square.index);
    }
    ASSERT_EQ(atlas->getTotalQuads(), total);

    // Draws onto a fresh frame and returns the indices of the squares whose centre shows the
    // texel. The counter is reset after drawFrame(), so on return it holds only the calls made by
    // draw().
    auto drawn = [&](const std::function<void()>& draw) {
        drawFrame();
        TDGLProgram* program = TDShaderCache::sharedShaderCache()->getProgram(kShaderPositionTextureColor);
        program->use();
        program->setBuiltinUniforms();
        setGLBlendFunc(GL_ONE, GL_ZERO);
        g_uNumberOfDraws = 0;
        draw();
        std::vector<unsigned int> shown;
        for (const auto& square : squares) {
            if (pixel(static_cast<int>(square.x) + 10, 310) == test::kTopLeft) {
                shown.push_back(square.index);
            }
        }
        return shown;
    };
    EXPECT_EQ(drawn([&] { atlas->drawQuads(); }),
              (std::vector<unsigned int>{0, kPerDraw - 1, kPerDraw, 2 * kPerDraw, total - 1}));
    // One call each for kPerDraw, kPerDraw and 100 quads.
    EXPECT_EQ(g_uNumberOfDraws, 3u);
    // This point lies in the gap between the squares at 200..220 and 300..320; a triangle joining
    // vertices of different quads could colour it.
    EXPECT_EQ(pixel(250, 310), (tdColor4B{0, 0, 0, 255}));

    // A range across the first call's reach: its two quads only, in one call.
    EXPECT_EQ(drawn([&] { atlas->drawQuadRange(2, kPerDraw - 1); }),
              (std::vector<unsigned int>{kPerDraw - 1, kPerDraw}));
    // Calls are split by the length of the range, not at fixed multiples of kPerDraw: two quads
    // lying either side of that mark still go out together.
    EXPECT_EQ(g_uNumberOfDraws, 1u);
    // The first quads draw as before afterwards.
    EXPECT_EQ(drawn([&] { atlas->drawQuadRange(1, 0); }), (std::vector<unsigned int>{0}));
    // A range wholly past it.
    EXPECT_EQ(drawn([&] { atlas->drawQuadRange(100, 2 * kPerDraw); }),
              (std::vector<unsigned int>{2 * kPerDraw, total - 1}));
}

TEST_F(TDTextureAtlasTest, OnlyChangedQuadsOfTheDrawnRangeAreSentAndOnlyOnce)
{
    TDTextureAtlas* atlas = atlasWith(8, {1, 2, 3, 4});
    // Drops whatever creating and filling the atlas recorded, so that only the draws below count.
    test::bufferUploads().clear();
    atlas->drawQuads();
    atlas->drawQuads();
    ASSERT_EQ(test::bufferUploads().size(), 1u);
    EXPECT_EQ(test::bufferUploads()[0].offset, 0);
    // Four quads in use give 384 bytes; the four free slots of the capacity are not sent. The
    // second draw finds nothing changed and uploads nothing.
    EXPECT_EQ(test::bufferUploads()[0].size, 4 * 96);

    // A range sends only itself.
    const QuadV3C4T2 nine = quadAt(9);
    atlas->updateQuad(&nine, 2);
    test::bufferUploads().clear();
    atlas->drawQuadRange(2, 1);
    ASSERT_EQ(test::bufferUploads().size(), 1u);
    // Quad 2 alone changed, but the upload covers the drawn range, quads 1 and 2: it starts at 1 *
    // 96 and is 192 bytes long.
    EXPECT_EQ(test::bufferUploads()[0].offset, 96);
    EXPECT_EQ(test::bufferUploads()[0].size, 2 * 96);

    // Handing out the array counts as a change: the caller may write through it.
    test::bufferUploads().clear();
    atlas->getQuads();
    atlas->drawQuads();
    EXPECT_EQ(test::bufferUploads().size(), 1u);
}

TEST_F(TDTextureAtlasTest, AnEmptiedAtlasDrawsNothingAndSendsNothing)
{
    TDTextureAtlas* atlas = atlasWith(4, {1, 2});
    // The capacity stays but no quad is in use, so the draw must end before both the upload and
    // the GL draw call.
    atlas->removeAllQuads();
    test::bufferUploads().clear();
    g_uNumberOfDraws = 0;
    atlas->drawQuads();
    EXPECT_EQ(g_uNumberOfDraws, 0u);
    EXPECT_TRUE(test::bufferUploads().empty());
}

TEST_F(TDTextureAtlasTest, AFileWithoutTextureMakesNoAtlas)
{
    test::LogCapture log;
    EXPECT_EQ(TDTextureAtlas::create("missing.png", 4), nullptr);
    EXPECT_TRUE(log.contains("TDTextureAtlas: no texture for missing.png")) << log.text();
}

TEST_F(TDTextureAtlasTest, AtlasesRebuildTheirBuffersWhenTheContextComesBack)
{
    TDTextureAtlas* atlas = atlasWith(4, {1, 2});
    // This draw clears the dirty flag, so the flag seen after the notification can only come from
    // the notification.
    atlas->drawQuads();
    EXPECT_FALSE(atlas->isDirty());
    TDNotificationCenter::sharedNotificationCenter()->postNotification("event_come_to_foreground");
    EXPECT_TRUE(atlas->isDirty());
    test::bufferUploads().clear();
    atlas->drawQuads();
    // The quads did not change, yet they are sent again, because buffers made anew hold none of
    // the earlier data.
    EXPECT_EQ(test::bufferUploads().size(), 1u);
}

}  // namespace
}  // namespace tide
