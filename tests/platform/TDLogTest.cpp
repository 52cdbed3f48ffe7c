/*
 * Checks the exact text that logMessage emits, by capturing the log and comparing whole strings.
 * Lines come out with a prefix and a newline, pass whole up to kMaxLogLength, and are cut there.
 * Long values inside quotation marks are shortened separately, well below that limit. Each
 * LogCapture is created before the call it observes, and the loops use a new one per case so that
 * texts don't add up.
 */
#include "base/TDLog.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/LogCapture.h"

namespace tide {
namespace {

TEST(TDLogTest, PrefixesAndEndsTheLine)
{
    test::LogCapture log;
    logMessage("value %d of %s", 3, "four");
    EXPECT_EQ("Tide: value 3 of four\n", log.text());
}

TEST(TDLogTest, LinesOfEveryLengthUpToTheLimitPrintWhole)
{
    for (size_t length : {0, 1, 1022, 1023, 1024, 1025, 4096, 100000, 262143}) {
        SCOPED_TRACE(length);
        std::string message(length, 'a');
        if (length > 0) {
            // A distinct last byte shows that the tail itself arrived. The length check is needed
            // because back() on an empty string is undefined.
            message.back() = 'z';
        }
        test::LogCapture log;
        logMessage("%s", message.c_str());
        EXPECT_EQ("Tide: " + message + "\n", log.text());
    }
}

TEST(TDLogTest, CutsLongMessagesAtTheLimit)
{
    std::string huge(300000, 'm');
    test::LogCapture log;
    logMessage("%s", huge.c_str());
    EXPECT_EQ("Tide: " + std::string(kMaxLogLength, 'm') + "\n", log.text());
}

TEST(TDLogTest, QuotedValuesLongerThanTheLimitShowTheirStartAndLength)
{
    const std::string limit(kMaxQuotedLength, 'a');
    const std::string item(1 << 20, 'k');
    // Two-byte characters, one byte off: the cut falls inside one and backs off to its start.
    std::string accents = "x";
    // The x takes byte 0, so the two-byte characters start at odd offsets. A cut at 256 would
    // split the one at 255 and 256, so 255 of the 401 bytes remain.
    for (int i = 0; i < 200; ++i) {
        accents += "\u00e9";
    }
    const std::string text(400, 't');
    struct Case {
        const char* name;
        std::string message;
        std::string shown;
    };
    // An empty third field means the message must come out unchanged. In the last case the quoted
    // value is 400 + 7 + 400 = 807 bytes, as the apostrophe in isn't does not close it.
    const Case cases[] = {
        {"a value at the limit", "key '" + limit + "' kept", "key '" + limit + "' kept"},
        {"one byte past it", "key '" + limit + "b' kept", "key '" + limit + "\u2026' (257 bytes) kept"},
        {"a megabyte's item key", "items \"key\" is \"" + item + "\", which the item table lacks",
         "items \"key\" is \"" + item.substr(0, kMaxQuotedLength) +
             "\u2026\" (1048576 bytes), which the item table lacks"},
        {"two values", "'" + text + "' and \"" + text + "\"",
         "'" + text.substr(0, kMaxQuotedLength) + "\u2026' (400 bytes) and \"" + text.substr(0, kMaxQuotedLength) +
             "\u2026\" (400 bytes)"},
        {"a cut inside a character", "name \"" + accents + "\"",
         "name \"" + accents.substr(0, kMaxQuotedLength - 1) + "\u2026\" (401 bytes)"},
        {"apostrophes between letters", "the player's " + text + " and the card's", ""},
        {"a mark that is never closed", "key '" + text, ""},
        {"a value holding apostrophes", "says '" + text + " isn't " + text + "'",
         "says '" + (text + " isn't " + text).substr(0, kMaxQuotedLength) + "\u2026' (807 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        logMessage("%s", c.message.c_str());
        EXPECT_EQ("Tide: " + (c.shown.empty() ? c.message : c.shown) + "\n", log.text());
    }
}

}  // namespace
}  // namespace tide
