#include "base/TDLog.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tide
