/*
 * Checks the conversion of UTF-8 to 16-bit units and the helpers around it: lengths, trimming,
 * white space and rounding up to a power of two. Most tests walk a table of inputs and expected
 * results. The decoding test also holds utf8Length against the decoded size, so both must count
 * malformed input alike.
 */
#include "base/TDUnicode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace tide {
namespace {

using Units = std::vector<unsigned short>;

// Decodes text held in a buffer of exactly its length plus the terminator, so any read
// past the terminator shows up under the address sanitizer.
Units decode(const std::string& text, long* length = nullptr)
{
    std::unique_ptr<char[]> exact(new char[text.size() + 1]);
    memcpy(exact.get(), text.c_str(), text.size() + 1);
    if (length != nullptr) {
        *length = utf8Length(exact.get());
    }
    int count = -1;
    // The converter returns a new array that the caller owns, and its count leaves out the closing
    // zero checked below.
    std::unique_ptr<unsigned short[]> units(utf8ToUtf16(exact.get(), &count));
    EXPECT_EQ(0, units[count]);
    return Units(units.get(), units.get() + count);
}

TEST(TDUnicodeTest, Utf8DecodesToSixteenBitUnits)
{
    // U+1F600 shows the cut to 16 bits: it becomes 0xF600, not a surrogate pair. Some literals are
    // split because a hex escape would otherwise take the following "a" as one more digit.
    const std::pair<std::string, Units> cases[] = {
        {"", {}},
        {"abc", {'a', 'b', 'c'}},
        {"\xC3\xA9"
         "a",
         {0x00E9, 'a'}},
        {"\xE6\xB5\xB7", {0x6D77}},
        {"\xF0\x9F\x98\x80", {0xF600}},  // above U+FFFF only the low 16 bits stay
        {"\x80"
         "a",
         {0xFFFF, 'a'}},  // a stray continuation byte is one bad unit
        {"\xFE\xFF", {0xFFFF, 0xFFFF}},
        {"\xC3"
         "a"
         "b",
         {0xFFFF, 'b'}},         // the sequence swallows its announced length
        {"\xE2\x82", {0xFFFF}},  // cut short by the terminator
        {"x\xF0\x9F", {'x', 0xFFFF}},
        {"\xFC\x80", {0xFFFF}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        long length = -1;
        EXPECT_EQ(expected, decode(text, &length));
        EXPECT_EQ(static_cast<long>(expected.size()), length);
    }
}

TEST(TDUnicodeTest, Utf16HelpersMeasureFindAndTrim)
{
    const unsigned short text[] = {'a', 0x3000, 'b', 0};
    EXPECT_EQ(3, utf16Length(text));
    EXPECT_EQ((Units{'a', 0x3000, 'b'}), utf16VectorFromString(text));
    EXPECT_EQ(0, utf16Length(nullptr));

    // The result is the index of the last unit that differs, or -1 when there is none, as in an
    // empty vector.
    EXPECT_EQ(0, utf16FindLastNotChar({'a', ' ', ' '}, ' '));
    EXPECT_EQ(-1, utf16FindLastNotChar({' ', ' '}, ' '));
    EXPECT_EQ(-1, utf16FindLastNotChar({}, ' '));

    const std::pair<Units, Units> trims[] = {
        {{'a', 'b', 0x3000, 0x0020}, {'a', 'b'}},
        {{0x0020, 'a'}, {0x0020, 'a'}},
        {{0x0009, 0x2028, 0x00A0}, {}},
        {{}, {}},
    };
    // Units is a copy, because trimming works in place and the table is const.
    for (auto [units, expected] : trims) {
        utf16TrimTrailingWhitespace(units);
        EXPECT_EQ(expected, units);
    }
}

TEST(TDUnicodeTest, SpacesAreTheUnicodeWhiteSpaceUnits)
{
    // Holds both ends of the ranges, such as 0x09 to 0x0D and 0x2000 to 0x200A; the list below has
    // their outer neighbours 0x08, 0x0E and 0x200B.
    for (unsigned short unit :
         Units{0x09, 0x0D, 0x20, 0x85, 0xA0, 0x1680, 0x2000, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000}) {
        EXPECT_TRUE(isUnicodeSpace(unit)) << std::hex << unit;
    }
    for (unsigned short unit : Units{0x08, 0x0E, 0x1F, 0x61, 0x200B, 0x180E, 0xFEFF, 0xFFFF}) {
        EXPECT_FALSE(isUnicodeSpace(unit)) << std::hex << unit;
    }
}

TEST(TDUnicodeTest, NextPowerOfTwoRoundsUp)
{
    // Zero stays zero. Above 0x80000000 the next power would be 2^32, which does not fit in 32
    // bits, so the result is 0.
    const std::pair<unsigned, unsigned> cases[] = {
        {0, 0}, {1, 1}, {3, 4}, {64, 64}, {1025, 2048}, {0x80000000u, 0x80000000u}, {0x80000001u, 0}};
    for (const auto& [x, expected] : cases) {
        EXPECT_EQ(expected, nextPowerOfTwo(x)) << x;
    }
}

}  // namespace
}  // namespace tide
