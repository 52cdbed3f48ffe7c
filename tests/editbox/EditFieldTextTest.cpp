/*
 * Checks the edit field's text helpers against tables of byte strings. The same bytes go through
 * validUtf8(), which replaces what is not valid UTF-8, and typedText(), which also drops control
 * characters and line separators. A second table compares UTF-16 units, characters and the byte
 * length of the last character.
 */
#include "engine/editbox/EditFieldText.h"

#include <gtest/gtest.h>

#include <string>

namespace tide::extension {
namespace {

// U+FFFD, the replacement character, in UTF-8.
const std::string kReplacement = "\xef\xbf\xbd";

std::string repeatedReplacement(int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += kReplacement;
    }
    return out;
}

TEST(EditFieldTextTest, BytesBecomeValidUtf8CharacterByCharacter)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string valid;
        std::string typed;
    };
    // Each bad byte gets its own replacement, so the four bytes past U+10FFFF give four. Literals
    // are split after a hex escape because a following b, c, d or e would be read as part of it.
    // The control-character text carries its length, 9, because it contains a zero byte.
    const Case cases[] = {
        {"ascii", "abc", "abc", "abc"},
        {"two, three and four bytes", "\xc3\xa9\xe4\xbd\xa0\xf0\x9f\x98\x80", "\xc3\xa9\xe4\xbd\xa0\xf0\x9f\x98\x80",
         "\xc3\xa9\xe4\xbd\xa0\xf0\x9f\x98\x80"},
        {"a stray continuation byte",
         "a\x80"
         "b",
         "a" + kReplacement + "b", "a" + kReplacement + "b"},
        {"a sequence cut short", "a\xe4\xbd", "a" + kReplacement + kReplacement, "a" + kReplacement + kReplacement},
        {"an overlong slash", "\xc0\xaf", kReplacement + kReplacement, kReplacement + kReplacement},
        {"an encoded surrogate", "\xed\xa0\x80", kReplacement + kReplacement + kReplacement,
         kReplacement + kReplacement + kReplacement},
        {"past U+10FFFF", "\xf4\x90\x80\x80", repeatedReplacement(4), repeatedReplacement(4)},
        {"control characters",
         std::string("a\tb\nc\x7f"
                     "d\0e",
                     9),
         std::string("a\tb\nc\x7f"
                     "d\0e",
                     9),
         "abcde"},
        {"a C1 control and a line separator",
         "a\xc2\x85"
         "b\xe2\x80\xa8"
         "c",
         "a\xc2\x85"
         "b\xe2\x80\xa8"
         "c",
         "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(validUtf8(c.bytes.data(), c.bytes.size()), c.valid);
        EXPECT_EQ(typedText(c.bytes.data(), c.bytes.size()), c.typed);
    }
    // Null data gives an empty string even with a non-zero length.
    EXPECT_EQ(validUtf8(nullptr, 3), "");
}

TEST(EditFieldTextTest, LengthsCountUtf16UnitsAndCharacters)
{
    struct Case {
        const char* name;
        std::string text;
        int units;
        int characters;
        size_t lastBytes;
    };
    // In the last case "a" is one unit and the emoji a surrogate pair, giving 3 units but 2
    // characters, the last 4 bytes long.
    const Case cases[] = {
        {"empty", "", 0, 0, 0},
        {"ascii", "ab", 2, 2, 1},
        {"two bytes", "a\xc3\xa9", 2, 2, 2},
        {"three bytes", "\xe4\xbd\xa0", 1, 1, 3},
        {"outside the basic plane", "a\xf0\x9f\x98\x80", 3, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf16Units(c.text), c.units);
        EXPECT_EQ(characterCount(c.text), c.characters);
        EXPECT_EQ(lastCharacterBytes(c.text), c.lastBytes);
    }
}

}  // namespace
}  // namespace tide::extension
