/*
 * Checks how sprite sheets turn into named frames in the shared cache, and how long a sheet, its
 * frames and its texture then live. Tests write plists and PNGs into a sandbox's bundle folder,
 * load them by relative path and look frames up by name. The first fixture covers parsing, naming
 * and failed loads; the second draws sheets in a scene and calls removeUnusedTextures() to see
 * what goes. That depends on reference counts, so pools are pushed and popped around the loads: a
 * sprite still waiting in a pool keeps its sheet in use.
 */
#include "engine/render/TDSpriteFrameCache.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/TDDictionary.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDLayer.h"
#include "engine/core/TDPoolManager.h"
#include "engine/core/TDScene.h"
#include "engine/core/TDTexturePurge.h"
#include "engine/render/TDSprite.h"
#include "engine/render/TDSpriteBatchNode.h"
#include "engine/render/TDSpriteFrame.h"
#include "engine/render/TDTexture2D.h"
#include "engine/render/TDTextureCache.h"
#include "tests/render/LiveGLObjects.h"
#include "tests/render/SpriteTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SingletonResets.h"

TIDE_TEST_RESET(spriteFrameCache)
{
    // Both shared caches go, since a frame name, a loaded mark or a texture left over would change
    // the lookups and counts that the tests here expect.
    tide::TDSpriteFrameCache::purgeSharedSpriteFrameCache();
    tide::TDTextureCache::purgeSharedTextureCache();
}

namespace tide {
namespace {

using test::plistArray;
using test::plistBool;
using test::plistDict;
using test::plistDocument;
using test::plistInteger;
using test::plistReal;
using test::plistString;

using Entries = test::PlistEntries;

// Builds the text of a whole plist from frames keyed by name. With no metadata that key is left
// out, so the sheet states neither format nor texture; the loader then reads the frames as format
// 0 and looks for a PNG with the sheet's own name.
std::string sheet(const Entries& frames, const Entries& metadata = {})
{
    Entries top = {{"frames", plistDict(frames)}};
    if (!metadata.empty()) {
        top.emplace_back("metadata", plistDict(metadata));
    }
    return plistDocument(plistDict(top));
}

// Where a frame sits, in pixels.
struct Expected {
    TDRect rect;
    bool rotated;
    TDPoint offset;
    TDSize untrimmed;
};

void expectFrame(TDSpriteFrame* frame, const Expected& e)
{
    // On a null frame this leaves the helper before the reads below, but not the test that called
    // it, which runs on.
    ASSERT_NE(frame, nullptr);
    // The actual numbers are streamed because a bare false from equals() would not say which of
    // the four is off.
    EXPECT_TRUE(frame->getRectInPixels().equals(e.rect))
        << frame->getRectInPixels().origin.x << "," << frame->getRectInPixels().origin.y << " "
        << frame->getRectInPixels().size.width << "x" << frame->getRectInPixels().size.height;
    EXPECT_EQ(frame->isRotated(), e.rotated);
    EXPECT_TRUE(frame->getOffsetInPixels().equals(e.offset));
    EXPECT_TRUE(frame->getOriginalSizeInPixels().equals(e.untrimmed));
}

class TDSpriteFrameCacheTest : public test::PooledTest {
protected:
    void SetUp() override
    {
        test::PooledTest::SetUp();
        // Loading a sheet creates a texture. Without a GL surface the test ends here instead of
        // failing later in a less obvious place.
        ASSERT_NE(test::HeadlessGL::surface(), nullptr);
        // Placed beside the plists, because a textureFileName is looked up in the sheet's own
        // folder.
        m_sandbox.write("bundle/sheets/art.png", test::quadrantPNG(64, 64));
    }
    TDSpriteFrameCache* cache() { return TDSpriteFrameCache::sharedSpriteFrameCache(); }

    test::FileSandbox m_sandbox;
};

TEST_F(TDSpriteFrameCacheTest, EveryFormatReadsRectRotationOffsetAndUntrimmedSize)
{
    // Some entries carry decoys. Format 1 has a true rotated flag that must be ignored, and the 99
    // x 99 in format 3's textureRect must lose to the 16 x 8 of spriteSize. In the last entry the
    // text is no rect and reads as zero, just as the absent keys do.
    struct Case {
        const char* name;
        int format;
        Entries frame;
        Expected expected;
    };
    const Case cases[] = {
        {"format 0: numbers, untrimmed size made positive",
         0,
         {{"x", plistReal(2)},
          {"y", plistInteger(4)},
          {"width", plistReal(10.5)},
          {"height", plistInteger(12)},
          {"offsetX", plistReal(-1.5)},
          {"offsetY", plistReal(2)},
          {"originalWidth", plistInteger(-20)},
          {"originalHeight", plistInteger(16)}},
         {TDRect(2, 4, 10.5f, 12), false, TDPoint(-1.5f, 2), TDSize(20, 16)}},
        {"format 1: strings, never rotated",
         1,
         {{"frame", plistString("{{1,2},{30,40}}")},
          {"rotated", plistBool(true)},
          {"offset", plistString("{3,-4}")},
          {"sourceSize", plistString("{36,48}")}},
         {TDRect(1, 2, 30, 40), false, TDPoint(3, -4), TDSize(36, 48)}},
        {"format 2: strings and rotation",
         2,
         {{"frame", plistString("{{5,6},{20,10}}")},
          {"rotated", plistBool(true)},
          {"offset", plistString("{0,1}")},
          {"sourceSize", plistString("{22,14}")}},
         {TDRect(5, 6, 20, 10), true, TDPoint(0, 1), TDSize(22, 14)}},
        {"format 3: the size from spriteSize, the origin from textureRect",
         3,
         {{"spriteSize", plistString("{16,8}")},
          {"textureRect", plistString("{{7,9},{99,99}}")},
          {"spriteOffset", plistString("{-2,2}")},
          {"spriteSourceSize", plistString("{20,12}")},
          {"textureRotated", plistBool(true)}},
         {TDRect(7, 9, 16, 8), true, TDPoint(-2, 2), TDSize(20, 12)}},
        {"missing keys read as zero",
         2,
         {{"frame", plistString("not a rect")}},
         {TDRect(0, 0, 0, 0), false, TDPoint(0, 0), TDSize(0, 0)}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "sheets/case" + std::to_string(n++) + ".plist";
        m_sandbox.write("bundle/" + name,
                        sheet({{"f", plistDict(c.frame)}},
                              {{"format", plistInteger(c.format)}, {"textureFileName", plistString("art.png")}}));
        // The cases share the frame name f, and a name stays with the first sheet that brought it.
        // Without this purge the second case would be compared with the first case's frame.
        TDSpriteFrameCache::purgeSharedSpriteFrameCache();
        cache()->addSpriteFramesWithFile(name.c_str());
        expectFrame(cache()->getSpriteFrame("f"), c.expected);
    }
}

TEST_F(TDSpriteFrameCacheTest, ASheetIsReadOnceAndItsTextureDefaultsToItsOwnNameAsPNG)
{
    // No textureFileName is given, so sheets/art.plist leads to sheets/art.png.
    m_sandbox.write("bundle/sheets/art.plist", sheet({{"a", plistDict({{"width", plistInteger(8)}})}}));
    cache()->addSpriteFramesWithFile("sheets/art.plist");
    TDSpriteFrame* frame = cache()->getSpriteFrame("a");
    ASSERT_NE(frame, nullptr);
    // The texture cache is keyed by full path, hence the bundle path in front. Frame and cache
    // must point to the same texture, not to two copies of it.
    EXPECT_EQ(frame->getTexture(),
              TDTextureCache::sharedTextureCache()->textureForKey((m_sandbox.bundlePath() + "sheets/art.png").c_str()));
    EXPECT_TRUE(cache()->isLoaded("sheets/art.plist"));

    // A second call does not read the file again.
    m_sandbox.write("bundle/sheets/art.plist", sheet({{"b", plistDict({})}}));
    cache()->addSpriteFramesWithFile("sheets/art.plist");
    EXPECT_EQ(cache()->getSpriteFrame("b"), nullptr);
}

TEST_F(TDSpriteFrameCacheTest, AliasesNameTheSameFrameAndTheFirstSheetKeepsAName)
{
    // The integer 5 among the aliases is no name; it must be passed over without harm to the two
    // strings before it.
    m_sandbox.write("bundle/sheets/one.plist",
                    sheet({{"hero", plistDict({{"spriteSize", plistString("{8,8}")},
                                               {"aliases", plistArray({plistString("champion"), plistString("lead"),
                                                                       plistInteger(5)})}})},
                           {"ghost-alias", plistDict({{"aliases", plistArray({plistString("nobody")})}})}},
                          {{"format", plistInteger(3)}, {"textureFileName", plistString("art.png")}}));
    // Offers hero a second time with a width of 99. The checks below expect the first sheet's 8 to
    // stand.
    m_sandbox.write("bundle/sheets/two.plist",
                    sheet({{"hero", plistDict({{"width", plistInteger(99)}})}},
                          {{"textureFileName", plistString("art.png")}}));
    cache()->addSpriteFramesWithFile("sheets/one.plist");
    cache()->addSpriteFramesWithFile("sheets/two.plist");
    TDSpriteFrame* hero = cache()->getSpriteFrame("hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_FLOAT_EQ(hero->getRectInPixels().size.width, 8);
    EXPECT_EQ(cache()->getSpriteFrame("champion"), hero);
    EXPECT_EQ(cache()->getSpriteFrame("lead"), hero);
    EXPECT_EQ(cache()->getSpriteFrame("stranger"), nullptr);
    // Counts frames and not names: hero and ghost-alias make 2, and the aliases add nothing.
    EXPECT_EQ(cache()->count(), 2u);
}

TEST_F(TDSpriteFrameCacheTest, ASheetWithoutItsTextureAddsNothingAndIsTriedAgain)
{
    // The picture this sheet falls back on, ui/icons.png, has not been written yet.
    m_sandbox.write("bundle/ui/icons.plist", sheet({{"icon", plistDict({})}}));
    test::LogCapture log;
    cache()->addSpriteFramesWithFile("ui/icons.plist");
    EXPECT_EQ(cache()->getSpriteFrame("icon"), nullptr);
    EXPECT_FALSE(cache()->isLoaded("ui/icons.plist"));
    EXPECT_TRUE(log.contains("the sheet ui/icons.plist has no texture ui/icons.png; nothing added")) << log.text();

    m_sandbox.write("bundle/ui/icons.png", test::quadrantPNG(4, 4));
    // This works because the failed attempt left no loaded mark. With one, the call would return
    // without reading the sheet.
    cache()->addSpriteFramesWithFile("ui/icons.plist");
    EXPECT_NE(cache()->getSpriteFrame("icon"), nullptr);
}

TEST_F(TDSpriteFrameCacheTest, BadSheetsAreLoggedAndNotMarkedLoaded)
{
    m_sandbox.write("bundle/sheets/weird.plist",
                    sheet({{"w", plistDict({})}}, {{"format", plistInteger(7)}, {"textureFileName", plistString("art.png")}}));
    // Here frames is an array where a dictionary is needed, so the file counts as no sprite sheet,
    // the same answer as for the absent.plist that was not written at all.
    m_sandbox.write("bundle/sheets/list.plist", plistDocument(plistDict({{"frames", plistArray({})}})));
    m_sandbox.write("bundle/sheets/mixed.plist",
                    sheet({{"text", plistString("oops")}, {"fine", plistDict({})}},
                          {{"textureFileName", plistString("art.png")}}));
    test::LogCapture log;
    cache()->addSpriteFramesWithFile("sheets/weird.plist");
    cache()->addSpriteFramesWithFile("sheets/list.plist");
    cache()->addSpriteFramesWithFile("sheets/absent.plist");
    cache()->addSpriteFramesWithFile("sheets/mixed.plist");
    EXPECT_EQ(cache()->getSpriteFrame("w"), nullptr);
    EXPECT_NE(cache()->getSpriteFrame("fine"), nullptr);
    // One frame out of four sheets. A bad entry costs just itself, so fine gets in beside text,
    // while an unknown format costs the whole sheet.
    EXPECT_EQ(cache()->count(), 1u);
    EXPECT_FALSE(cache()->isLoaded("sheets/list.plist"));
    EXPECT_TRUE(log.contains("sheet format 7 is not one of 0 to 3; nothing added")) << log.text();
    EXPECT_TRUE(log.contains("sheets/list.plist is no sprite sheet"));
    EXPECT_TRUE(log.contains("sheets/absent.plist is no sprite sheet"));
    EXPECT_TRUE(log.contains("frame text is not a dictionary; skipped"));
}

TEST_F(TDSpriteFrameCacheTest, PointsArePixelsOverTheContentScaleFactor)
{
    // The director has no setter for its factor yet; a sharper screen would set it.
    struct DirectorAccess : TDDirector {
        // C++ lets a derived class form a pointer to a protected member through its own name. The
        // pointer's type is still float TDDirector::*, so it can be applied to the real director
        // without a cast.
        static float TDDirector::*factor() { return &DirectorAccess::m_fContentScaleFactor; }
    };
    TDDirector* director = TDDirector::sharedDirector();
    director->*DirectorAccess::factor() = 2.0f;
    // At a factor of 2 two pixels make one point, so 64 x 32 becomes 32 x 16 and the offset (6,
    // -2) becomes (3, -1). The arithmetic needs no texture, hence the null.
    TDSpriteFrame* frame = TDSpriteFrame::createWithTextureInPixels(nullptr, TDRect(2, 4, 64, 32), false,
                                                                    TDPoint(6, -2), TDSize(70, 40));
    EXPECT_TRUE(frame->getRect().equals(TDRect(1, 2, 32, 16)));
    EXPECT_TRUE(frame->getOffset().equals(TDPoint(3, -1)));
    EXPECT_TRUE(frame->getOriginalSize().equals(TDSize(35, 20)));
    // The other direction: points come in and the stored pixels are doubled, (1, 1) with 10 x 10
    // giving (2, 2) with 20 x 20.
    TDSpriteFrame* fromPoints = TDSpriteFrame::createWithTexture(nullptr, TDRect(1, 1, 10, 10));
    EXPECT_TRUE(fromPoints->getRectInPixels().equals(TDRect(2, 2, 20, 20)));
    // The director is shared, so a factor left at 2 would leak into later tests. The checks above
    // are EXPECTs, which do not end the test, so this line is reached even when one fails.
    director->*DirectorAccess::factor() = 1.0f;
}

TEST_F(TDSpriteFrameCacheTest, ACopyHasTheSameValuesAndTexture)
{
    TDTexture2D* texture = test::textureFromPixels(test::quadrantPicture(2, 2), 2, 2);
    TDSpriteFrame* frame =
        TDSpriteFrame::createWithTextureInPixels(texture, TDRect(1, 0, 1, 2), true, TDPoint(1, 1), TDSize(3, 3));
    // copy() hands over a reference that the caller owns, hence the release at the end. The
    // original is autoreleased and needs none.
    TDSpriteFrame* copy = static_cast<TDSpriteFrame*>(frame->copy());
    expectFrame(copy, {TDRect(1, 0, 1, 2), true, TDPoint(1, 1), TDSize(3, 3)});
    // The pointer is the same: a copied frame shares the texture and does not duplicate the
    // pixels.
    EXPECT_EQ(copy->getTexture(), texture);
    copy->release();
}

TEST_F(TDSpriteFrameCacheTest, ASpriteIsMadeFromAFrameName)
{
    // The rect is the top right quarter of the 64 x 64 picture, which is found by the sheet's own
    // name.
    m_sandbox.write("bundle/sheets/art.plist",
                    sheet({{"tile", plistDict({{"frame", plistString("{{32,0},{32,32}}")}})}},
                          {{"format", plistInteger(2)}}));
    cache()->addSpriteFramesWithFile("sheets/art.plist");
    // Made with new so that the result of the init call can be checked. The test therefore owns
    // both sprites and must release them, the one whose init failed included.
    TDSprite* sprite = new TDSprite();
    EXPECT_TRUE(sprite->initWithSpriteFrameName("tile"));
    EXPECT_TRUE(sprite->getTextureRect().equals(TDRect(32, 0, 32, 32)));
    test::LogCapture log;
    TDSprite* unknown = new TDSprite();
    EXPECT_FALSE(unknown->initWithSpriteFrameName("nothing"));
    EXPECT_TRUE(log.contains("TDSprite: no sprite frame named nothing")) << log.text();
    sprite->release();
    unknown->release();
}

// ---- sheets over time: loaded, drawn, left behind ----

class SheetLifetimeTest : public test::SceneTest {
protected:
    TDSpriteFrameCache* cache() { return TDSpriteFrameCache::sharedSpriteFrameCache(); }

    // A sheet of two frames over its own 32 x 32 picture: "<name>-left" and "<name>-right".
    void writeSheet(const std::string& name)
    {
        // Each sheet gets a picture of its own, so the number of live textures tells how many
        // sheets are still held.
        m_sandbox.write("bundle/sheets/" + name + ".png", test::quadrantPNG(32, 32));
        // These are format 0 keys, matching a sheet without metadata. The missing y and offsets
        // read as 0, and the original size equals the frame's, so nothing is trimmed.
        const auto frame = [](int x) {
            return plistDict({{"x", plistInteger(x)},
                              {"width", plistInteger(16)},
                              {"height", plistInteger(32)},
                              {"originalWidth", plistInteger(16)},
                              {"originalHeight", plistInteger(32)}});
        };
        m_sandbox.write("bundle/sheets/" + name + ".plist",
                        sheet({{name + "-left", frame(0)}, {name + "-right", frame(16)}}));
    }

    // A layer showing the sheet through a batch node and a loose sprite, drawn once.
    TDLayer* show(const std::string& name)
    {
        cache()->addSpriteFramesWithFile(("sheets/" + name + ".plist").c_str());
        TDSpriteFrame* left = cache()->getSpriteFrame((name + "-left").c_str());
        TDSpriteFrame* right = cache()->getSpriteFrame((name + "-right").c_str());
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. The null
        // return below passes the failure on, and the caller has to check for it.
        EXPECT_NE(left, nullptr);
        EXPECT_NE(right, nullptr);
        if (left == nullptr || right == nullptr) {
            return nullptr;
        }
        TDLayer* layer = TDLayer::create();
        // The sheet is used in two ways, by a batch with its sprite and by a sprite drawing
        // itself, so a reference kept too long on either path would show up.
        TDSpriteBatchNode* batch = TDSpriteBatchNode::createWithTexture(left->getTexture());
        TDSprite* batched = TDSprite::createWithSpriteFrame(left);
        batched->setPosition(TDPoint(100, 100));
        batch->addChild(batched);
        layer->addChild(batch);
        TDSprite* loose = TDSprite::createWithSpriteFrame(right);
        loose->setPosition(TDPoint(200, 100));
        layer->addChild(loose);
        m_scene->addChild(layer);
        drawFrame();
        // Both sprites are 16 x 32 and centred at y = 100, so they reach from 84 to 116. A read at
        // 108 falls in the upper half: the top left quadrant for one frame, the top right for the
        // other.
        EXPECT_EQ(pixel(100, 108), test::kTopLeft);
        EXPECT_EQ(pixel(200, 108), test::kTopRight);
        return layer;
    }

    test::FileSandbox m_sandbox;
};

TEST_F(SheetLifetimeTest, SheetsLoadedDrawnAndLeftBehindGiveBackEveryGLObject)
{
    // Taken with the scene already up and before the first sheet, so the difference at the end is
    // what the sheets left behind.
    const test::LiveGLObjects start = test::liveGLObjects();
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const std::string name = "s" + std::to_string(i);
        writeSheet(name);
        // A pool for each round, so that the round's autoreleased sprites die at the pop below and
        // not at the end of the test.
        TDPoolManager::sharedPoolManager()->push();
        TDLayer* layer = show(name);
        ASSERT_NE(layer, nullptr);
        // The layer's exit purges textures while its own sprites still live: this sheet
        // stays, the one before goes.
        m_scene->removeChild(layer, true);
        EXPECT_TRUE(cache()->isLoaded(("sheets/" + name + ".plist").c_str()));
        TDPoolManager::sharedPoolManager()->pop();
        // The pop drops the sheet's last users, but its texture waits for the next purge, so one
        // above the start is allowed. A number that rose with i would mean that earlier sheets are
        // not let go.
        EXPECT_LE(test::liveGLObjects().textures, start.textures + 1);
    }
    // The last sheet, s11, has no later round to clear it away.
    removeUnusedTextures();  // as the next layer or scene to leave does
    EXPECT_EQ(test::liveGLObjects(), start);
    EXPECT_EQ(cache()->count(), 0u);
    EXPECT_EQ(TDTextureCache::sharedTextureCache()->count(), 0u);
    // The loaded mark must go together with the frames. If it stayed, asking for the sheet again
    // would be ignored and its frames would be missing.
    EXPECT_FALSE(cache()->isLoaded("sheets/s11.plist"));
}

TEST_F(SheetLifetimeTest, ASheetStaysWhileAnythingShowsOrHoldsItAndIsReadAgainAfter)
{
    // Three sheets with three fates: one shown by a sprite, one with a frame retained, and one
    // with no user.
    writeSheet("kept");
    writeSheet("held");
    writeSheet("gone");
    TDSprite* shown = nullptr;
    TDSpriteFrame* held = nullptr;
    {
        TDPoolManager::sharedPoolManager()->push();
        cache()->addSpriteFramesWithFile("sheets/kept.plist");
        cache()->addSpriteFramesWithFile("sheets/held.plist");
        cache()->addSpriteFramesWithFile("sheets/gone.plist");
        // A sprite shows a frame's texture without holding the frame.
        shown = TDSprite::createWithSpriteFrame(cache()->getSpriteFrame("kept-left"));
        m_scene->addChild(shown);
        held = cache()->getSpriteFrame("held-right");
        held->retain();  // as an animation holds its frames
        // Drains the pool before the purge. What remains is the scene's hold on the sprite and the
        // test's hold on the frame, so the purge judges by those alone.
        TDPoolManager::sharedPoolManager()->pop();
    }
    removeUnusedTextures();
    // This half was not shown itself. It stays because the sprite showing kept-left holds the
    // texture that both frames share; in the same way held-left stays with the retained
    // held-right.
    EXPECT_NE(cache()->getSpriteFrame("kept-right"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrame("held-right"), held);
    EXPECT_NE(cache()->getSpriteFrame("held-left"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrame("gone-left"), nullptr);
    EXPECT_FALSE(cache()->isLoaded("sheets/gone.plist"));
    // The textures of kept and held; the one of gone has been freed.
    EXPECT_EQ(TDTextureCache::sharedTextureCache()->count(), 2u);

    // Ends both uses, the scene's and the test's, so the next purge must empty both caches.
    m_scene->removeChild(shown, true);
    held->release();
    removeUnusedTextures();
    EXPECT_EQ(cache()->count(), 0u);
    EXPECT_EQ(TDTextureCache::sharedTextureCache()->count(), 0u);
    // Asked for again, a sheet is read again.
    cache()->addSpriteFramesWithFile("sheets/gone.plist");
    EXPECT_NE(cache()->getSpriteFrame("gone-left"), nullptr);
}

TEST_F(SheetLifetimeTest, FramesAddedWithoutAFileAndAliasesOthersTookStay)
{
    // Both sheets below use this one picture, so the fate of a sheet does not follow from its
    // texture: hero must go although villain still uses art.png.
    m_sandbox.write("bundle/sheets/art.png", test::quadrantPNG(8, 8));
    m_sandbox.write("bundle/sheets/first.plist",
                    sheet({{"hero", plistDict({{"spriteSize", plistString("{8,8}")},
                                               {"aliases", plistArray({plistString("lead"), plistString("star")})}})}},
                          {{"format", plistInteger(3)}, {"textureFileName", plistString("art.png")}}));
    m_sandbox.write("bundle/sheets/second.plist",
                    sheet({{"villain", plistDict({{"spriteSize", plistString("{4,4}")},
                                                  {"aliases", plistArray({plistString("star")})}})}},
                          {{"format", plistInteger(3)}, {"textureFileName", plistString("art.png")}}));
    // The order matters. The alias star first names hero, then the second sheet takes it for
    // villain. An alias goes to the later sheet, whereas a frame name stays with the earlier one.
    cache()->addSpriteFramesWithFile("sheets/first.plist");
    cache()->addSpriteFramesWithFile("sheets/second.plist");
    // Built by hand: a frames dictionary with one empty entry, made, whose missing numbers read as
    // zero. It is passed in with a texture and no path, so no file stands behind the frame.
    TDDictionary* loose = TDDictionary::create();
    loose->setObject(TDDictionary::create(), "frames");
    static_cast<TDDictionary*>(loose->objectForKey("frames"))->setObject(TDDictionary::create(), "made");
    cache()->addSpriteFramesWithDictionary(loose, test::textureFromPixels(test::quadrantPicture(2, 2), 2, 2));
    TDSpriteFrame* villain = cache()->getSpriteFrame("villain");
    // Keeps the second sheet in use through the purge. No frame of the first one is held like
    // this.
    villain->retain();

    removeUnusedTextures();
    EXPECT_EQ(cache()->getSpriteFrame("hero"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrame("lead"), nullptr);
    // Clearing out first.plist must not take star along, even though that sheet brought the alias
    // in, because it names villain by now.
    EXPECT_EQ(cache()->getSpriteFrame("star"), villain);
    // This frame could not be read again from a file, so the purge has to pass it over.
    EXPECT_NE(cache()->getSpriteFrame("made"), nullptr);
    villain->release();
}

}  // namespace
}  // namespace tide
