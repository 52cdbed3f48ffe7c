/*
 * Checks getTimeOfDay with a null result pointer, with a replaced clock, and after the real clock
 * is restored.
 */
#include "base/TDTime.h"

#include <gtest/gtest.h>

namespace tide {
namespace {

TEST(TDTimeTest, NullTimeValueDoesNothingAndReturnsZero)
{
    EXPECT_EQ(0, getTimeOfDay(nullptr, nullptr));
}

TEST(TDTimeTest, ReadsTheReplacedClockUntilRestored)
{
    setClockSource([] { return timeval{1234, 567}; });
    timeval now{};
    EXPECT_EQ(0, getTimeOfDay(&now, nullptr));
    EXPECT_EQ(1234, now.tv_sec);
    EXPECT_EQ(567, now.tv_usec);

    setClockSource(nullptr);
    getTimeOfDay(&now, nullptr);
    // 1700000000 falls in November 2023, far above the replaced clock's 1234.
    EXPECT_GT(now.tv_sec, 1700000000);
}

}  // namespace
}  // namespace tide
