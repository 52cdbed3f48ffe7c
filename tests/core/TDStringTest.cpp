/*
 * Checks the string object's conversions, creation functions, comparison and copying, with the
 * edge cases that decide what callers may pass in. The tests run in a pooled fixture and never
 * release the strings they get from the create functions.
 */
#include "engine/core/TDString.h"

#include <gtest/gtest.h>

#include "engine/core/TDDictionary.h"
#include "tests/support/PooledTest.h"

namespace tide {
namespace {

using TDStringTest = test::PooledTest;

TEST_F(TDStringTest, BoolValueIsFalseOnlyForEmptyZeroAndFalse)
{
    const std::pair<const char*, bool> cases[] = {
        {"", false}, {"0", false}, {"false", false}, {"False", true}, {"no", true}, {"0.0", true}, {"1", true},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        // The match is exact and case-sensitive, so "False" and "0.0" both count as true.
        EXPECT_EQ(expected, TDString(text).boolValue());
    }
}

TEST_F(TDStringTest, NumericValuesFollowTheDecimalConversions)
{
    const std::tuple<const char*, int, float> cases[] = {
        {"42abc", 42, 42.0f},   {"abc", 0, 0.0f},          {"", 0, 0.0f},
        {"  -7", -7, -7.0f},    {"2.5", 2, 2.5f},          {"99999999999", 2147483647, 99999999999.0f},
        {"-99999999999", -2147483647 - 1, -99999999999.0f},
    };
    for (const auto& [text, integer, real] : cases) {
        SCOPED_TRACE(text);
        // Text without a leading number gives 0, a fraction is cut off, and values out of range
        // stop at the limits of int.
        EXPECT_EQ(integer, TDString(text).intValue());
        EXPECT_FLOAT_EQ(real, TDString(text).floatValue());
    }
}

TEST_F(TDStringTest, CreateWithDataStopsAtTheFirstZeroByte)
{
    const unsigned char bytes[] = {0x61, 0x00, 0x62};
    TDString* string = TDString::createWithData(bytes, 3);
    ASSERT_NE(nullptr, string);
    EXPECT_EQ(1u, string->length());
    // Null data gives a null result and not an empty string, so callers need to check.
    EXPECT_EQ(nullptr, TDString::createWithData(nullptr, 3));
}

TEST_F(TDStringTest, EqualityComparesTextAndType)
{
    TDString a("same");
    TDString b("same");
    TDString c("other");
    TDDictionary dictionary;
    EXPECT_TRUE(a.isEqual(&b));
    EXPECT_FALSE(a.isEqual(&c));
    // The type is part of equality, so an object of another class is unequal whatever it contains.
    EXPECT_FALSE(a.isEqual(&dictionary));
    EXPECT_FALSE(a.isEqual(nullptr));
    EXPECT_LT(a.compare("t"), 0);
    EXPECT_EQ(0, a.compare("same"));
}

TEST_F(TDStringTest, FormatFillsAndCutsAtTheLimit)
{
    EXPECT_STREQ("7-x", TDString::createWithFormat("%d-%s", 7, "x")->getCString());
    std::string huge(TDString::kMaxStringLen + 500, 'h');
    TDString* cut = TDString::createWithFormat("%s", huge.c_str());
    // Text that is too long is cut, not refused. The limit leaves room for the terminating zero,
    // which is why one character less remains.
    EXPECT_EQ(static_cast<unsigned int>(TDString::kMaxStringLen - 1), cut->length());
}

TEST_F(TDStringTest, CopyIsANewEqualString)
{
    TDString original("text");
    TDObject* copied = original.copy();
    EXPECT_NE(&original, copied);
    EXPECT_TRUE(original.isEqual(copied));
    // The copy arrives with a reference owned by the caller, who has to release it.
    copied->release();
}

}  // namespace
}  // namespace tide
