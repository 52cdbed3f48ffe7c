#include "engine/render/TDSpriteFrameCache.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/TDDirector.h"
#include "engine/render/TDSprite.h"
#include "engine/render/TDSpriteFrame.h"
#include "engine/render/TDTexture2D.h"
#include "engine/render/TDTextureCache.h"
#include "tests/render/SpriteTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SingletonResets.h"

TIDE_TEST_RESET(spriteFrameCache)
{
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
    ASSERT_NE(frame, nullptr);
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
        ASSERT_NE(test::HeadlessGL::surface(), nullptr);
        m_sandbox.write("bundle/sheets/art.png", test::quadrantPNG(64, 64));
    }
    TDSpriteFrameCache* cache() { return TDSpriteFrameCache::sharedSpriteFrameCache(); }

    test::FileSandbox m_sandbox;
};

TEST_F(TDSpriteFrameCacheTest, EveryFormatReadsRectRotationOffsetAndUntrimmedSize)
{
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
        TDSpriteFrameCache::purgeSharedSpriteFrameCache();
        cache()->addSpriteFramesWithFile(name.c_str());
        expectFrame(cache()->getSpriteFrame("f"), c.expected);
    }
}

TEST_F(TDSpriteFrameCacheTest, ASheetIsReadOnceAndItsTextureDefaultsToItsOwnNameAsPNG)
{
    m_sandbox.write("bundle/sheets/art.plist", sheet({{"a", plistDict({{"width", plistInteger(8)}})}}));
    cache()->addSpriteFramesWithFile("sheets/art.plist");
    TDSpriteFrame* frame = cache()->getSpriteFrame("a");
    ASSERT_NE(frame, nullptr);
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
    m_sandbox.write("bundle/sheets/one.plist",
                    sheet({{"hero", plistDict({{"spriteSize", plistString("{8,8}")},
                                               {"aliases", plistArray({plistString("champion"), plistString("lead"),
                                                                       plistInteger(5)})}})},
                           {"ghost-alias", plistDict({{"aliases", plistArray({plistString("nobody")})}})}},
                          {{"format", plistInteger(3)}, {"textureFileName", plistString("art.png")}}));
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
    EXPECT_EQ(cache()->count(), 2u);
}

TEST_F(TDSpriteFrameCacheTest, ASheetWithoutItsTextureAddsNothingAndIsTriedAgain)
{
    m_sandbox.write("bundle/ui/icons.plist", sheet({{"icon", plistDict({})}}));
    test::LogCapture log;
    cache()->addSpriteFramesWithFile("ui/icons.plist");
    EXPECT_EQ(cache()->getSpriteFrame("icon"), nullptr);
    EXPECT_FALSE(cache()->isLoaded("ui/icons.plist"));
    EXPECT_TRUE(log.contains("the sheet ui/icons.plist has no texture ui/icons.png; nothing added")) << log.text();

    m_sandbox.write("bundle/ui/icons.png", test::quadrantPNG(4, 4));
    cache()->addSpriteFramesWithFile("ui/icons.plist");
    EXPECT_NE(cache()->getSpriteFrame("icon"), nullptr);
}

TEST_F(TDSpriteFrameCacheTest, BadSheetsAreLoggedAndNotMarkedLoaded)
{
    m_sandbox.write("bundle/sheets/weird.plist",
                    sheet({{"w", plistDict({})}}, {{"format", plistInteger(7)}, {"textureFileName", plistString("art.png")}}));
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
        static float TDDirector::*factor() { return &DirectorAccess::m_fContentScaleFactor; }
    };
    TDDirector* director = TDDirector::sharedDirector();
    director->*DirectorAccess::factor() = 2.0f;
    TDSpriteFrame* frame = TDSpriteFrame::createWithTextureInPixels(nullptr, TDRect(2, 4, 64, 32), false,
                                                                    TDPoint(6, -2), TDSize(70, 40));
    EXPECT_TRUE(frame->getRect().equals(TDRect(1, 2, 32, 16)));
    EXPECT_TRUE(frame->getOffset().equals(TDPoint(3, -1)));
    EXPECT_TRUE(frame->getOriginalSize().equals(TDSize(35, 20)));
    TDSpriteFrame* fromPoints = TDSpriteFrame::createWithTexture(nullptr, TDRect(1, 1, 10, 10));
    EXPECT_TRUE(fromPoints->getRectInPixels().equals(TDRect(2, 2, 20, 20)));
    director->*DirectorAccess::factor() = 1.0f;
}

TEST_F(TDSpriteFrameCacheTest, ACopyHasTheSameValuesAndTexture)
{
    TDTexture2D* texture = test::textureFromPixels(test::quadrantPicture(2, 2), 2, 2);
    TDSpriteFrame* frame =
        TDSpriteFrame::createWithTextureInPixels(texture, TDRect(1, 0, 1, 2), true, TDPoint(1, 1), TDSize(3, 3));
    TDSpriteFrame* copy = static_cast<TDSpriteFrame*>(frame->copy());
    expectFrame(copy, {TDRect(1, 0, 1, 2), true, TDPoint(1, 1), TDSize(3, 3)});
    EXPECT_EQ(copy->getTexture(), texture);
    copy->release();
}

TEST_F(TDSpriteFrameCacheTest, ASpriteIsMadeFromAFrameName)
{
    m_sandbox.write("bundle/sheets/art.plist",
                    sheet({{"tile", plistDict({{"frame", plistString("{{32,0},{32,32}}")}})}},
                          {{"format", plistInteger(2)}}));
    cache()->addSpriteFramesWithFile("sheets/art.plist");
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

}  // namespace
}  // namespace tide
