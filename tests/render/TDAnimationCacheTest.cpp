/*
 * Tests how animation files become cached animations, and how that cache depends on the sprite
 * frame cache. Each file is composed in the sandbox, loaded through the animation cache and then
 * judged by the animations that can be looked up, their timing and the log. Frames in a file are
 * only names, so they resolve only if a sheet holding them has been loaded, normally through the
 * file's own "properties" entry. Both caches are process-wide singletons, which is why they are
 * purged together.
 */
#include "engine/render/TDAnimationCache.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/TDArray.h"
#include "engine/core/TDDictionary.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDString.h"
#include "engine/render/TDAnimation.h"
#include "engine/render/TDSpriteFrame.h"
#include "engine/render/TDSpriteFrameCache.h"
#include "tests/render/SpriteTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SingletonResets.h"

TIDE_TEST_RESET(animationCache)
{
    tide::TDAnimationCache::purgeSharedAnimationCache();
    tide::TDSpriteFrameCache::purgeSharedSpriteFrameCache();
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

// Provides a sheet with the frames walk1, walk2 and walk3 on disk but does not load it, so each
// test decides whether and how the frames become known. The name "gone" used in the tests is
// deliberately absent from it.
class TDAnimationCacheTest : public test::PooledTest {
protected:
    void SetUp() override
    {
        test::PooledTest::SetUp();
        // Loading the sheet involves a texture, which needs a GL context.
        ASSERT_NE(test::HeadlessGL::surface(), nullptr);
        m_sandbox.write("bundle/anim/hero.png", test::quadrantPNG(16, 16));
        // Only the frame names matter to these tests, so their descriptions are empty. The sheet
        // names no picture; hero.png differs from it only in the extension.
        m_sandbox.write("bundle/anim/hero.plist",
                        plistDocument(plistDict({{"frames", plistDict({{"walk1", plistDict({})},
                                                                       {"walk2", plistDict({})},
                                                                       {"walk3", plistDict({})}})}})));
    }
    TDAnimationCache* cache() { return TDAnimationCache::sharedAnimationCache(); }
    // The "bundle/" prefix is for the sandbox only; the cache is given the path relative to the
    // bundle.
    void load(const std::string& name, const Entries& top)
    {
        m_sandbox.write("bundle/" + name, plistDocument(plistDict(top)));
        cache()->addAnimationsWithFile(name.c_str());
    }
    // The format number selects how "animations" is read, while the sheet list is the same for all
    // formats, so a test can vary the one without the other.
    static Entries properties(int format)
    {
        return {{"format", plistInteger(format)}, {"spritesheets", plistArray({plistString("anim/hero.plist")})}};
    }
    // Translates an animation's frames back into names by comparing pointers with the cached
    // frames, which also shows that the animation uses the cache's own objects. Order is kept. A
    // frame matching none of the three names is left out, so an unexpected frame shows up as a
    // shorter list.
    static std::vector<std::string> frameNames(TDAnimation* animation)
    {
        std::vector<std::string> names;
        TDSpriteFrameCache* frames = TDSpriteFrameCache::sharedSpriteFrameCache();
        for (TDObject* object : *animation->getFrames()) {
            TDSpriteFrame* frame = static_cast<TDAnimationFrame*>(object)->getSpriteFrame();
            for (const char* name : {"walk1", "walk2", "walk3"}) {
                if (frames->getSpriteFrame(name) == frame) {
                    names.push_back(name);
                }
            }
        }
        return names;
    }

    test::FileSandbox m_sandbox;
};

// Three outcomes from one file: "walk" loses one unknown frame and is kept, "ghost" loses its only
// frame and is dropped, and "broken" has no frame list at all and is dropped too.
TEST_F(TDAnimationCacheTest, FormatOneLeavesOutMissingFramesAndDropsAnimationsWithNone)
{
    const std::string walk =
        plistDict({{"frames", plistArray({plistString("walk1"), plistString("gone"), plistString("walk3")})},
                   {"delay", plistReal(0.25)}});
    const std::string ghost = plistDict({{"frames", plistArray({plistString("gone")})}, {"delay", plistReal(1)}});
    test::LogCapture log;
    load("anim/one.plist",
         {{"animations", plistDict({{"walk", walk}, {"ghost", ghost}, {"broken", plistDict({})}})},
          {"properties", plistDict(properties(1))}});
    TDAnimation* animation = cache()->getAnimation("walk");
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(frameNames(animation), (std::vector<std::string>{"walk1", "walk3"}));
    // In format one each frame found counts as one unit: walk1 and walk3 give 2 units, and 2 x
    // 0.25 gives the duration of 0.5 checked below. The missing frame leaves no gap in time.
    EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), 2);
    EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), 0.25f);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.5f);
    EXPECT_EQ(animation->getLoops(), 1u);
    EXPECT_FALSE(animation->getRestoreOriginalFrame());
    EXPECT_EQ(cache()->getAnimation("ghost"), nullptr);
    EXPECT_EQ(cache()->getAnimation("broken"), nullptr);
    EXPECT_EQ(cache()->count(), 1u);
    EXPECT_TRUE(log.contains("animation ghost names no known sprite frame; not added")) << log.text();
}

TEST_F(TDAnimationCacheTest, WithoutPropertiesAFileIsFormatOneAndLoadsNoSheets)
{
    TDSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("anim/hero.plist");
    // The load followed by the purge leaves a state where the sheet can be loaded but its frames
    // are not known, so walk2 can resolve only if reading the animation file brings the sheet
    // back.
    TDSpriteFrameCache::purgeSharedSpriteFrameCache();
    load("anim/bare.plist",
         {{"animations", plistDict({{"idle", plistDict({{"frames", plistArray({plistString("walk2")})}})}})}});
    // A null result also tells the formats apart: format two would have stored "idle" with no
    // frames, as it does for "once" in the next test.
    EXPECT_EQ(cache()->getAnimation("idle"), nullptr);
    EXPECT_FALSE(TDSpriteFrameCache::sharedSpriteFrameCache()->isLoaded("anim/hero.plist"));
}

// The unknown frame sits in the middle with 5 units of its own, so the totals show whether its
// time is dropped along with it: 2 + 1.5 = 3.5 units, and 3.5 x 0.1 = 0.35 seconds, where counting
// it would give 8.5 units.
TEST_F(TDAnimationCacheTest, FormatTwoReadsUnitsLoopsRestoreAndNotifications)
{
    const std::string attack = plistDict(
        {{"frames",
          plistArray({plistDict({{"spriteframe", plistString("walk2")}, {"delayUnits", plistReal(2)}}),
                      plistDict({{"spriteframe", plistString("gone")}, {"delayUnits", plistReal(5)}}),
                      plistDict({{"spriteframe", plistString("walk1")},
                                 {"delayUnits", plistReal(1.5)},
                                 {"notification", plistDict({{"hit", plistInteger(3)}})}})})},
         {"delayPerUnit", plistReal(0.1)},
         {"loops", plistInteger(4)},
         {"restoreOriginalFrame", plistBool(true)}});
    const std::string once = plistDict({{"frames", plistArray({})}, {"delayPerUnit", plistReal(1)}});
    // An explicit 0 has to stay distinct from a missing entry, which becomes 1.
    const std::string never = plistDict({{"frames", plistArray({})}, {"loops", plistInteger(0)}});
    load("anim/two.plist", {{"animations", plistDict({{"attack", attack}, {"once", once}, {"never", never}})},
                            {"properties", plistDict(properties(2))}});

    TDAnimation* animation = cache()->getAnimation("attack");
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(frameNames(animation), (std::vector<std::string>{"walk2", "walk1"}));
    EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), 3.5f);
    EXPECT_NEAR(animation->getDuration(), 0.35f, 1e-6);
    EXPECT_EQ(animation->getLoops(), 4u);
    EXPECT_TRUE(animation->getRestoreOriginalFrame());
    // Index 1 is walk1, third in the file, because the skipped frame takes no slot. Its
    // notification dictionary arrives as the frame's user info; a frame without one has null
    // there.
    auto* last = static_cast<TDAnimationFrame*>(animation->getFrames()->objectAtIndex(1));
    ASSERT_NE(last->getUserInfo(), nullptr);
    EXPECT_EQ(last->getUserInfo()->valueForKey("hit")->intValue(), 3);
    EXPECT_EQ(static_cast<TDAnimationFrame*>(animation->getFrames()->objectAtIndex(0))->getUserInfo(), nullptr);

    // Stored even with no frames found; loops default to one.
    ASSERT_NE(cache()->getAnimation("once"), nullptr);
    EXPECT_EQ(cache()->getAnimation("once")->getFrames()->count(), 0u);
    EXPECT_EQ(cache()->getAnimation("once")->getLoops(), 1u);
    EXPECT_EQ(cache()->getAnimation("never")->getLoops(), 0u);
}

TEST_F(TDAnimationCacheTest, OtherFormatsAddNothingButStillLoadTheirSheets)
{
    test::LogCapture log;
    // walk1 is a real frame of the listed sheet, so the format number is the only thing that keeps
    // "x" out of the cache.
    Entries props = properties(3);
    load("anim/three.plist",
         {{"animations", plistDict({{"x", plistDict({{"frames", plistArray({plistString("walk1")})}})}})},
          {"properties", plistDict(props)}});
    // The second file covers the other early exit, a document without an "animations" dictionary;
    // the count below is taken after both.
    load("anim/empty.plist", {{"nothing", plistString("here")}});
    EXPECT_EQ(cache()->count(), 0u);
    EXPECT_TRUE(TDSpriteFrameCache::sharedSpriteFrameCache()->isLoaded("anim/hero.plist"));
    EXPECT_TRUE(log.contains("animation format 3 is not 1 or 2; nothing added")) << log.text();
    EXPECT_TRUE(log.contains("no \"animations\" dictionary; nothing added"));
}

TEST_F(TDAnimationCacheTest, ALaterAnimationOfTheSameNameReplacesTheEarlier)
{
    // Null and an empty array are both accepted as frame lists. The lookup must return the very
    // object that was added last, not an equal one, and the count must not grow.
    TDAnimation* first = TDAnimation::create(nullptr, 0.1f, 1);
    TDAnimation* second = TDAnimation::create(TDArray::create(), 0.2f, 2);
    cache()->addAnimation(first, "run");
    cache()->addAnimation(second, "run");
    EXPECT_EQ(cache()->getAnimation("run"), second);
    EXPECT_EQ(cache()->count(), 1u);

    // A copy shares the frames but not the array.
    TDAnimation* copy = static_cast<TDAnimation*>(second->copy());
    EXPECT_NE(copy->getFrames(), second->getFrames());
    EXPECT_FLOAT_EQ(copy->getDelayPerUnit(), 0.2f);
    EXPECT_EQ(copy->getLoops(), 2u);
    // copy() returns a reference owned by the caller, unlike create(), so it has to be released by
    // hand.
    copy->release();
}

// Both caches are filled first so that the empty results mean something. They are fetched again
// through their accessors after the purge, since a pointer kept from before could be stale. The
// record of loaded sheets must go as well as the frames.
TEST_F(TDAnimationCacheTest, TheDirectorsPurgeEmptiesBothCaches)
{
    TDSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("anim/hero.plist");
    cache()->addAnimation(TDAnimation::create(nullptr, 1, 1), "any");
    TDDirector::sharedDirector()->purgeDirector();
    EXPECT_EQ(cache()->count(), 0u);
    EXPECT_EQ(TDSpriteFrameCache::sharedSpriteFrameCache()->count(), 0u);
    EXPECT_FALSE(TDSpriteFrameCache::sharedSpriteFrameCache()->isLoaded("anim/hero.plist"));
}

}  // namespace
}  // namespace tide
