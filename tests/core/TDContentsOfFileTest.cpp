/*
 * Covers dictionaries and strings loaded by relative name from files the sandbox places under its
 * bundle directory, and who must release the result.
 */
#include <gtest/gtest.h>

#include "engine/core/TDDictionary.h"
#include "engine/core/TDString.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PooledTest.h"

namespace tide {
namespace {

class TDContentsOfFileTest : public test::PooledTest {
protected:
    test::FileSandbox sandbox;
};

TEST_F(TDContentsOfFileTest, DictionariesFromFilesAreAutoreleasedOrOwnedByTheCaller)
{
    sandbox.write("bundle/anim.plist", "<plist><dict><key>format</key><integer>2</integer></dict></plist>");

    TDDictionary* pooled = TDDictionary::createWithContentsOfFile("anim.plist");
    EXPECT_EQ("2", pooled->valueForKey("format")->getString());
    EXPECT_EQ(1u, pooled->autoreleaseCount());

    TDDictionary* owned = TDDictionary::createWithContentsOfFileThreadSafe("anim.plist");
    // The thread-safe variant leaves the autorelease pool out of it, so the caller holds the one
    // reference and has to release it.
    EXPECT_EQ(1u, owned->count());
    EXPECT_EQ(0u, owned->autoreleaseCount());
    owned->release();
}

TEST_F(TDContentsOfFileTest, StringsFromFilesStopAtTheFirstZeroAndAreNullWhenUnreadable)
{
    // The length 14 counts 9 characters of markup, the zero byte and 4 of tail; without it the
    // string constructor would itself stop at the zero.
    sandbox.write("bundle/game_common/router.xml", std::string("<router/>\0tail", 14));
    TDString* text = TDString::createWithContentsOfFile("game_common/router.xml");
    ASSERT_NE(nullptr, text);
    EXPECT_EQ("<router/>", text->getString());
    EXPECT_EQ(1u, text->autoreleaseCount());

    test::LogCapture log;
    EXPECT_EQ(nullptr, TDString::createWithContentsOfFile("game_common/missing.xml"));
}

}  // namespace
}  // namespace tide
