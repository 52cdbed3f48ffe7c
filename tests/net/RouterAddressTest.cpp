/*
 * Checks how the router's address is read from router.xml and how the lookup URL is built from it.
 * The encoding tests are pure string checks, while the file tests write into a sandbox and read it
 * back through readRouterBase().
 */
#include "net/RouterAddress.h"

#include <gtest/gtest.h>

#include "engine/core/TDFileUtils.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/PooledTest.h"

namespace {

TEST(RouterAddressTest, UrlEncodeKeepsOnlyAsciiLettersAndDigits)
{
    // Encoding works byte by byte, so the two UTF-8 bytes C3 A9 become two escapes. Even "-" and
    // "~", which many encoders keep, are escaped.
    const struct {
        const char* text;
        const char* encoded;
    } cases[] = {
        {"a b", "a%20b"},
        {"\xC3\xA9", "%C3%A9"},
        {"Harbour2026", "Harbour2026"},
        {"rgldiewtw_ypb_lf", "rgldiewtw%5Fypb%5Flf"},
        {"1.0.3", "1%2E0%2E3"},
        {"", ""},
        {"~-/?&=", "%7E%2D%2F%3F%26%3D"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.encoded, urlEncode(c.text));
    }
}

TEST(RouterAddressTest, RouterUrlCarriesTheChannelAsNameAndTheVersion)
{
    EXPECT_EQ("http://r.example/router?name=rgldiewtw%5Fypb%5Flf&version=1%2E0%2E3",
              composeRouterUrl("http://r.example/router", "rgldiewtw_ypb_lf", "1.0.3"));
}

class RouterFileTest : public tide::test::PooledTest {
protected:
    tide::test::FileSandbox m_sandbox;
};

TEST_F(RouterFileTest, BaseIsTheRouterElementTextExactlyAsWritten)
{
    // The space before the closing tag is deliberate: the text must come back untrimmed.
    m_sandbox.write("bundle/game_common/router.xml", "<router>http://10.1.2.3:81/route </router>");
    EXPECT_EQ("http://10.1.2.3:81/route ", readRouterBase());
}

TEST_F(RouterFileTest, NoUsableRouterFileGivesAnEmptyBase)
{
    const struct {
        const char* why;
        const char* contents;  // null: no file
    } cases[] = {
        {"no file", nullptr},
        {"another root", "<gateway>http://a/b</gateway>"},
        {"empty element", "<router/>"},
        {"not XML", "<router>http://a/b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.contents != nullptr) {
            m_sandbox.write("bundle/game_common/router.xml", c.contents);
        }
        // The file changes between cases, so cached lookups are dropped first. The case without a
        // file has to come before those that write one.
        tide::TDFileUtils::sharedFileUtils()->purgeCachedEntries();
        EXPECT_EQ("", readRouterBase());
    }
    EXPECT_FALSE(getDefaultRouterUrl().empty());
}

}  // namespace
