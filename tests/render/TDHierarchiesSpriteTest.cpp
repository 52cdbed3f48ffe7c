/*
 * Builds hierarchies sprites from a sheet, an animation file and an image in a sandboxed bundle,
 * then checks their quads, their drawn pixels, the events they report and the use counts of the
 * three caches behind them. Sprites are autoreleased, so popping the pool is what ends them and
 * gives their cache entries back. A test that replaces a file has to do that first, or the cached
 * document would be used again. The animate tests drive the action by hand with chosen time steps
 * and read the frame shown from the sprite.
 */
#include "engine/render/TDHierarchiesSprite.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/TDScene.h"
#include "engine/render/TDHierarchiesAnimate.h"
#include "engine/render/TDHierarchiesSpriteAnimationCache.h"
#include "engine/render/TDHierarchiesSpriteRuntimeAnimationCache.h"
#include "engine/render/TDHierarchiesSpriteSheetCache.h"
#include "engine/render/TDTextureAtlas.h"
#include "tests/render/HierarchiesTestSupport.h"
#include "tests/render/SpriteTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"

namespace tide::extension {
namespace {

constexpr tdColor4B kRed = {255, 0, 0, 255};
constexpr tdColor4B kGreen = {0, 255, 0, 255};
// The colour expected wherever no part covers the frame.
constexpr tdColor4B kBlack = {0, 0, 0, 255};

// Records events in the order they arrive. The sprite pointers are kept for comparison and hold no
// reference.
class EventLog : public TDHierarchiesSpriteEventDelegate {
public:
    void onHierarchiesSpriteEvent(TDHierarchiesSprite* sprite, const char* content) override
    {
        // The pair stores a string, so the text is copied and stays valid after the call returns.
        events.emplace_back(sprite, content);
    }
    std::vector<std::pair<TDHierarchiesSprite*, std::string>> events;
};

// Gives each test a sheet, an animation and an image that fit together; a test then overwrites the
// file it wants to vary.
class TDHierarchiesSpriteTest : public test::SceneTest {
protected:
    void SetUp() override
    {
        test::SceneTest::SetUp();
        // The image lies under anim/ while the sheet names it plainly as fx.png, so a sprite finds
        // it through the directory passed to make().
        m_sandbox.write("bundle/anim/fx.png", test::quadrantPNG(64, 64));
        m_sandbox.write("bundle/fx.sprites", test::hierarchiesSheetXml("fx.png", 64, 64, test::twoPartSheetRects()));
        write(test::twoPartSkeleton());
    }
    void write(const test::HierarchiesDescription& description)
    {
        // The path is the same each time. Sprites that are still alive keep the cached document,
        // so a new description takes effect for sprites made once no user is left.
        m_sandbox.write("bundle/fx.hanims", test::hierarchiesAnimationXml(description));
    }
    // A sprite of fx.sprites and fx.hanims, autoreleased; null when initialisation fails.
    TDHierarchiesSprite* make(TDHierarchiesSpriteEventDelegate* delegate = nullptr, const char* sheet = "fx.sprites",
                              const char* directory = "anim/")
    {
        // The new sprite starts with one reference. On failure it is released at once, so whatever
        // it had taken from the caches must be back by the time null is returned; on success the
        // pool takes over that reference.
        auto* sprite = new TDHierarchiesSprite();
        if (!sprite->initWithFiles(sheet, "fx.hanims", delegate, directory)) {
            sprite->release();
            return nullptr;
        }
        sprite->autorelease();
        return sprite;
    }
    static int uses()
    {
        // One living sprite counts three, one in each cache, and zero means that nothing is held
        // any more. Counts under other file names are not seen here.
        return TDHierarchiesSpriteSheetCache::sharedCache()->getUseCount("fx.sprites") +
               TDHierarchiesSpriteAnimationCache::sharedCache()->getUseCount("fx.hanims") +
               TDHierarchiesSpriteRuntimeAnimationCache::sharedCache()->getUseCount("fx.hanims");
    }

    test::FileSandbox m_sandbox;
};

TEST_F(TDHierarchiesSpriteTest, ASpriteShowsFrameZeroWithTheAnimationOriginAtItsPosition)
{
    TDHierarchiesSprite* sprite = make();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getCurrentFrame(), 0);
    EXPECT_EQ(uses(), 3);
    EXPECT_TRUE(sprite->isOpacityModifyRGB());  // decoded images are premultiplied
    EXPECT_EQ(sprite->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(sprite->getBlendFunc().dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
    // The parts together span x 11..132 and y -50..-14, a box of 121 by 36. The anchor is the
    // animation origin as a share of that box: (0 - 11) / 121 across and (0 + 50) / 36 up, so it
    // lies outside the box.
    EXPECT_NEAR(sprite->getAnchorPoint().x, -11 / 121.0f, 1e-5);
    EXPECT_NEAR(sprite->getAnchorPoint().y, 50 / 36.0f, 1e-5);
    EXPECT_NEAR(sprite->getContentSize().width, 121, 1e-4);

    sprite->setPosition(400, 300);
    m_scene->addChild(sprite);
    EXPECT_EQ(drawFrame(), 1u);
    // Body (100..132, -50..-18) in red, the arm (11..19, -46..-14) in green, both from (400, 300).
    EXPECT_EQ(pixel(516, 266), kRed);
    EXPECT_EQ(pixel(415, 270), kGreen);
    // 50 to the right of the origin falls in the gap between the arm, which ends at 19, and the
    // body, which starts at 100.
    EXPECT_EQ(pixel(450, 270), kBlack);

    // Mirrored about the origin, from the next draw on.
    sprite->setFlipX(true);
    // Setting the flip changes no pixel by itself, so the old picture is still there until
    // drawFrame().
    EXPECT_EQ(pixel(516, 266), kRed);
    drawFrame();
    EXPECT_EQ(pixel(516, 266), kBlack);
    // The body pixel was 116 right of the origin and is now 116 left of it: 400 - 116 = 284. The
    // arm pixel goes from 415 to 385 in the same way.
    EXPECT_EQ(pixel(284, 266), kRed);
    EXPECT_EQ(pixel(385, 270), kGreen);
    sprite->setFlipY(true);
    drawFrame();
    // The pixel was 34 below the origin, and the second flip puts it 34 above: 300 + 34 = 334.
    EXPECT_EQ(pixel(284, 334), kRed);

    sprite->removeFromParent();
    // After leaving its parent the sprite is still held by the autorelease pool. Popping the pool
    // ends it, and pushing a new one leaves a pool in place for what follows.
    TDPoolManager::sharedPoolManager()->pop();
    TDPoolManager::sharedPoolManager()->push();
    EXPECT_EQ(uses(), 0);
}

TEST_F(TDHierarchiesSpriteTest, OpacityFadesMainQuadsAndTheBlendFadesThemAgainOnThePixels)
{
    TDHierarchiesSprite* sprite = make();
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(400, 300);
    m_scene->addChild(sprite);
    sprite->setOpacity(128);
    // The colour is scaled by the opacity, then the quad once more: about a quarter.
    EXPECT_EQ(sprite->getColor(), kColorWhite);
    // White scaled by 128/255 gives 128, and scaled once more gives 64. Alpha is scaled a single
    // time and stays 128.
    EXPECT_EQ(sprite->getQuads()[0].tl.colors, (tdColor4B{64, 64, 64, 128}));
    drawFrame();
    // Texture x vertex colour = (64, 0, 0, 128), blended by its alpha over black: about 32.
    const auto red = pixel(516, 266);
    // 64 x 128/255 is about 32; the tolerance covers rounding on the way to the frame.
    EXPECT_NEAR(red.r, 32, 2);
    EXPECT_EQ(red.g, 0);

    sprite->setColor(tdColor3B{255, 0, 255});
    // The getter returns the colour as set, not the scaled one that the quads carry.
    EXPECT_EQ(sprite->getColor(), (tdColor3B{255, 0, 255}));
    EXPECT_EQ(sprite->getQuads()[0].tl.colors.g, 0);
}

TEST_F(TDHierarchiesSpriteTest, FrameEventsAreReportedOnceForEachDisplay)
{
    test::HierarchiesDescription d = test::twoPartSkeleton();
    // Two events share frame 3, and the first in the list is the one reported. Frame 20 lies past
    // the ten frames of the document but has an event all the same.
    d.events = {{0, "start"}, {3, "hit"}, {3, "ignored"}, {20, "beyond"}};
    write(d);
    EventLog log;
    TDHierarchiesSprite* sprite = make(&log);
    ASSERT_NE(sprite, nullptr);
    // Frame 0 is displayed during initialisation, so the delegate has to be passed to it to hear
    // "start"; set afterwards, it would be too late.
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0], std::make_pair(sprite, std::string("start")));

    // Asking for the frame already shown succeeds but is not a new display, so no event follows.
    EXPECT_TRUE(sprite->showFrame(0));
    EXPECT_EQ(log.events.size(), 1u);
    EXPECT_TRUE(sprite->showFrame(3));
    // A redraw counts as a display of the same frame and reports its event again, which makes
    // three: start, hit, hit.
    EXPECT_TRUE(sprite->redraw());
    ASSERT_EQ(log.events.size(), 3u);
    EXPECT_EQ(log.events[1].second, "hit");
    EXPECT_EQ(log.events[2].second, "hit");

    // Past the document: the event is still told, the display stays.
    const std::vector<QuadV3C4T2> before = sprite->getQuads();
    EXPECT_FALSE(sprite->showFrame(20));
    EXPECT_EQ(log.events.back().second, "beyond");
    EXPECT_EQ(sprite->getCurrentFrame(), 3);
    EXPECT_EQ(sprite->getQuads().size(), before.size());
    EXPECT_FALSE(sprite->showFrame(-1));
}

TEST_F(TDHierarchiesSpriteTest, SpritesOfOneFileShareTheirComputedFrames)
{
    test::HierarchiesDescription d = test::twoPartSkeleton();
    d.layers[1].keyFrames = {{0, 5, true, {test::hierarchiesElement(0, 0, 0)}},
                             {5, 5, false, {test::hierarchiesElement(0, 40, 0)}}};
    write(d);
    TDHierarchiesSprite* first = make();
    TDHierarchiesSprite* second = make();
    // Both sprites stay alive in the pool for the whole test, which keeps the shared runtime entry
    // in its cache.
    ASSERT_NE(second, nullptr);
    auto* entry = TDHierarchiesSpriteRuntimeAnimationCache::sharedCache()->findRuntimeAnimation("fx.hanims");
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->frames.size(), 10u);
    // Frames are computed on demand: two sprites showing frame 0 leave frame 2 unbuilt, and the
    // first one to show it fills the entry for both.
    EXPECT_FALSE(entry->frames[2].built);
    EXPECT_TRUE(first->showFrame(2));
    EXPECT_TRUE(entry->frames[2].built);
    EXPECT_NEAR(entry->frames[2].quads[0].bl.vertices.x, 20, 1e-4);

    // The cached frame holds markers; each sprite finishes its own copy.
    second->setColor(tdColor3B{0, 0, 255});
    EXPECT_TRUE(second->showFrame(2));
    EXPECT_NEAR(second->getQuads()[0].bl.vertices.x, 20, 1e-4);
    // The shared quad still has its marker of 1 for u, and the sprites differ in red, 0 against
    // 255. If a sprite finished the cached quads in place, its colour and texture coordinates
    // would leak into the other.
    EXPECT_EQ(entry->frames[2].quads[0].bl.texCoords.u, 1.0f);
    EXPECT_EQ(second->getQuads()[0].bl.colors.r, 0);
    EXPECT_EQ(first->getQuads()[0].bl.colors.r, 255);
    EXPECT_FLOAT_EQ(first->getQuads()[0].bl.texCoords.v, 0.5f);
    EXPECT_EQ(TDHierarchiesSpriteRuntimeAnimationCache::sharedCache()->getUseCount("fx.hanims"), 2);
}

TEST_F(TDHierarchiesSpriteTest, ADyeingPartTakesItsSymbolsDyeAndTheSpritesOpacity)
{
    test::HierarchiesDescription d = test::twoPartSkeleton();
    // Item 0 gets a dyeing part and is the one element left on the one layer, so it yields two
    // quads: the main one first, then the dyeing part.
    d.items[0].dyeingPartItemIndex = 1;
    d.layers.pop_back();
    d.layers[0].keyFrames[0].elements = {test::hierarchiesElement(0, 0, 0)};
    write(d);
    TDHierarchiesSprite* sprite = make();
    ASSERT_NE(sprite, nullptr);
    ASSERT_EQ(sprite->getQuads().size(), 2u);
    // White and opaque: only the dyeing part is modulated (by its white dye).
    EXPECT_EQ(sprite->getQuads()[1].tl.colors, (tdColor4B{255, 255, 255, 255}));
    // The state is changed in place through the returned map, and the quads are read after
    // setColor().
    sprite->getSymbolStates()["torso"].dyeColor = tdColor3B{0, 255, 0};
    sprite->setColor(tdColor3B{255, 0, 0});
    EXPECT_EQ(sprite->getQuads()[0].tl.colors, (tdColor4B{255, 0, 0, 255}));
    // The red of the sprite stays off the dyeing part. Were both applied, green times red would
    // leave black.
    EXPECT_EQ(sprite->getQuads()[1].tl.colors, (tdColor4B{0, 255, 0, 255}));
}

TEST_F(TDHierarchiesSpriteTest, AFailedSetUpIsLoggedAndHoldsNothing)
{
    struct Case {
        const char* name;
        // Null leaves the sheet already in the sandbox. The first case depends on that, so it has
        // to run before the cases that overwrite the sheet with bad text.
        const char* sheetXml;
        const char* directory;
        const char* log;
    };
    // The empty sheet has no image name, so the texture path in its message is the directory
    // alone.
    const Case cases[] = {
        {"no image", nullptr, "missing/", "TDHierarchiesSprite: no texture missing/fx.png for fx.sprites"},
        {"malformed sheet", "<img name=\"fx.png\" w=\"64\"", "anim/",
         "TDHierarchiesSprite: cannot show fx.hanims with fx.sprites: a file is malformed"},
        {"empty sheet", "<nothing/>", "anim/", "TDHierarchiesSprite: no texture anim/ for fx.sprites"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.sheetXml != nullptr) {
            m_sandbox.write("bundle/fx.sprites", c.sheetXml);
        }
        test::LogCapture log;
        EXPECT_EQ(make(nullptr, "fx.sprites", c.directory), nullptr);
        EXPECT_TRUE(log.contains(c.log)) << log.text();
        // With no count left over from a failed try, the next case reads its own sheet instead of
        // a cached one.
        EXPECT_EQ(uses(), 0);
    }
    // Once the file is mended, it is read afresh.
    m_sandbox.write("bundle/fx.sprites", test::hierarchiesSheetXml("fx.png", 64, 64, test::twoPartSheetRects()));
    EXPECT_NE(make(), nullptr);
    // The good sprite has to go first. While it lived, the cached animation would be used and the
    // broken text written next would not be read.
    TDPoolManager::sharedPoolManager()->pop();
    TDPoolManager::sharedPoolManager()->push();
    EXPECT_EQ(uses(), 0);
    m_sandbox.write("bundle/fx.hanims", "<Hierarchies version=\"1\"><items>");
    test::LogCapture log;
    EXPECT_EQ(make(), nullptr);
    // The animation reports the damage under its own name, and the sprite then reports that it
    // cannot be shown.
    EXPECT_TRUE(log.contains("TDHierarchiesSpriteAnimation fx.hanims: malformed XML")) << log.text();
    EXPECT_TRUE(log.contains("a file is malformed")) << log.text();
    EXPECT_EQ(uses(), 0);
}

// ---- the animate action ----

class TDHierarchiesAnimateTest : public TDHierarchiesSpriteTest {
protected:
    TDHierarchiesAnimate* start(const test::HierarchiesDescription& description, const char* name)
    {
        // Earlier sprites go, so the file is read afresh.
        TDPoolManager::sharedPoolManager()->pop();
        TDPoolManager::sharedPoolManager()->push();
        write(description);
        // A fatal assertion needs a function returning void, so this helper can merely record a
        // failure and go on.
        m_sprite = make();
        EXPECT_NE(m_sprite, nullptr);
        TDHierarchiesAnimate* action = TDHierarchiesAnimate::create(name, m_sprite->getAnimation());
        EXPECT_NE(action, nullptr);
        // The action is started directly on the sprite, and the tests advance it with step(),
        // which makes the elapsed time exact.
        action->startWithTarget(m_sprite);
        return action;
    }
    // Not owned: the autorelease pool keeps the sprite alive, and the next start() ends it before
    // storing a new one.
    TDHierarchiesSprite* m_sprite = nullptr;
};

TEST_F(TDHierarchiesAnimateTest, AnAnimationRunsThroughItsFramesAndShowsTheLastAtTheEnd)
{
    test::HierarchiesDescription d = test::twoPartSkeleton();
    TDHierarchiesAnimate* action = start(d, "run");
    // Ten frames, 0 to 9, of a tenth of a second each.
    EXPECT_FLOAT_EQ(action->getDuration(), 1.0f);
    struct Step {
        float dt;
        int frame;
        bool done;
    };
    for (const Step& s :
         {Step{0, 0, false}, Step{0.25f, 2, false}, Step{0.25f, 4, false}, Step{0.4f, 8, false}, Step{0.1f, 9, true}}) {
        // The steps add up to 0, 0.25, 0.5, 0.9 and 1 second. The last frame appears with the step
        // that reaches the full duration, and the action is done in that same step.
        action->step(s.dt);
        EXPECT_EQ(m_sprite->getCurrentFrame(), s.frame) << s.dt;
        EXPECT_EQ(action->isDone(), s.done);
    }

    // A copy plays the same animation of the same document.
    auto* copy = static_cast<TDHierarchiesAnimate*>(action->copy());
    EXPECT_EQ(copy->getAnimationName(), "run");
    EXPECT_FLOAT_EQ(copy->getDuration(), 1.0f);
    // copy() hands its reference to the caller, unlike create(), so it is released here.
    copy->release();

    test::LogCapture log;
    EXPECT_EQ(TDHierarchiesAnimate::create("idle", m_sprite->getAnimation()), nullptr);
    EXPECT_TRUE(log.contains("TDHierarchiesAnimate: no animation named idle")) << log.text();
}

TEST_F(TDHierarchiesAnimateTest, LoopsSingleFramesAndAStoppedClock)
{
    test::HierarchiesDescription d = test::twoPartSkeleton();
    // "run" covers frames 0 to 9 and loops; "pose" starts and ends on frame 5 and does not.
    d.animations = {{"run", 0, 9, true}, {"pose", 5, 5, false}};
    {
        SCOPED_TRACE("a loop never ends and starts again after its end");
        TDHierarchiesAnimate* loop = start(d, "run");
        loop->step(0);
        loop->step(0.6f);
        EXPECT_FALSE(loop->isDone());
        loop->step(0.6f);  // crosses the end: the end frame shows
        EXPECT_EQ(m_sprite->getCurrentFrame(), 9);
        EXPECT_FALSE(loop->isDone());
        loop->step(0.1f);
        EXPECT_EQ(m_sprite->getCurrentFrame(), 2);  // 0.2 s into the next round
        EXPECT_FALSE(loop->isDone());
    }
    {
        SCOPED_TRACE("a single frame lasts one frame period");
        TDHierarchiesAnimate* pose = start(d, "pose");
        EXPECT_FLOAT_EQ(pose->getDuration(), 0.1f);
        pose->step(0);
        EXPECT_EQ(m_sprite->getCurrentFrame(), 5);
        pose->step(0.1f);
        // The end of the action leaves its frame on display.
        EXPECT_EQ(m_sprite->getCurrentFrame(), 5);
        EXPECT_TRUE(pose->isDone());
    }
    {
        SCOPED_TRACE("frame rate 0: the start frame for ever");
        d.frameRate = 0;
        // The range starts at 3, so the start frame of the animation cannot be confused with frame
        // 0, which the sprite shows from the beginning.
        d.animations = {{"run", 3, 9, false}};
        TDHierarchiesAnimate* stuck = start(d, "run");
        for (int i = 0; i < 3; ++i) {
            // Even steps of 100 seconds neither move the frame nor finish the action, although it
            // does not loop.
            stuck->step(100);
            EXPECT_EQ(m_sprite->getCurrentFrame(), 3);
            EXPECT_FALSE(stuck->isDone());
        }
    }
}

}  // namespace
}  // namespace tide::extension
