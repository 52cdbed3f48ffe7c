/*
 * Exercises the batch node that draws its descendant sprites out of one texture atlas, judging it
 * by rendered pixels, draw counts and the atlas itself. The fixture makes a shared 64 x 64
 * picture, and its helpers build sprites and batches over it. Tests change sprites, call
 * drawFrame() and then read back pixels or quads. That call matters: a changed order or position
 * reaches the atlas on the next visit, not when it is set. Adding or removing a child, by
 * contrast, changes the atlas at once.
 */
#include "engine/render/TDSpriteBatchNode.h"

#include <gtest/gtest.h>
#include <png.h>

#include <functional>
#include <vector>

#include "engine/core/TDArray.h"
#include "engine/core/TDPoolManager.h"
#include "engine/core/TDScene.h"
#include "engine/render/TDSprite.h"
#include "engine/render/TDTexture2D.h"
#include "engine/render/TDTextureAtlas.h"
#include "engine/render/TDTextureCache.h"
#include "tests/platform/ImageFixtures.h"
#include "tests/render/SpriteTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"

namespace tide {
namespace {

// What a frame shows where nothing was drawn, when drawFrame() is given no clear colour. Comparing
// a pixel with it tells background from sprite.
constexpr tdColor4B kOpaqueBlack = {0, 0, 0, 255};

class TDSpriteBatchNodeTest : public test::SceneTest {
protected:
    void SetUp() override
    {
        // The base goes first: a texture needs a current GL context, and nothing in this fixture
        // makes one.
        test::SceneTest::SetUp();
        m_texture = test::textureFromPixels(test::quadrantPicture(64, 64), 64, 64);
    }
    // The default rect takes the whole picture; a 32 x 32 rect on one quadrant gives a sprite of a
    // single colour.
    TDSprite* sprite(const TDRect& rect = TDRect(0, 0, 64, 64)) { return TDSprite::createWithTexture(m_texture, rect); }
    // The node goes straight into the scene, which then owns it and visits it in drawFrame(). A
    // capacity of 0 asks for the atlas's default size.
    TDSpriteBatchNode* batch(unsigned int capacity = 0)
    {
        TDSpriteBatchNode* node = TDSpriteBatchNode::createWithTexture(m_texture, capacity);
        m_scene->addChild(node);
        return node;
    }
    // The sprites' order in the atlas, named by their tags.
    static std::vector<int> atlasOrder(TDSpriteBatchNode* node)
    {
        std::vector<int> tags;
        unsigned int index = 0;
        // Walks the descendants in list order and expects their stored atlas indices to count up
        // 0, 1, 2 beside it, so a caller comparing tags also checks that list and indices agree.
        // The cast relies on a batch refusing children that are not sprites.
        for (TDObject* object : *node->getDescendants()) {
            auto* s = static_cast<TDSprite*>(object);
            EXPECT_EQ(s->getAtlasIndex(), index++) << "tag " << s->getTag();
            tags.push_back(s->getTag());
        }
        return tags;
    }

    // A small scene of sprites with every kind of change, built on the given parent
    // (a batch node, or a plain node for the same sprites drawn loose).
    void populate(TDNode* parent)
    {
        // One change to an entry, so that a wrong picture can be traced to a single property.
        const struct {
            TDPoint position;
            std::function<void(TDSprite*)> set;
        } kinds[] = {
            {TDPoint(100, 100), [](TDSprite*) {}},
            {TDPoint(250, 120), [](TDSprite* s) { s->setRotation(30); }},
            {TDPoint(400, 140), [](TDSprite* s) { s->setScaleX(1.5f); }},
            {TDPoint(550, 160), [](TDSprite* s) { s->setSkewY(20); }},
            {TDPoint(700, 180), [](TDSprite* s) { s->setFlipX(true); }},
            {TDPoint(850, 200), [](TDSprite* s) { s->setColor(tdc3(100, 255, 50)); }},
            {TDPoint(100, 400), [](TDSprite* s) { s->setAnchorPoint(TDPoint(0, 1)); }},
            {TDPoint(300, 400), [](TDSprite* s) { s->setOpacity(128); }},
            {TDPoint(130, 130), [](TDSprite* s) { s->setZOrder(-1); }},  // under the first
        };
        for (const auto& kind : kinds) {
            TDSprite* s = sprite();
            s->setPosition(kind.position);
            parent->addChild(s);
            // The change comes after addChild(), so in a batch it has to pass through the update
            // of a sprite that is already batched.
            kind.set(s);
        }
        // A sprite with a child in front of it and one behind, moved with it.
        TDSprite* holder = sprite();
        holder->setPosition(TDPoint(600, 450));
        parent->addChild(holder);
        TDSprite* front = sprite(TDRect(0, 0, 32, 32));
        front->setPosition(TDPoint(64, 64));
        holder->addChild(front, 1);
        TDSprite* back = sprite(TDRect(32, 32, 32, 32));
        back->setPosition(TDPoint(0, 0));
        holder->addChild(back, -1);
        // Rotated last, with both children attached, so the turn has to carry over to them.
        holder->setRotation(-20);
    }

    TDTexture2D* m_texture = nullptr;
};

TEST_F(TDSpriteBatchNodeTest, ABatchDrawsInOneCallWhatLooseSpritesDrawInMany)
{
    TDNode* loose = TDNode::create();
    m_scene->addChild(loose);
    populate(loose);
    // Nine kinds plus the holder, front and back make 12 loose sprites, at one draw call apiece.
    EXPECT_EQ(drawFrame(), 12u);
    const std::vector<uint8_t> loosePicture = framePixels();

    // The loose sprites must leave first, or they would be drawn along with the batch and could
    // hide a sprite it missed.
    m_scene->removeChild(loose, true);
    populate(batch());
    EXPECT_EQ(drawFrame(), 1u);
    const std::vector<uint8_t> batchedPicture = framePixels();

    // Counts the colour bytes that are more than 1 apart, so 100 matches 99 to 101. The sums are
    // done in int, so 255 + 1 is 256 and does not wrap to 0. Counting gives one failure for the
    // picture instead of one for each byte.
    size_t differing = 0;
    for (size_t i = 0; i < loosePicture.size(); ++i) {
        // The same triangles through a different path; allow a rounding step.
        if (loosePicture[i] > batchedPicture[i] + 1 || batchedPicture[i] > loosePicture[i] + 1) {
            ++differing;
        }
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_NE(pixel(100, 100), kOpaqueBlack);  // something was drawn at all
}

TEST_F(TDSpriteBatchNodeTest, TheAtlasStartsAt29AndGrowsByAThirdWhenFull)
{
    TDSpriteBatchNode* node = batch(0);
    EXPECT_EQ(node->getTextureAtlas()->getCapacity(), 29u);
    // Twenty-nine sprites fill the atlas and the thirtieth forces it to grow once: (29 + 1) * 4 /
    // 3 = 40. A third on top of 29 itself would give 38.
    for (int i = 0; i < 30; ++i) {
        node->addChild(sprite());
    }
    EXPECT_EQ(node->getTextureAtlas()->getCapacity(), 40u);
    EXPECT_EQ(node->getTextureAtlas()->getTotalQuads(), 30u);
}

TEST_F(TDSpriteBatchNodeTest, ChildrenBehindASpriteComeBeforeItInTheAtlas)
{
    TDSpriteBatchNode* node = batch();
    TDSprite* parent = sprite();
    // The arguments after the sprite are its z order and then its tag; the tags name the sprites
    // in the expected order below.
    node->addChild(parent, 0, 1);
    parent->addChild(sprite(), 1, 3);
    parent->addChild(sprite(), -1, 2);
    TDSprite* later = sprite();
    node->addChild(later, 0, 4);
    // A z order ranks a sprite among its siblings and against its parent, not across the batch. So
    // -5 puts sprite 5 before its parent 4, yet still after 2, 1 and 3, which belong to the
    // earlier sprite.
    later->addChild(sprite(), -5, 5);
    drawFrame();
    EXPECT_EQ(atlasOrder(node), (std::vector<int>{2, 1, 3, 5, 4}));
}

TEST_F(TDSpriteBatchNodeTest, ReorderingIsLazyAndOnlyForARealChange)
{
    TDSpriteBatchNode* node = batch();
    // Two overlapping sprites: the later one on top.
    TDSprite* red = sprite(TDRect(0, 0, 32, 32));  // the red quadrant
    // Red covers x from 184 to 216 and yellow, ten further right, from 194 to 226. The pixel read
    // at 205 lies in both, so its colour tells which one is on top.
    red->setPosition(TDPoint(200, 200));
    node->addChild(red, 0, 1);
    TDSprite* yellow = sprite(TDRect(32, 32, 32, 32));
    yellow->setPosition(TDPoint(210, 200));
    node->addChild(yellow, 0, 2);
    drawFrame();
    EXPECT_EQ(pixel(205, 200), test::kBottomRight);
    EXPECT_EQ(atlasOrder(node), (std::vector<int>{1, 2}));

    // A copy and not a reference, so it keeps the old values when the atlas is rewritten.
    const QuadV3C4T2 before = node->getTextureAtlas()->getQuads()[0];
    yellow->setZOrder(0);  // unchanged: nothing to do
    node->reorderChild(yellow, 0);
    red->setZOrder(1);
    // Nothing moves until the next visit.
    EXPECT_EQ(atlasOrder(node), (std::vector<int>{1, 2}));
    EXPECT_EQ(node->getTextureAtlas()->getQuads()[0].bl.vertices.x, before.bl.vertices.x);
    drawFrame();
    EXPECT_EQ(atlasOrder(node), (std::vector<int>{2, 1}));
    EXPECT_EQ(pixel(205, 200), test::kTopLeft);

    // A child sprite's z change re-sorts the batch too.
    TDSprite* child = sprite(TDRect(32, 0, 32, 32));
    child->setPosition(TDPoint(16, 16));
    red->addChild(child, 1, 3);
    drawFrame();
    EXPECT_EQ(atlasOrder(node), (std::vector<int>{2, 1, 3}));
    // Behind its parent but not behind yellow: red and its child rank together above yellow, so
    // the child lands between the two and the order becomes 2, 3, 1.
    child->setZOrder(-1);
    drawFrame();
    EXPECT_EQ(atlasOrder(node), (std::vector<int>{2, 3, 1}));
}

TEST_F(TDSpriteBatchNodeTest, RemovingASpriteClosesTheGapAndKeepsTheOthersQuads)
{
    TDSpriteBatchNode* node = batch();
    std::vector<TDSprite*> sprites;
    for (int i = 0; i < 5; ++i) {
        sprites.push_back(sprite());
        // The sprites are 64 wide and 70 apart, so no two quads share a left edge and a moved quad
        // can be recognised by its x.
        sprites.back()->setPosition(TDPoint(100.0f + 70 * i, 300));
        node->addChild(sprites.back(), 0, i);
    }
    drawFrame();
    // Sprite 3 stands at 100 + 70 * 3 = 310, so its left edge is 278. After the removal slot 2
    // must hold this value.
    const float x3 = node->getTextureAtlas()->getQuads()[3].bl.vertices.x;
    TDSprite* removed = sprites[2];
    // Keeps the sprite alive past its removal, for the reads below.
    removed->retain();
    node->removeChild(removed, true);
    EXPECT_EQ(atlasOrder(node), (std::vector<int>{0, 1, 3, 4}));
    EXPECT_EQ(node->getTextureAtlas()->getQuads()[2].bl.vertices.x, x3);
    // Out of the batch it draws itself again, at its own place.
    EXPECT_EQ(removed->getBatchNode(), nullptr);
    EXPECT_EQ(removed->getAtlasIndex(), kSpriteIndexNotInitialized);
    // A left edge of 0 means the quad is back in the sprite's own space. In the batch it was 240 -
    // 32 = 208.
    EXPECT_FLOAT_EQ(removed->getQuad().bl.vertices.x, 0);
    removed->release();

    node->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(node->getTextureAtlas()->getTotalQuads(), 0u);
    EXPECT_EQ(node->getDescendants()->count(), 0u);
    EXPECT_EQ(drawFrame(), 0u);
}

TEST_F(TDSpriteBatchNodeTest, ASpriteThatOutlivesItsBatchDrawsItselfAgain)
{
    // Not made with batch(), which would give the node to the scene and keep it alive.
    TDSpriteBatchNode* node = TDSpriteBatchNode::createWithTexture(m_texture);
    node->retain();
    TDSprite* kept = sprite();
    kept->retain();
    node->addChild(kept);
    // From here the pool has the last reference to the batch, so popping the pool destroys it,
    // while the retained sprite lives on.
    node->release();
    TDPoolManager::sharedPoolManager()->pop();  // the batch goes here
    // Gives later autoreleased objects a pool to land in.
    TDPoolManager::sharedPoolManager()->push();
    EXPECT_EQ(kept->getBatchNode(), nullptr);
    kept->setOpacity(10);  // wrote into the dead batch's atlas before
    kept->setPosition(TDPoint(300, 300));
    m_scene->addChild(kept);
    kept->release();
    EXPECT_EQ(drawFrame(), 1u);
    // At opacity 10 of 255 the sprite is faint, so the test asks for something other than black
    // and not for a known colour.
    EXPECT_NE(pixel(290, 310), kOpaqueBlack);
}

TEST_F(TDSpriteBatchNodeTest, HiddenSpritesAndTheirChildrenCollapseToNothing)
{
    TDSpriteBatchNode* node = batch();
    TDSprite* parent = sprite();
    parent->setPosition(TDPoint(300, 300));
    node->addChild(parent);
    TDSprite* child = sprite();
    child->setPosition(TDPoint(10, 10));
    parent->addChild(child);
    drawFrame();
    EXPECT_NE(pixel(300, 300), kOpaqueBlack);

    parent->setVisible(false);
    drawFrame();
    // Slot 0 is the parent and slot 1 the child, which was not hidden itself and goes with its
    // parent. With opposite corners at 0 a quad has no area to paint.
    for (unsigned int i = 0; i < 2; ++i) {
        const QuadV3C4T2& quad = node->getTextureAtlas()->getQuads()[i];
        EXPECT_EQ(quad.tl.vertices.x, 0);
        EXPECT_EQ(quad.br.vertices.y, 0);
    }
    EXPECT_EQ(pixel(300, 300), kOpaqueBlack);
}

TEST_F(TDSpriteBatchNodeTest, AMoveMarksTheDescendantsDirtyOncePerFrame)
{
    TDSpriteBatchNode* node = batch();
    TDSprite* parent = sprite();
    node->addChild(parent);
    TDSprite* child = sprite();
    parent->addChild(child);
    TDSprite* grandchild = sprite();
    child->addChild(grandchild);
    drawFrame();
    // Drawing has cleared the flags, which is the state the next move must start from.
    EXPECT_FALSE(grandchild->isDirty());

    parent->setPosition(TDPoint(50, 50));
    EXPECT_TRUE(child->isDirty());
    EXPECT_TRUE(grandchild->isDirty());
    // Already marked: a second move does not walk the children again.
    grandchild->setDirty(false);
    parent->setPosition(TDPoint(60, 60));
    EXPECT_FALSE(grandchild->isDirty());

    drawFrame();
    // The child follows its parent within the batch.
    EXPECT_FLOAT_EQ(child->getTransformToBatch().tx, parent->getTransformToBatch().tx - 32);
}

TEST_F(TDSpriteBatchNodeTest, BlendingFollowsTheTextureAndOnlySpritesAreTaken)
{
    // Raw pixels keep straight colours, which blending must still multiply by alpha. A decoded PNG
    // already holds that product and takes GL_ONE.
    EXPECT_EQ(batch()->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));
    test::FileSandbox sandbox;
    sandbox.write("bundle/sheet.png", test::quadrantPNG(8, 8));
    TDSpriteBatchNode* premultiplied = TDSpriteBatchNode::create("sheet.png");
    ASSERT_NE(premultiplied, nullptr);
    EXPECT_EQ(premultiplied->getBlendFunc().src, static_cast<GLenum>(GL_ONE));

    // Has to exist before the refused calls below, or their messages would be missed.
    test::LogCapture log;
    EXPECT_EQ(TDSpriteBatchNode::create("missing.png"), nullptr);
    premultiplied->addChild(TDNode::create(), 0, 7);
    EXPECT_EQ(premultiplied->getChildrenCount(), 0u);
    TDSprite* batched = sprite();
    premultiplied->addChild(batched);
    batched->addChild(TDNode::create(), 0, 8);
    EXPECT_EQ(batched->getChildrenCount(), 0u);
    EXPECT_TRUE(log.contains("TDSpriteBatchNode: no texture for missing.png")) << log.text();
    EXPECT_TRUE(log.contains("TDSpriteBatchNode::addChild: only sprites can be batched (child tag 7)"));
    EXPECT_TRUE(log.contains("TDSprite::addChild: a batched sprite takes only sprites as children (child tag 8)"));
    // A batched sprite keeps the batch's texture.
    batched->setTexture(test::textureFromPixels(test::quadrantPicture(2, 2), 2, 2));
    EXPECT_EQ(batched->getTexture(), m_texture);
}

TEST_F(TDSpriteBatchNodeTest, ChangingTexturesBetweenStraightAndPremultipliedAlphaBlendsEachRight)
{
    // Red at half alpha, once with straight colours and once decoded from a PNG, which
    // premultiplies: drawn over blue, each must give the same half-and-half colour.
    const std::vector<uint8_t> halfRed = {255, 0, 0, 128, 255, 0, 0, 128, 255, 0, 0, 128, 255, 0, 0, 128};
    TDTexture2D* straight = test::textureFromPixels(halfRed, 2, 2);
    test::PngSpec spec;
    spec.width = spec.height = 2;
    spec.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    spec.samples.assign(halfRed.begin(), halfRed.end());
    test::FileSandbox sandbox;
    sandbox.write("bundle/half.png", test::makePNG(spec));
    TDTexture2D* premultiplied = TDTextureCache::sharedTextureCache()->addImage("half.png");
    ASSERT_NE(premultiplied, nullptr);
    ASSERT_TRUE(premultiplied->hasPremultipliedAlpha());

    TDSpriteBatchNode* node = TDSpriteBatchNode::createWithTexture(straight);
    m_scene->addChild(node);
    TDSprite* square = TDSprite::createWithTexture(straight, TDRect(0, 0, 2, 2));
    // The 2 x 2 picture now covers 80 to 120 both ways, so the pixel at (100, 100) is well inside.
    square->setScale(20);
    square->setPosition(TDPoint(100, 100));
    node->addChild(square);

    // Red is 255 * 128 / 255 = 128, and the blue left over is 255 * 127 / 255 = 127. A wrong
    // source factor stands out: GL_ONE on straight colours gives a red of 255, GL_SRC_ALPHA on
    // premultiplied ones about 64.
    const tdColor4B mixed = {128, 0, 127, 255};
    // Alternating covers the switch in both directions, and going back to a kind used before.
    TDTexture2D* const sequence[] = {straight, premultiplied, straight, premultiplied};
    for (TDTexture2D* texture : sequence) {
        SCOPED_TRACE(texture == straight ? "straight" : "premultiplied");
        node->setTexture(texture);
        // Clears to blue, the backdrop in the sum above.
        drawFrame(0, 0, 1);
        const test::HeadlessGL::Pixel drawn = pixel(100, 100);
        EXPECT_NEAR(drawn.r, mixed.r, 1);
        EXPECT_EQ(drawn.g, 0);
        EXPECT_NEAR(drawn.b, mixed.b, 1);
    }
    // A blend the caller chose survives a premultiplied texture.
    node->setBlendFunc(tdBlendFunc{GL_SRC_ALPHA, GL_ONE});
    node->setTexture(premultiplied);
    EXPECT_EQ(node->getBlendFunc().dst, static_cast<GLenum>(GL_ONE));
}

TEST_F(TDSpriteBatchNodeTest, ABatchPastWhatSixteenBitIndicesReachDrawsEverySpriteWhereItStands)
{
    // One sprite more than one draw call's 16-bit indices reach: the last is drawn by a second
    // call from its own vertices, not the first sprite's again.
    TDSpriteBatchNode* node = batch(kTextureAtlasQuadsPerDraw + 1);
    // These sprites share one spot, far from the last. A second call that began again at the first
    // vertices would repaint (100, 100) and leave (700, 500) black. A 16-bit index reaches 65536
    // vertices, which is 16384 quads of four.
    for (unsigned int i = 0; i < kTextureAtlasQuadsPerDraw; ++i) {
        TDSprite* s = sprite(TDRect(0, 0, 8, 8));
        s->setPosition(TDPoint(100, 100));
        node->addChild(s);
    }
    TDSprite* last = sprite(TDRect(0, 0, 8, 8));
    last->setPosition(TDPoint(700, 500));
    node->addChild(last);
    EXPECT_EQ(node->getChildrenCount(), kTextureAtlasQuadsPerDraw + 1);
    EXPECT_EQ(drawFrame(), 2u);
    EXPECT_EQ(pixel(100, 100), test::kTopLeft);
    EXPECT_EQ(pixel(700, 500), test::kTopLeft);
    EXPECT_EQ(pixel(400, 300), kOpaqueBlack);
    // Moved, it is drawn where it went.
    last->setPosition(TDPoint(300, 450));
    drawFrame();
    EXPECT_EQ(pixel(300, 450), test::kTopLeft);
    EXPECT_EQ(pixel(700, 500), kOpaqueBlack);
}

TEST_F(TDSpriteBatchNodeTest, ACapacityPastTheAtlasLimitIsTakenAsTheLimit)
{
    test::LogCapture log;
    // One past the limit, 131072 + 1 = 131073. The request is cut down with a log line and not
    // refused, so there is still a node to ask.
    TDSpriteBatchNode* node = batch(kTextureAtlasMaxQuads + 1);
    EXPECT_EQ(node->getTextureAtlas()->getCapacity(), kTextureAtlasMaxQuads);
    EXPECT_TRUE(log.contains("a capacity of 131073 is past the atlas limit; 131072 taken")) << log.text();
}

}  // namespace
}  // namespace tide
