/*
 * Checks the text written for value trees, compact or indented and with or without escaped
 * slashes, and that it reads back. Most tests go through written(), which streams one value into a
 * string and can set extra stream flags first. Passing showbase sends the same value through the
 * filters, so the two ways of writing can be compared byte by byte. Other expectations are fixed
 * texts, std::to_string() or the "%g" of snprintf. The file tests work in a temporary folder that
 * is removed afterwards.
 */
#include "json/JsonWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <random>
#include <sstream>

#include <unistd.h>

#include "tests/json/JsonTestSupport.h"
#include "tests/support/LogCapture.h"

namespace JsonCore {
namespace {

// One row of expected output, with slashes left as they are in both forms. The indented text is
// also what the stream operator must give, and the name goes into the failure trace.
struct WriteCase {
    const char* name;
    Value value;
    std::string compact;
    std::string indented;
};

// "b" is added before "a", so the output shows that key order and not insertion order decides.
Value sampleObject()
{
    Value value;
    value["b"] = "x";
    value["a"][0u] = 1;
    value["a"][1u] = 2;
    return value;
}

// Puts a filled object, an empty array and an empty object side by side one level down, plus a
// null member, which must be written and not left out.
Value nestedObject()
{
    Value value;
    value["list"][0u]["k"] = true;
    value["list"][1u] = Array();
    value["list"][2u] = Object();
    value["z"] = Value();
    return value;
}

Value keyedObject()
{
    Value value;
    value["q\"k\n"] = 1;
    return value;
}

// Empty containers stay on one line in the indented form too. Doubles get six significant digits,
// so 1234567.0 becomes 1.23457e+06 and 3.0 becomes a bare 3. The smallest int is spelled as a
// difference because 2147483648 does not fit an int.
std::vector<WriteCase> writeCases()
{
    return {
        {"empty object", Value(Object()), "{}", "{}"},
        {"empty array", Value(Array()), "[]", "[]"},
        {"members in key order", sampleObject(), R"({"a":[1,2],"b":"x"})",
         "{\n\t\"a\" : [\n\t\t1,\n\t\t2\n\t],\n\t\"b\" : \"x\"\n}"},
        {"nested containers", nestedObject(), R"({"list":[{"k":true},[],{}],"z":null})",
         "{\n\t\"list\" : [\n\t\t{\n\t\t\t\"k\" : true\n\t\t},\n\t\t[],\n\t\t{}\n\t],\n\t\"z\" : null\n}"},
        {"control characters", Value("a\tb\nc\"d\\e\x01\x1b\b\f\r"), R"("a\tb\nc\"d\\e\u0001\u001b\b\f\r")",
         R"("a\tb\nc\"d\\e\u0001\u001b\b\f\r")"},
        {"blanks and slashes", Value(" a / b "), "\" a / b \"", "\" a / b \""},
        {"utf-8 passes through", Value("caf\xC3\xA9"), "\"caf\xC3\xA9\"", "\"caf\xC3\xA9\""},
        {"integers", Value(-2147483647 - 1), "-2147483648", "-2147483648"},
        {"double 0.25", Value(0.25), "0.25", "0.25"},
        {"double 3.0", Value(3.0), "3", "3"},
        {"double 0.00001", Value(0.00001), "1e-05", "1e-05"},
        {"double 1234567.0", Value(1234567.0), "1.23457e+06", "1.23457e+06"},
        {"double -0.1234564", Value(-0.1234564), "-0.123456", "-0.123456"},
        {"booleans and null", Value(Array(1, Value(false))), "[false]", "[\n\tfalse\n]"},
        {"escaped key", keyedObject(), R"({"q\"k\n":1})", "{\n\t\"q\\\"k\\n\" : 1\n}"},
    };
}

std::string written(const Value& value, bool indent, bool escapeAll, std::ios::fmtflags extra = {})
{
    std::ostringstream stream;
    // The flags must be set before the write, since the writer picks its way by them; the default
    // adds none.
    stream.setf(extra);
    value.writeToStream(stream, indent, escapeAll);
    return stream.str();
}

TEST(JsonWriterTest, WritesTheCompactAndIndentedForms)
{
    for (const WriteCase& row : writeCases()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.compact, written(row.value, false, false));
        EXPECT_EQ(row.indented, written(row.value, true, false));
        std::ostringstream stream;
        stream << row.value;
        EXPECT_EQ(row.indented, stream.str());
    }
}

// A stream with a flag that changes no decimal output takes the layout streamed through
// the filters; both ways must give the same bytes in all four forms.
TEST(JsonWriterTest, TheFilteredStreamGivesTheSameBytesInEveryForm)
{
    Value rich = nestedObject();
    rich["text"] = "path/to \"x\"\t/ \\/";
    rich["a/b"] = 0.5;
    rich["n"] = -17;
    for (const WriteCase& row : writeCases()) {
        for (const Value* value : {&row.value, static_cast<const Value*>(&rich)}) {
            for (bool indent : {false, true}) {
                for (bool escapeAll : {false, true}) {
                    SCOPED_TRACE(std::string(row.name) + (indent ? " indent" : "") + (escapeAll ? " escapeAll" : ""));
                    EXPECT_EQ(written(*value, indent, escapeAll),
                              written(*value, indent, escapeAll, std::ios::showbase));
                }
            }
        }
    }
}

// The in-memory writer grows its text in steps and hands it to the stream in chunks; long
// texts full of escapes, and documents of many chunks, must still match the filtered layout.
TEST(JsonWriterTest, LongTextsAndLargeDocumentsGiveTheSameBytesBothWays)
{
    std::string escapes;
    for (int i = 0; i < 3000; ++i) {
        // The remainder runs from 0 to 39, which takes in all 32 control characters and the quote
        // at 34, each followed by a slash.
        escapes.push_back(static_cast<char>(i % 40));
        escapes.push_back('/');
    }
    Value value;
    value["escapes"] = escapes;
    // The characters to escape come only after 40000 plain ones, so they are met late in a text
    // that has already grown long.
    value["long"] = std::string(40000, 'x') + "\"/\x01";
    for (unsigned i = 0; i < 2000; ++i) {
        value["list"][i]["key/" + std::to_string(i)] = static_cast<int>(i) * -7;
        value["list"][i]["ratio"] = i / 3.0;
    }
    for (bool indent : {false, true}) {
        for (bool escapeAll : {false, true}) {
            SCOPED_TRACE(std::string(indent ? "indent" : "compact") + (escapeAll ? " escapeAll" : ""));
            std::string fast = written(value, indent, escapeAll);
            EXPECT_EQ(fast, written(value, indent, escapeAll, std::ios::showbase));
            // Makes sure the document really is large; the long text alone gives only about 40000
            // bytes.
            EXPECT_GT(fast.size(), 100000u);
        }
    }
}

// Texts are copied and searched sixteen bytes at a time: every length around those blocks,
// with a byte to escape at their edges, as keys and as values, in strings holding more room
// than their text or none, must give the filtered layout's bytes and read back unchanged.
TEST(JsonWriterTest, TextsAroundBlockEdgesGiveTheSameBytesAndReadBack)
{
    // Up to 34 takes in texts below one block, one and two whole blocks, and a little more than
    // each.
    for (size_t length = 0; length <= 34; ++length) {
        // This is the place of the byte to escape, and a place equal to the length means none. For
        // length 17 the places are 17, 0, 15, 16 and 16 again. For length 0, length - 1 wraps
        // round to the largest size_t, which the check below skips, as it skips 15 and 16 for
        // shorter texts.
        for (size_t at : {length, size_t{0}, size_t{15}, size_t{16}, length - 1}) {
            for (char escaped : {'"', '\\', '\x1f', '/'}) {
                if (at > length) {
                    continue;
                }
                std::string text;
                for (size_t i = 0; i < length; ++i) {
                    text.push_back(static_cast<char>('a' + i % 26));
                }
                if (at < length) {
                    text[at] = escaped;
                }
                // The same text with at least 64 bytes of capacity: a whole-block read can run
                // past the end of the text here and still be inside the string's storage, which
                // need not hold for the plain copy.
                std::string roomy = text;
                roomy.reserve(64);
                for (const std::string* form : {&text, &roomy}) {
                    Value value;
                    value[*form] = *form;
                    for (bool escapeAll : {false, true}) {
                        SCOPED_TRACE(testing::Message()
                                     << "length " << length << " at " << at << " byte " << static_cast<int>(escaped)
                                     << (escapeAll ? " escapeAll" : ""));
                        const std::string fast = written(value, false, escapeAll);
                        EXPECT_EQ(written(value, false, escapeAll, std::ios::showbase), fast);
                        Value read;
                        read.loadFromString(fast);
                        EXPECT_EQ(value, read) << fast;
                    }
                }
            }
        }
    }
}

TEST(JsonWriterTest, IntegersWriteAsTheirDecimalTextAtEveryLength)
{
    std::vector<int> numbers = {0, 2147483647, -2147483647 - 1};
    // A long long is needed because 9 * 1000000000 exceeds an int; numbers that do not fit are
    // dropped. For power 100 the numbers are 99, 100, 101, 200 and 900, each also negated, so both
    // sides of the step from two digits to three are met.
    for (long long power = 1; power <= 1000000000; power *= 10) {
        for (long long number : {power - 1, power, power + 1, 2 * power, 9 * power}) {
            if (number <= 2147483647) {
                numbers.push_back(static_cast<int>(number));
                numbers.push_back(static_cast<int>(-number));
            }
        }
    }
    for (int number : numbers) {
        ASSERT_EQ(std::to_string(number), written(Value(number), false, false));
    }
}

// Doubles take a shortcut for the fixed form; every one must read as printf's "%g" writes
// it: edges of the fixed form, ties broken to even, rounding up to the next power of ten,
// and a seeded sweep over the magnitudes and bit patterns.
TEST(JsonWriterTest, DoublesWriteAsTheGeneralFormatWithSixDigits)
{
    // With six digits the fixed form covers decimal exponents -4 to 5. So 0.0001 stays fixed while
    // 1e-5 gives 1e-05, and 999999.4 gives 999999 while 999999.5 rounds up to 1e+06. The ties
    // 100000.5 and 100001.5 go to the even neighbours 100000 and 100002.
    std::vector<double> numbers = {0.0,
                                   -0.0,
                                   1.0,
                                   -1.0,
                                   0.1,
                                   0.35,
                                   1.025,
                                   2.225,
                                   0.30000000000000004,
                                   1e-4,
                                   0.0001,
                                   0.00009999995,
                                   0.000099999,
                                   1e-5,
                                   5e-5,
                                   0.00012345649999,
                                   99999.95,
                                   99999.94,
                                   99999.5,
                                   100000.5,
                                   100001.5,
                                   123456.5,
                                   999998.5,
                                   999999.4,
                                   999999.5,
                                   999999.0,
                                   1e6,
                                   9.999995,
                                   9.9999949,
                                   0.099999999,
                                   0.9999995,
                                   1234567.0,
                                   1e300,
                                   -1e-300,
                                   4.9e-324,
                                   2.2250738585072014e-308,
                                   1.7976931348623157e308,
                                   9007199254740993.0,
                                   0.5,
                                   2.5,
                                   0.125,
                                   6.103515625e-05};
    std::mt19937_64 random(20261214);
    for (int i = 0; i < 20000; ++i) {
        // Exponents from -6 to 8 reach past the fixed form on both sides.
        const double magnitude = std::pow(10.0, std::uniform_real_distribution<double>(-6.0, 8.0)(random));
        numbers.push_back(i % 2 == 0 ? magnitude : -magnitude);
        // Six-digit decimals, the common case, and their neighbours.
        const double decimal =
            static_cast<double>(random() % 2000000) / std::pow(10.0, static_cast<double>(random() % 10));
        numbers.push_back(decimal);
        // One step of the last bit to either side can decide a rounding near a tie. For a decimal
        // of 0 this one stays 0 and the next is the smallest positive double.
        numbers.push_back(std::nextafter(decimal, 0.0));
        numbers.push_back(std::nextafter(decimal, 1e9));
        // Halves between six-digit values, ties where exact.
        numbers.push_back((static_cast<double>(random() % 900000) + 100000.5) /
                          std::pow(10.0, static_cast<double>(random() % 6)));
    }
    for (double number : numbers) {
        char expected[64];
        snprintf(expected, sizeof(expected), "%g", number);
        // Seventeen digits identify a double, while the six of "%g" do not, so a failure names the
        // exact input.
        SCOPED_TRACE(testing::Message() << std::setprecision(17) << number);
        ASSERT_EQ(expected, written(Value(number), false, false));
    }
}

TEST(JsonWriterTest, EscapeAllEscapesSlashesInsideStringsOnly)
{
    Value value;
    value["a/b"] = "x/y\\/z";
    // The text holds a single backslash before its second slash. Each of the two is escaped by
    // itself, which gives three backslashes and a slash.
    EXPECT_EQ(R"({"a\/b":"x\/y\\\/z"})", written(value, false, true));
    EXPECT_EQ("{\n\t\"a\\/b\" : \"x\\/y\\\\\\/z\"\n}", written(value, true, true));
    EXPECT_EQ(R"({"a/b":"x/y\\/z"})", written(value, false, false));
}

TEST(JsonWriterTest, NumbersFollowTheStreamsOwnFormat)
{
    Value value;
    value[0u] = 2.5;
    value[1u] = 255;
    std::ostringstream stream;
    // These settings belong to the stream and reach the numbers inside the array: 2.5 becomes 2.50
    // and 255 becomes ff.
    stream << std::fixed << std::setprecision(2) << std::hex << value;
    EXPECT_EQ("[\n\t2.50,\n\tff\n]", stream.str());
}

TEST(JsonWriterTest, ASingleValueStreamsAsItsText)
{
    std::ostringstream stream;
    stream << Value(42) << ' ' << Value("x") << ' ' << Value(true) << ' ' << Value();
    EXPECT_EQ("42 \"x\" true null", stream.str());
    std::ostringstream containers;
    // Objects and arrays stream without a Value around them. The temporary sample lives until the
    // end of the statement, so the reference from getObject() holds.
    containers << sampleObject().getObject() << ' ' << Array(1, Value(1));
    EXPECT_EQ("{\n\t\"a\" : [\n\t\t1,\n\t\t2\n\t],\n\t\"b\" : \"x\"\n} [\n\t1\n]", containers.str());
}

TEST(JsonWriterTest, WrittenTextReadsBackToTheSameValue)
{
    Value value = nestedObject();
    value["text"] = "tab\tquote\" slash/ \xC3\xA9 \x01";
    value["ints"][0u] = -5;
    value["ints"][1u] = 2147483647;
    // Few enough digits to come back unchanged; a third would be written as 0.333333 and read back
    // as another number.
    value["real"] = 0.125;
    for (bool indent : {false, true}) {
        for (bool escapeAll : {false, true}) {
            Value read;
            read.loadFromString(written(value, indent, escapeAll));
            EXPECT_EQ(value, read) << written(value, indent, escapeAll);
        }
    }
    Value three;
    // The text is "3", so the number survives the round trip but its tag turns from double to
    // integer.
    three.loadFromString(written(Value(3.0), false, false));
    EXPECT_TRUE(three.isInteger());
}

TEST(JsonWriterTest, EscapeHelpers)
{
    EXPECT_EQ("\\u001b", Value::escapeToUnicode('\x1b'));
    EXPECT_EQ("\\u0000", Value::escapeToUnicode('\0'));
    EXPECT_EQ("a\\\"b\\\\c/\\n\\u001f", Value::escapeString("a\"b\\c/\n\x1f"));
}

TEST(JsonWriterTest, FiltersPassCharactersThroughTheirPolicies)
{
    // The escaped quote must not count as the end of the string: the canceller has to keep the
    // blank after it, and the escaper has to escape the slash in "c/" but not the last one, which
    // stands outside.
    const std::string input = "{\n\t\"a b\\\" c/\" : [ 1,\r\n 2 ] }/";
    const std::tuple<const char*, std::function<std::string()>, std::string> cases[] = {
        {"canceller",
         [&] {
             std::ostringstream out;
             OutputFilter<IndentCanceller> filter(out.rdbuf(), false);
             std::ostream(&filter) << input;
             return out.str();
         },
         "{\"a b\\\" c/\":[1,2]}/"},
        {"escaper",
         [&] {
             std::ostringstream out;
             OutputFilter<SolidusEscaper> filter(out.rdbuf(), false);
             std::ostream(&filter) << input;
             return out.str();
         },
         "{\n\t\"a b\\\" c\\/\" : [ 1,\r\n 2 ] }/"},
        {"indenter",
         [&] {
             std::ostringstream out;
             OutputFilter<Indenter> filter(out.rdbuf(), false);
             // The tab comes with the first character of a line, so the empty line between b and c
             // gets none.
             std::ostream(&filter) << "a\nb\n\nc";
             return out.str();
         },
         "\ta\n\tb\n\n\tc"},
    };
    for (const auto& [name, run, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(expected, run());
    }
    // With no buffer behind the filter a written character has nowhere to go, which must show as
    // an error on the stream.
    OutputFilter<Indenter> nowhere(nullptr, false);
    std::ostream stream(&nowhere);
    stream << 'x';
    EXPECT_TRUE(stream.bad());
    std::istream reading(&nowhere);
    EXPECT_EQ(std::char_traits<char>::eof(), reading.get());
}

// Gives each test an empty folder named after the process and the test, so that tests running side
// by side do not share files.
class JsonWriteFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder =
            std::filesystem::temp_directory_path() / ("json_write_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that ended early may have left under the same name; a missing folder
        // is no error here.
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::filesystem::path m_folder;
};

TEST_F(JsonWriteFileTest, WritesTheFileAndTruncatesAnOldOne)
{
    std::string path = (m_folder / "files.json").string();
    // The temporary stream closes at the end of the statement, so the old content is in the file
    // before writeToFile() opens the path.
    std::ofstream(path) << "an older and much longer content";
    sampleObject().writeToFile(path, true, false);
    std::ifstream file(path);
    std::string text(std::istreambuf_iterator<char>(file), {});
    EXPECT_EQ("{\n\t\"a\" : [\n\t\t1,\n\t\t2\n\t],\n\t\"b\" : \"x\"\n}", text);
}

TEST_F(JsonWriteFileTest, APathThatCannotBeOpenedPrintsItAndCreatesNothing)
{
    // Opening a file for writing can create the file but not its folder, so this path cannot be
    // opened.
    std::string path = (m_folder / "missing" / "files.json").string();
    tide::test::LogCapture log;
    sampleObject().writeToFile(path, false, false);
    EXPECT_EQ("Failed to open file to write the json into: " + path + "\n", log.text());
    EXPECT_FALSE(std::filesystem::exists(m_folder / "missing"));
}

}  // namespace
}  // namespace JsonCore
