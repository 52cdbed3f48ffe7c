#include "json/JsonWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <sstream>

#include <unistd.h>

#include "tests/json/JsonTestSupport.h"
#include "tests/support/LogCapture.h"

namespace JsonCore {
namespace {

struct WriteCase {
    const char* name;
    Value value;
    std::string compact;
    std::string indented;
};

Value sampleObject()
{
    Value value;
    value["b"] = "x";
    value["a"][0u] = 1;
    value["a"][1u] = 2;
    return value;
}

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
        escapes.push_back(static_cast<char>(i % 40));
        escapes.push_back('/');
    }
    Value value;
    value["escapes"] = escapes;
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
            EXPECT_GT(fast.size(), 100000u);
        }
    }
}

// Texts are copied and searched sixteen bytes at a time: every length around those blocks,
// with a byte to escape at their edges, as keys and as values, in strings holding more room
// than their text or none, must give the filtered layout's bytes and read back unchanged.
TEST(JsonWriterTest, TextsAroundBlockEdgesGiveTheSameBytesAndReadBack)
{
    for (size_t length = 0; length <= 34; ++length) {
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

TEST(JsonWriterTest, EscapeAllEscapesSlashesInsideStringsOnly)
{
    Value value;
    value["a/b"] = "x/y\\/z";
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
    stream << std::fixed << std::setprecision(2) << std::hex << value;
    EXPECT_EQ("[\n\t2.50,\n\tff\n]", stream.str());
}

TEST(JsonWriterTest, ASingleValueStreamsAsItsText)
{
    std::ostringstream stream;
    stream << Value(42) << ' ' << Value("x") << ' ' << Value(true) << ' ' << Value();
    EXPECT_EQ("42 \"x\" true null", stream.str());
    std::ostringstream containers;
    containers << sampleObject().getObject() << ' ' << Array(1, Value(1));
    EXPECT_EQ("{\n\t\"a\" : [\n\t\t1,\n\t\t2\n\t],\n\t\"b\" : \"x\"\n} [\n\t1\n]", containers.str());
}

TEST(JsonWriterTest, WrittenTextReadsBackToTheSameValue)
{
    Value value = nestedObject();
    value["text"] = "tab\tquote\" slash/ \xC3\xA9 \x01";
    value["ints"][0u] = -5;
    value["ints"][1u] = 2147483647;
    value["real"] = 0.125;
    for (bool indent : {false, true}) {
        for (bool escapeAll : {false, true}) {
            Value read;
            read.loadFromString(written(value, indent, escapeAll));
            EXPECT_EQ(value, read) << written(value, indent, escapeAll);
        }
    }
    Value three;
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
             std::ostream(&filter) << "a\nb\n\nc";
             return out.str();
         },
         "\ta\n\tb\n\n\tc"},
    };
    for (const auto& [name, run, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(expected, run());
    }
    OutputFilter<Indenter> nowhere(nullptr, false);
    std::ostream stream(&nowhere);
    stream << 'x';
    EXPECT_TRUE(stream.bad());
    std::istream reading(&nowhere);
    EXPECT_EQ(std::char_traits<char>::eof(), reading.get());
}

class JsonWriteFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder =
            std::filesystem::temp_directory_path() / ("json_write_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::filesystem::path m_folder;
};

TEST_F(JsonWriteFileTest, WritesTheFileAndTruncatesAnOldOne)
{
    std::string path = (m_folder / "files.json").string();
    std::ofstream(path) << "an older and much longer content";
    sampleObject().writeToFile(path, true, false);
    std::ifstream file(path);
    std::string text(std::istreambuf_iterator<char>(file), {});
    EXPECT_EQ("{\n\t\"a\" : [\n\t\t1,\n\t\t2\n\t],\n\t\"b\" : \"x\"\n}", text);
}

TEST_F(JsonWriteFileTest, APathThatCannotBeOpenedPrintsItAndCreatesNothing)
{
    std::string path = (m_folder / "missing" / "files.json").string();
    tide::test::LogCapture log;
    sampleObject().writeToFile(path, false, false);
    EXPECT_EQ("Failed to open file to write the json into: " + path + "\n", log.text());
    EXPECT_FALSE(std::filesystem::exists(m_folder / "missing"));
}

}  // namespace
}  // namespace JsonCore
