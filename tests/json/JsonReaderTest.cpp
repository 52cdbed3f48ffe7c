/*
 * Pins what JSON text turns into and what is logged about it, for both ways in: text read in place
 * and text read from a stream. A test typically loads text into a Value, renders the tree through
 * describe and compares that string, while a LogCapture alive during the load collects the
 * messages. One table drives both readers, and further cases hold the in-place reader to the
 * stream reader or to strtod, where its shortcuts could differ. The remaining tests cover where a
 * stream is left, what becomes of a value's old content, the nesting limit and two character
 * helpers.
 */
#include "json/JsonReader.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>

#include "json/JsonValue.h"
#include "tests/json/JsonTestSupport.h"
#include "tests/support/LogCapture.h"

namespace JsonCore {
namespace {

using test::describe;

// One input with the exact outcome wanted. The value is in describe's notation: object keys come
// sorted, a double ends in d and an integer does not, and strings are quoted without being escaped
// again. An empty printed field demands that nothing is logged.
struct ReadCase {
    std::string text;
    std::string value;
    std::string printed;
};

// The stray sign is dropped and the digits around it join, so 1-2 reads as 12.
const std::string kBadNumber = "Expected a digit, '.', 'e' or 'E', got '-' instead, ignoring it.\n";
// Usable only where the bad escape is the sole problem. With more than one, the count goes in
// before the line break, so such a row spells its message out.
const std::string kBadEscape = "Invalid \\u character, skipping it.\n";

// The rows copy the two message strings above while the program starts up. Objects in one source
// file are initialised in the order of their definitions, so those strings must stay ahead of this
// table.
const ReadCase kReadCases[] = {
    // Structure.
    {R"({"b":1,"a":[true,null,2.5e1]} {"c":2})", "{a:[true,null,25d],b:1}", ""},
    {R"( { "a" : 1 , "a" : "second" } )", "{a:\"second\"}", ""},
    // Keys out of order; of a key met again, the value read last, unless none was read.
    {R"({"c":1,"a":{"y":2,"x":3},"b":[]})", "{a:{x:3,y:2},b:[],c:1}", ""},
    {R"({"b":1,"a":2,"b":{"c":3},"a":4})", "{a:4,b:{c:3}}", ""},
    {R"({"b":1,"a":2,"a": })", "{a:2,b:1}", "Invalid character found: '}'\n"},
    {R"({"a": })", "{a:null}", "Invalid character found: '}'\n"},
    {"[1,2,]", "[1,2]", ""},
    {"[1 2]", "[1]", ""},
    {"[]", "[]", ""},
    {"{}", "{}", ""},
    {R"({"a":[{"b":{}}],"c":[[]]})", "{a:[{b:{}}],c:[[]]}", ""},
    {"[1,2", "[1,2]", ""},
    {R"({"a":1)", "{a:1}", ""},
    {R"({"a":)", "{}", ""},
    {R"({"a":tru})", "{a:null}", ""},
    {"{1:2}", "{}", "Expected '\"', got '1', ignoring it. (and 2 more problems in the same text)\n"},
    {R"({"a" 1, "b":2})", "{b:2}", "Expected '\"', got ',', ignoring it.\n"},
    {"[nx, 1]", "[1]", "invalid characters found (and 1 more problem in the same text)\n"},
    // Literals and white space.
    {"tru", "null", ""},
    {"nux", "null", "invalid characters found\n"},
    {"nu", "null", "json input ends incorrectly\n"},
    {"trux false", "false", ""},
    {" \t\n\r5", "5", ""},
    {"\f5", "5", "Invalid character found: '\f'\n"},
    {"@null", "null", "Invalid character found: '@'\n"},
    {"", "null", ""},
    // Numbers.
    {"1.0", "1d", ""},
    {"-12", "-12", ""},
    {"1e5", "100000d", ""},
    {"1E+2", "100d", ""},
    {"25e-1", "2.5d", ""},
    {"1.2.3", "1.23d", ""},
    {"1e1e1", "100000000000d", ""},
    {"1e1.5", "1000000000000000d", ""},
    {"1-2", "12", kBadNumber},
    {"01", "1", ""},
    {"0", "0", ""},
    {"[0,-0.5]", "[0,-0.5d]", ""},
    // Text that does not convert reads 0; an integer past the 32-bit range reads as the
    // double it is, a double past its range as the largest finite double.
    {"-", "0", ""},
    {"-e", "0d", ""},
    {"00", "0", ""},
    {"[007]", "[0]", ""},
    {"2147483647", "2147483647", ""},
    {"2147483648", "2147483648d", ""},
    {"-2147483648", "-2147483648", ""},
    {"-2147483649", "-2147483649d", ""},
    {"9223372036854775808", "9.2233720368547758e+18d", ""},
    {"99999999999999999999999", "9.9999999999999992e+22d", ""},
    {"1e400", "1.7976931348623157e+308d", ""},
    {"-1e400", "-1.7976931348623157e+308d", ""},
    {"1e-400", "0d", ""},
    // Strings.
    {R"("plain text")", "\"plain text\"", ""},
    {R"("\"\\\/\b\f\n\r\t")", "\"\"\\/\b\f\n\r\t\"", ""},
    {R"("\u00e9")", "\"\xC3\xA9\"", ""},
    {R"("\u00e9\u00E8")", "\"\xC3\xA9\xC3\xA8\"", ""},
    {R"("\u0041\u4e2d")", "\"A\xE4\xB8\xAD\"", ""},
    {R"("\ud83d\ude00")", "\"\xF0\x9F\x98\x80\"", ""},
    {R"("\ud83dx")", "\"\xED\xA0\xBDx\"", ""},
    {R"("\ude00\ud83d")", "\"\xED\xB8\x80\xED\xA0\xBD\"", ""},
    {R"("a\qb")", "\"ab\"", ""},
    {R"("\u12G4x")", "\"x\"", kBadEscape},
    {R"("\u00"x")", "\"\"", "Invalid \\u character, skipping it. (and 1 more problem in the same text)\n"},
    {"\"caf\xC3\xA9\ttab\"", "\"caf\xC3\xA9\ttab\"", ""},
    {R"("abc)", "\"\"", ""},
    {R"("abc\)", "\"\"", ""},
};

TEST(JsonReaderTest, ReadsTextIntoTheValueAndTellsItsProblemsInOneLine)
{
    for (const ReadCase& row : kReadCases) {
        SCOPED_TRACE(row.text);
        Value value;
        // Made after the value and just before the load, so the text it holds comes from this one
        // read.
        tide::test::LogCapture log;
        value.loadFromString(row.text);
        EXPECT_EQ(row.value, describe(value));
        EXPECT_EQ(row.printed, log.text());
    }
}

TEST(JsonReaderTest, ReadingFromAStreamGivesTheSameValuesAndMessages)
{
    // The same rows serve here unchanged, so a new row must hold for the stream reader too.
    for (const ReadCase& row : kReadCases) {
        SCOPED_TRACE(row.text);
        Value value;
        std::istringstream stream(row.text);
        tide::test::LogCapture log;
        value.loadFromStream(stream);
        EXPECT_EQ(row.value, describe(value));
        EXPECT_EQ(row.printed, log.text());
    }
}

// A reply body that is no JSON at all has a problem at nearly every character.
TEST(JsonReaderTest, AFailurePageOfPlainTextIsToldInOneLine)
{
    // Only the first problem is quoted and the others are counted: "oops" has four bad characters,
    // told as one message and 3 more.
    const std::pair<const char*, const char*> pages[] = {
        {"Service Unavailable", "Invalid character found: 'S' (and 16 more problems in the same text)\n"},
        {"<html><body>Internal Server Error</body></html>",
         "Invalid character found: '<' (and 38 more problems in the same text)\n"},
        {"oops", "Invalid character found: 'o' (and 3 more problems in the same text)\n"},
    };
    for (const auto& [page, line] : pages) {
        SCOPED_TRACE(page);
        Value value;
        tide::test::LogCapture log;
        value.loadFromString(page);
        // With no value found in the text, the fresh Value keeps its initial null.
        EXPECT_TRUE(value.isNull());
        EXPECT_EQ(line, log.text());
    }
}

// Text read in place takes shortcuts for plain strings and numbers; the stream reader
// takes none. Both must agree, value and messages, at the edges of what the shortcuts take.
TEST(JsonReaderTest, PlainStringsAndNumbersReadAsTheGeneralReaderReadsThem)
{
    // Each pair is a text and its value in describe's notation; messages are not listed, since the
    // two readers are compared on them. Malformed input is pinned as well: 1.5e2.5 drops the
    // second point and reads as 1.5e25, and after the broken tru the search for a value goes on,
    // so "b" becomes the value of a.
    const std::pair<const char*, const char*> cases[] = {
        {"[-0,-00,0.5,-2.5e-1,7E+2,3e2x,12+3]", "[0,0,0.5d,-0.25d,700d,300d,12]"},
        {"[1.5-2,1.,1e,1e+,.5,1.5e2.5,2e1e1]", "[1.52d,1d,1d,1d,5,1.5e+25d,200000000000d]"},
        {"[2147483647,2147483648,-2147483648,-2147483649,123456789012345678901234567890]",
         "[2147483647,2147483648d,-2147483648,-2147483649d,1.2345678901234568e+29d]"},
        {"[1e999,-1e999,4.9e-330]", "[1.7976931348623157e+308d,-1.7976931348623157e+308d,0d]"},
        {R"({"k":12)", "{k:12}"},
        {R"({"k":1.5)", "{k:1.5d}"},
        {R"({"plain":"text","esc\u0041ped":"a\nb","":"","open":"x)",
         "{:\"\",escAped:\"a\nb\",open:\"\",plain:\"text\"}"},
        {R"({"zeta":1,"alpha":2,"Zeta":3,"al":4})", "{Zeta:3,al:4,alpha:2,zeta:1}"},
        {"{\"a\" :1,\"b\": 2,\"c\"\t:\n3,\"d\":}", "{a:1,b:2,c:3,d:null}"},
        // Compact members, and each way out of that form part-way through an object.
        {R"({"a":1,"b":"x","c":{"d":[1,2]},"e":null,"f":true,"a":2})", "{a:2,b:\"x\",c:{d:[1,2]},e:null,f:true}"},
        {R"({"a":1 ,"b":2 })", "{a:1,b:2}"},
        {R"({"a":"x\"y","b":2})", "{a:\"x\"y\",b:2}"},
        {R"({"k\u0041":1,"b":2})", "{b:2,kA:1}"},
        {R"({"a":1x,"b":2})", "{a:1,b:2}"},
        {R"({"a":-,"b":1})", "{a:0,b:1}"},
        {R"({"a":tru,"b":1})", "{a:\"b\"}"},
        {R"({"a":{"b":{"c":1}x,"d":2},"e":[1,{"f":"g"}]})", "{a:{b:{c:1},d:2},e:[1,{f:\"g\"}]}"},
        {R"({"a":1,)", "{a:1}"},
        {R"({"a":"x)", "{a:\"\"}"},
        {R"({"a":)", "{}"},
        {R"({"":1})", "{:1}"},
        // Integers of 19 digits are read in one pass, longer ones by the general path; past the
        // 32-bit range both give the nearest double.
        {"[9999999999999999999,-9999999999999999999,18446744073709551616,-0000000000000000001,"
         "-00000000000000000000001,9007199254740993]",
         "[1e+19d,-1e+19d,1.8446744073709552e+19d,-1,-1,9007199254740992d]"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        Value fromText;
        std::string textPrinted;
        {
            // Each read has its own capture, closed before the other read begins, so the two
            // strings never mix messages.
            tide::test::LogCapture log;
            fromText.loadFromString(text);
            textPrinted = log.text();
        }
        Value fromStream;
        std::istringstream stream(text);
        std::string streamPrinted;
        {
            tide::test::LogCapture log;
            fromStream.loadFromStream(stream);
            streamPrinted = log.text();
        }
        // Both results are held to the written value and not just to each other, so a mistake
        // shared by both readers still fails, and a failure shows which reader went wrong.
        EXPECT_EQ(expected, describe(fromText));
        EXPECT_EQ(expected, describe(fromStream));
        EXPECT_EQ(streamPrinted, textPrinted);
    }
}

// Short decimals are converted from their digits in one step; every double must still
// read as the correctly rounded value, as strtod gives it: edges of the exact range (2^53,
// 10^22), subnormals, the largest double, 19 and 20 digits, and a seeded sweep.
TEST(JsonReaderTest, DecimalsReadToTheCorrectlyRoundedDouble)
{
    // Each text has a point or an exponent, without which it could read as an integer and fail the
    // type check below. 9007199254740993 is 2^53 + 1, halfway between two doubles, and must round
    // to the even one, 9007199254740992; the text ending in 995 must round up to 996.
    std::vector<std::string> texts = {"0.1",
                                      "-0.0",
                                      "0.0",
                                      "1.5",
                                      "-2.25e-3",
                                      "1e308",
                                      "1.7976931348623157e308",
                                      "1e-320",
                                      "4.9e-324",
                                      "2.2250738585072011e-308",
                                      "2.2250738585072014e-308",
                                      "9007199254740992.0",
                                      "9007199254740993.0",
                                      "9007199254740993e0",
                                      "9007199254740995.0",
                                      "0.30000000000000004",
                                      "1e22",
                                      "1e23",
                                      "1.0e-22",
                                      "3e-23",
                                      "123456789012345678e-5",
                                      "1234567890123456789e-10",
                                      "12345678901234567890e-10",
                                      "9999999999999999999.0",
                                      "0.00000000000000000001",
                                      "1e0",
                                      "7E+2",
                                      "2.5e-1",
                                      "1.025",
                                      "89255.0e-22",
                                      "8.98846567431158e307"};
    // The seed is fixed and the standard defines this generator's output, so a failing text comes
    // up again on every run.
    std::mt19937_64 random(20261214);
    for (int i = 0; i < 20000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 19);
        std::string mantissa;
        for (int d = 0; d < digits; ++d) {
            mantissa.push_back(static_cast<char>('0' + random() % 10));
        }
        // The point may fall anywhere from before the first digit to after the last.
        const size_t point = random() % (mantissa.size() + 1);
        // With point at 2 or more, a leading 0 would be followed by another digit. Such a number
        // ends early as the integer 0, and the type check would fail.
        if (point > 1 && mantissa[0] == '0') {
            mantissa[0] = '1';  // two leading zeros end a number early
        }
        std::string text = (random() % 2 ? "-" : "") + mantissa.substr(0, point);
        // Keeps a digit on both sides of the point. Mantissa 25 gives 0.250 with point at 0, 2.50
        // at 1 and 25.0 at 2.
        text = (text.empty() || text == "-" ? text + "0" : text) + "." + mantissa.substr(point) + "0";
        // The exponent runs from -30 to 30, so it passes 10^22 in both directions. The same number
        // without an exponent is added next.
        texts.push_back(text + "e" + std::to_string(static_cast<int>(random() % 61) - 30));
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        Value value;
        value.loadFromString(text);
        ASSERT_EQ(kDouble, value.getType());
        // strtod takes its decimal point from the C locale, so the comparison relies on that being
        // a full stop.
        const double expected = std::strtod(text.c_str(), nullptr);
        ASSERT_EQ(expected, value.getDouble());
        // Equality treats -0.0 and 0.0 as the same, so the sign is compared separately.
        ASSERT_EQ(std::signbit(expected), std::signbit(value.getDouble()));
    }
}

// Digits are taken eight at a time where eight bytes follow: numbers of every length, ending
// the text or followed by what may and may not continue them, read as the stream reader
// (which takes a character at a time) reads them.
TEST(JsonReaderTest, NumbersOfEveryLengthReadAsTheStreamReaderReadsThem)
{
    // Goes past two full groups of eight and past the 19 digits that are read in one pass.
    for (int length = 1; length <= 21; ++length) {
        std::string digits;
        for (int i = 0; i < length; ++i) {
            // The remainder is 0 to 8, so the digits are 1 to 9 and no number starts with a zero
            // that would end it early. Length 3 gives 429.
            digits.push_back(static_cast<char>('1' + (i * 7 + length) % 9));
        }
        for (const std::string sign : {"", "-"}) {
            // The slash and the colon are the neighbours of 0 and 9 in ASCII, where a digit test
            // that is off by one would let them in. The last tail adds eight more digits.
            for (const char* tail : {"", ",", "]", "x", ".5", "0.25", "e3", " ", "/", ":", "12345678"}) {
                // Each number stands alone, inside an array, and as the fraction of an object's
                // member, so it ends at the end of the text as well as before a bracket or brace.
                for (const std::string& text : {sign + digits + tail, "[" + sign + digits + tail + "]",
                                                "{\"k\":" + sign + "0." + digits + tail + "}"}) {
                    SCOPED_TRACE(text);
                    Value fromText;
                    fromText.loadFromString(text);
                    std::istringstream stream(text);
                    Value fromStream;
                    fromStream.loadFromStream(stream);
                    // No value is written down here; the stream reader's result is the reference.
                    ASSERT_EQ(describe(fromStream), describe(fromText));
                }
            }
        }
    }
}

TEST(JsonReaderTest, TheStreamIsLeftJustAfterTheValue)
{
    // The character that ends a number is not consumed: after 123 the space is still there to
    // read, and after 1e5 the comma.
    const std::pair<const char*, const char*> cases[] = {
        {"123 abc", " abc"}, {"{\"a\":1}xyz", "xyz"}, {"[1] [2]", " [2]"}, {"\"s\"tail", "tail"}, {"1e5,", ","},
    };
    for (const auto& [text, rest] : cases) {
        SCOPED_TRACE(text);
        std::istringstream stream(text);
        Value value;
        value.loadFromStream(stream);
        // This iterator hands over raw characters. Extraction with >> would skip the leading space
        // that two of the cases expect.
        std::string remaining(std::istreambuf_iterator<char>(stream), {});
        EXPECT_EQ(rest, remaining);
    }
}

TEST(JsonReaderTest, InputEndingBeforeAValueLeavesTheValueAsItWas)
{
    // A lone minus sign already counts as a number and reads 0, so it replaces the old value; the
    // other three texts never complete one.
    for (const char* text : {"", "   ", "tru", "-"}) {
        SCOPED_TRACE(text);
        Value value("kept");
        value.loadFromString(text);
        EXPECT_EQ(std::string(text) == "-" ? "0" : "\"kept\"", describe(value));
    }
    // An opening quote is enough to begin a value, so the unfinished string replaces the old
    // content with an empty one.
    Value value("kept");
    value.loadFromString("\"unterminated");
    EXPECT_EQ("\"\"", describe(value));
}

TEST(JsonReaderTest, ReadingReplacesWhatTheValueHeld)
{
    Value value;
    value["old"] = 1;
    // Covers an object over an object, where the old key must not survive a merge, then an array
    // over an object, and an empty array over a filled one.
    value.loadFromString(R"({"new":[1]})");
    EXPECT_EQ("{new:[1]}", describe(value));
    value.loadFromString("[2]");
    EXPECT_EQ("[2]", describe(value));
    value.loadFromString("[]");
    EXPECT_EQ("[]", describe(value));
}

TEST(JsonReaderTest, NestingBeyondTheLimitIsSkippedWithOneLine)
{
    // The innermost value is a string holding a closing bracket. If skipping counted it as a real
    // one, the outer array would close before the 2, and the size check below would find two
    // elements.
    std::string deep =
        "[1," + std::string(kMaxReadDepth + 100, '[') + "\"]\"" + std::string(kMaxReadDepth + 100, ']') + ",2]";
    Value value;
    tide::test::LogCapture log;
    value.loadFromString(deep);
    // The limit is written out in this text, while the input is built from kMaxReadDepth, so the
    // two must agree.
    EXPECT_EQ("Tide: JSON nested deeper than 512 levels; skipping the nested value\n", log.text());
    ASSERT_EQ(3u, value.getArray().getSize());
    EXPECT_EQ(1, value[0u].getInt());
    EXPECT_EQ(2, value[2u].getInt());
    int levels = 0;
    const Value* inner = &value[1u];
    // Stops at an empty array, which has no first element to step into.
    while (inner->getType() == kArray && !inner->getArray().isEmpty()) {
        inner = &inner->getArray()[0];
        ++levels;
    }
    // The walk starts inside the outer array and counts only arrays that hold something, hence a
    // figure below the limit: 510 for a limit of 512.
    EXPECT_EQ(kMaxReadDepth - 2, levels);
}

TEST(JsonReaderTest, HundredThousandOpenBracketsDoNotExhaustTheStack)
{
    std::string hostile(100000, '[');
    Value value;
    tide::test::LogCapture log;
    value.loadFromString(hostile);
    // Opening braces go through the object path, where a key is due, and through the stream
    // reader. For this read, returning at all is the main thing tested.
    std::istringstream stream(std::string(100000, '{') + "x");
    Value fromStream;
    fromStream.loadFromStream(stream);
    EXPECT_EQ(kArray, value.getType());
    // The capture spans both reads, so the message may come from either.
    EXPECT_TRUE(log.contains("JSON nested deeper than 512 levels"));
}

TEST(JsonReaderTest, Utf32ToUtf8EncodesOneToFourBytes)
{
    // The code points take one, two, three and four bytes in turn. The last, 0x110000, is one past
    // the end of Unicode and comes out as the replacement character U+FFFD, EF BF BD.
    EXPECT_EQ("A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\xEF\xBF\xBD",
              utf32ToUtf8(std::u32string{U'A', 0xE9, 0x4E2D, 0x1F600, 0x110000}));
}

TEST(JsonReaderTest, HexDigitsAreTheThreeRanges)
{
    std::string digits;
    // The counter is an int because a char could not reach 256 and end the loop. The cast covers
    // every byte, including those that are negative where char is signed.
    for (int c = 0; c < 256; ++c) {
        if (Value::isHexDigit(static_cast<char>(c))) {
            digits.push_back(static_cast<char>(c));
        }
    }
    EXPECT_EQ("0123456789ABCDEFabcdef", digits);
}

}  // namespace
}  // namespace JsonCore
