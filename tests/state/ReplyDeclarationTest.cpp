// Every reply read once against its request's declaration: each kind's sound forms pass
// unchanged, what does not read is one line and its fallback, every request the client can send
// is declared and the demo's replies pass silently.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "net/ReplyDeclaration.h"
#include "net/ReplyFaults.h"
#include "state/player/PlayerRecord.h"
#include "state/player/ReplyMerge.h"
#include "state/replies/DeclaredReplies.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/state/RecordTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using JsonCore::Value;
namespace rs = reply_shape;
using tide::test::LogCapture;

Value parsed(const std::string& text)
{
    Value value;
    value.loadFromString(text);
    return value;
}

std::string repositoryRoot()
{
    const char* fixtures = std::getenv("HARBOUR_FIXTURES");
    return fixtures != nullptr ? std::string(fixtures) + "/../../" : std::string("../../");
}

class ReplyDeclarationTest : public tide::test::RecordTest {
protected:
    void SetUp() override
    {
        RecordTest::SetUp();
        declareAllReplies();
        forgetReplyFaults();
    }
    void TearDown() override
    {
        declareAllReplies();
        forgetReplyFaults();
        RecordTest::TearDown();
    }
};

// One shape, one value, what it reads as and the line it gives ("" for none).
struct KindCase {
    const char* name;
    ReplyShapePtr shape;
    const char* came;
    const char* reads;
    const char* line;
};

TEST_F(ReplyDeclarationTest, EachKindKeepsItsSoundFormsAndReplacesWhatDoesNotReadWithOneLine)
{
    ReplyDeclarations::shared().addTable("card", [](const std::string& id) { return id != "card_0"; });
    const KindCase cases[] = {
        {"integer", rs::integer(), "-3", "-3", ""},
        {"integer as text refused", rs::integer(), "\"7\"", "0", "is \"7\", not an integer; read as 0"},
        {"integer as text taken", rs::orNumberText(rs::integer()), "\"7\"", "\"7\"", ""},
        {"leading zero is no number", rs::orNumberText(rs::integer()), "\"07\"", "0", "is \"07\", not an integer"},
        {"fraction", rs::integer(), "1.5", "0", "is 1.5, not an integer; read as 0"},
        {"past the int range", rs::count(), "1e30", "0", "is 1e+30, not a count; read as 0"},
        {"count", rs::count(), "12", "12", ""},
        {"count below zero", rs::count(), "-1", "0", "is -1, below zero; read as 0"},
        {"time below zero", rs::time(), "-60", "0", "is -60, below zero; read as 0"},
        {"object for a count", rs::count(), "{}", "0", "is an object, not a count; read as 0"},
        {"state", rs::state({0, 1, 2}), "2", "2", ""},
        {"state outside its set", rs::state({0, 1, 2}), "3", "0", "is 3, not a state of 0, 1, 2; read as 0"},
        {"state as text", rs::orNumberText(rs::state({0, 1, 2, 3})), "\"3\"", "\"3\"", ""},
        {"flag", rs::flag(), "true", "true", ""},
        {"text", rs::text(5), "\"abcde\"", "\"abcde\"", ""},
        {"text too long", rs::text(5), "\"abcdefg\"", "\"abcd\u2026\"",
         "is a text of 7 characters, longer than the 5 shown; cut to \"abcd\u2026\""},
        {"null for a count", rs::count(), "null", "null", "is null; read as nothing"},
        {"null for an id", rs::id(IdForm::Text), "null", "null", ""},
        {"text counted in characters", rs::text(2), "\"\u00e9\u00e9\"", "\"\u00e9\u00e9\"", ""},
        {"integer for a text", rs::text(5), "12", "\"\"", "is 12, not a text; read as \"\""},
        {"integer taken as a text", rs::orInteger(rs::text(5)), "12", "12", ""},
        {"id", rs::id(IdForm::Either, "card"), "\"card_1\"", "\"card_1\"", ""},
        {"id the table lacks", rs::id(IdForm::Either, "card"), "\"card_0\"", "null",
         "is \"card_0\", an id the card table lacks; read as nothing"},
        {"empty id", rs::id(IdForm::Text), "\"\"", "null", "is \"\", not an id; read as nothing"},
        {"id below zero", rs::id(IdForm::Integer), "-2", "null", "is -2, not an id (below zero)"},
        {"list of another kind", rs::list(rs::count()), "\"x\"", "[]", "is \"x\", not a list; read as empty"},
        {"object of another kind", rs::object({}), "[1]", "{}", "is an array, not an object; read as empty"},
        {"anything", rs::any(), "[{\"a\":1}]", "[{\"a\":1}]", ""},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        forgetReplyFaults();
        Value value = parsed(std::string("{\"v\":") + c.came + "}");
        const ReplyShapePtr shape = rs::object({rs::field("v", c.shape)});
        LogCapture log;
        const unsigned faults = checkReplyPart("test.kinds", *shape, "data", value);
        log.text();
        EXPECT_EQ(parsed(std::string("{\"v\":") + c.reads + "}"), value);
        const std::vector<std::string> lines = log.linesFrom("replies: ");
        if (std::string(c.line).empty()) {
            EXPECT_EQ(0u, faults);
            EXPECT_TRUE(lines.empty()) << log.text();
        } else {
            EXPECT_EQ(1u, faults);
            ASSERT_EQ(1u, lines.size()) << log.text();
            EXPECT_NE(std::string::npos, lines[0].find("replies: test.kinds data \"v\" " + std::string(c.line)))
                << lines[0];
        }
    }
}

TEST_F(ReplyDeclarationTest, EntriesWhoseIdDoesNotReadAreLeftOutWholeAndCountedInOneLine)
{
    const ReplyShapePtr shape = rs::object({
        rs::field("friends", rs::list(rs::object(
                                 {rs::field("uid", rs::id(IdForm::Text)).entryId(), rs::field("level", rs::count())}))),
        rs::field("servers", rs::keyed(IdForm::Integer, rs::object({rs::field("name", rs::text(8))}))),
        rs::field("title", rs::text(8)).need(),
        rs::field("rooms", rs::list(rs::object({rs::field("level", rs::count())}))),
    });
    Value data = parsed(R"({"friends":[{"uid":"a","level":3},{"uid":""},{"level":2},{"uid":"b","level":-1},7],
                            "servers":{"1":{"name":"One"},"07":{"name":"Seven"},"x":{},"2":{"name":"Two"},"3":null},
                            "extra":{"kept":"as it came"},"rooms":[{"level":1},7,{"level":3}]})");
    LogCapture log;
    const unsigned faults = checkReplyPart("rfriend.get_list", *shape, "data", data);
    log.text();
    EXPECT_EQ(5u, faults);
    EXPECT_EQ(parsed(R"({"friends":[{"uid":"a","level":3},{"uid":"b","level":0}],
                         "servers":{"1":{"name":"One"},"2":{"name":"Two"},"3":null},
                         "extra":{"kept":"as it came"},"title":"","rooms":[{"level":1},{},{"level":3}]})"),
              data);
    const std::vector<std::string> lines = log.linesFrom("replies: ");
    ASSERT_EQ(5u, lines.size()) << log.text();
    EXPECT_EQ("replies: rfriend.get_list data \"friends\"[] \"level\" is -1, below zero; read as 0", lines[0]);
    EXPECT_EQ(
        "replies: rfriend.get_list data \"friends\"[] left out 3 entries whose id does not read (first: "
        "\"uid\" \"\")",
        lines[1]);
    EXPECT_EQ(
        "replies: rfriend.get_list data \"servers\" left out 2 entries whose key does not read (first: "
        "\"07\")",
        lines[2]);
    EXPECT_EQ("replies: rfriend.get_list data \"title\" is missing; read as \"\"", lines[3]);
    EXPECT_EQ("replies: rfriend.get_list data \"rooms\"[] is 7, not an object; read as empty", lines[4]);
}

TEST_F(ReplyDeclarationTest, AReplyThatReadsAsDeclaredIsKeptExactlyAsItCame)
{
    const ReplyShapePtr shape = rs::object({
        rs::field("list", rs::list(rs::object({rs::field("id", rs::id(IdForm::Either)).entryId(),
                                               rs::field("n", rs::orNumberText(rs::count()))}))),
        rs::field("name", rs::text(4)),
    });
    const Value sound = parsed(R"({"list":[{"id":1,"n":"3","more":[1,2]},{"id":"k","n":0}],"name":"abcd","x":null})");
    Value checked = sound;
    LogCapture log;
    const unsigned faults = checkReplyPart("test.sound", *shape, "data", checked);
    log.text();
    EXPECT_EQ(0u, faults);
    EXPECT_EQ(sound, checked);
    EXPECT_TRUE(log.linesFrom("replies: ").empty()) << log.text();
}

// The request names the client's code sends: every quoted "prefix.name" of the game's sources
// that is no file name, and every name a request is given by setName.
std::set<std::string> requestNamesInSources()
{
    const std::regex quoted("\"([a-z]+\\.[a-z_]+)\"|setName\\(\"([a-z_.]+)\"\\)");
    const std::regex fileName("\\.(json|xml|png|plist|tdbi|fnt|mp3|wav|txt|ttf|jpg|ogg|caf|pvr|ccz|zip|log|bin)$");
    std::set<std::string> names;
    for (const char* folder : {"net", "state", "shell", "screens", "battle", "app"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(repositoryRoot() + folder)) {
            const std::string path = entry.path().string();
            if (!entry.is_regular_file() || (entry.path().extension() != ".cpp" && entry.path().extension() != ".h")) {
                continue;
            }
            std::ifstream in(path);
            std::stringstream text;
            text << in.rdbuf();
            const std::string source = text.str();
            for (auto it = std::sregex_iterator(source.begin(), source.end(), quoted); it != std::sregex_iterator();
                 ++it) {
                const std::string name = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
                if (!std::regex_search(name, fileName)) {
                    names.insert(name);
                }
            }
        }
    }
    return names;
}

TEST_F(ReplyDeclarationTest, EveryRequestTheClientCanSendIsDeclared)
{
    const std::set<std::string> names = requestNamesInSources();
    EXPECT_GT(names.size(), 100u) << "the sources were not found from " << repositoryRoot();
    for (const std::string& name : names) {
        EXPECT_NE(nullptr, ReplyDeclarations::shared().find(name)) << name << " is sent but not declared";
    }
}

TEST_F(ReplyDeclarationTest, EveryDemoReplyPassesItsDeclarationSilentlyAndUnchanged)
{
    // The shapes are read here; the demo's ids against the demo's own tables in its roads.
    for (const char* table : {"card", "item"}) {
        ReplyDeclarations::shared().addTable(table, nullptr);
    }
    unsigned checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(repositoryRoot() + "content/scenarios/demo")) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        const std::string request = entry.path().stem().string();
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const Value file = parsed(text.str());
        // A file is one reply, or the replies its calls get in turn.
        std::vector<Value> replies;
        if (file.getType() == JsonCore::kArray) {
            for (unsigned i = 0; i < file.getArray().getSize(); ++i) {
                replies.push_back(file.getArray()[i]);
            }
        } else {
            replies.push_back(file);
        }
        for (std::size_t turn = 0; turn < replies.size(); ++turn) {
            const Value& reply = replies[turn];
            if (reply.getType() != JsonCore::kObject || reply.getObject().find("data") == reply.getObject().getEnd()) {
                continue;
            }
            const auto code = reply.getObject().find("code");
            if (code != reply.getObject().getEnd() && code->second.isInteger() && code->second.getInt() >= 1) {
                continue;  // a refusal: its data is the error's text
            }
            SCOPED_TRACE(request + " reply " + std::to_string(turn));
            forgetReplyFaults();
            const Value& sent = reply.getObject().find("data")->second;
            const auto notice = reply.getObject().find("notice");
            Value data = sent;
            Value noticeSent = notice != reply.getObject().getEnd() ? notice->second : Value();
            Value noticeChecked = noticeSent;
            LogCapture log;
            const unsigned faults = checkReply(request, data, noticeChecked);
            log.text();
            EXPECT_EQ(0u, faults);
            EXPECT_EQ(sent, data);
            EXPECT_EQ(noticeSent, noticeChecked);
            EXPECT_TRUE(log.linesFrom("replies: ").empty()) << log.text();
            ++checked;
        }
    }
    EXPECT_GT(checked, 50u);
}

}  // namespace
