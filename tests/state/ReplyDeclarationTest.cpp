// Every reply read once against its request's declaration: each kind's sound forms pass
// unchanged, what does not read is one line and its fallback, the full walk and the fast one
// decide alike at each kind's bounds and on nulls inside lists, a field the reply cannot do without
// fails it, what passed passes again unchanged, every request the client can send is declared
// with the tables it names, and the demo's replies pass silently.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/CardTables.h"
#include "foundation/GameUtils.h"
#include "net/ReplyDeclaration.h"
#include "net/ReplyFaults.h"
#include "state/player/PlayerRecord.h"
#include "state/player/ReplyMerge.h"
#include "state/replies/DeclaredReplies.h"
#include "state/replies/SharedShapes.h"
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

class ReplyDeclarationTest : public tide::test::DeclaredRecordTest {};

// One shape, one value, what it reads as ("" for a member no longer given) and the line it gives
// ("" for none). A value that changes is one fault; an id kept as sent is none.
struct KindCase {
    const char* name;
    ReplyShapePtr shape;
    const char* came;
    const char* reads;
    const char* line;
};

TEST_F(ReplyDeclarationTest, EachKindKeepsItsSoundFormsAndReplacesWhatDoesNotReadWithOneLine)
{
    ReplyDeclarations::shared().addTable(shared_shapes::kCardTable,
                                         [](const std::string& id) { return id != "card_0"; });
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
         "is a text of 7 characters, longer than the 5 kept; cut to \"abcd\u2026\""},
        // A null sent is a member not given: once logged it is taken out, so that it is not
        // counted again; one whose fallback is nothing stays as it came, silent.
        {"null for a count", rs::count(), "null", "", "is null; read as nothing"},
        {"null for a list", rs::list(rs::count()), "null", "", "is null; read as empty"},
        {"null for an id", rs::id(IdForm::Text), "null", "null", ""},
        {"text counted in characters", rs::text(2), "\"\u00e9\u00e9\"", "\"\u00e9\u00e9\"", ""},
        {"integer for a text", rs::text(5), "12", "\"\"", "is 12, not a text; read as \"\""},
        {"text of its least length", rs::text(5, 2), "\"\u00e9\u00e9\"", "\"\u00e9\u00e9\"", ""},
        {"text shorter than its least", rs::text(5, 2), "\"\u00e9\"", "\"\"",
         "is \"\u00e9\", a text of fewer than 2 characters; read as \"\""},
        // Its fallback: the screen shows nothing. Only a field that fails the reply refuses it.
        {"empty text where one is needed", rs::text(0, 1), "\"\"", "\"\"", ""},
        {"integer taken as a text", rs::orInteger(rs::text(5)), "12", "12", ""},
        {"id", rs::id(IdForm::Either, shared_shapes::kCardTable), "\"card_1\"", "\"card_1\"", ""},
        // The screen draws an id it cannot look up with its fallback (a card's head).
        {"id the table lacks", rs::id(IdForm::Either, shared_shapes::kCardTable), "\"card_0\"", "\"card_0\"",
         "is \"card_0\", an id the card table lacks; kept as sent"},
        {"id of a table without a look-up", rs::id(IdForm::Text, "crad"), "\"card_1\"", "\"card_1\"",
         "is \"card_1\", an id the crad table lacks; kept as sent"},
        {"empty id", rs::id(IdForm::Text), "\"\"", "null", "is \"\", not an id; read as nothing"},
        {"id below zero", rs::id(IdForm::Integer), "-2", "null", "is -2, not an id (below zero)"},
        {"list of another kind", rs::list(rs::count()), "\"x\"", "[]", "is \"x\", not a list; read as empty"},
        {"object of another kind", rs::object({}), "[1]", "{}", "is an array, not an object; read as empty"},
        {"anything", rs::any(), "[{\"a\":1}]", "[{\"a\":1}]", ""},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        forgetReplyFaults();
        const Value came = parsed(std::string("{\"v\":") + c.came + "}");
        Value value = came;
        const ReplyShapePtr shape = rs::object({rs::field("v", c.shape)});
        LogCapture log;
        const unsigned faults = checkReplyPart("test.kinds", *shape, "data", value);
        log.text();
        EXPECT_EQ(parsed(*c.reads != '\0' ? std::string("{\"v\":") + c.reads + "}" : "{}"), value);
        EXPECT_EQ(value == came ? 0u : 1u, faults);
        const std::vector<std::string> lines = log.linesFrom("replies: ");
        if (std::string(c.line).empty()) {
            EXPECT_TRUE(lines.empty()) << log.text();
        } else {
            ASSERT_EQ(1u, lines.size()) << log.text();
            EXPECT_NE(std::string::npos, lines[0].find("replies: test.kinds data \"v\" " + std::string(c.line)))
                << lines[0];
        }
        // What passed passes again unchanged, silent but for an id kept as sent.
        forgetReplyFaults();
        const Value checked = value;
        LogCapture again;
        EXPECT_EQ(0u, checkReplyPart("test.kinds", *shape, "data", value));
        EXPECT_EQ(checked, value);
        EXPECT_EQ(!lines.empty() && checked == came ? 1u : 0u, again.linesFrom("replies: ").size()) << again.text();
    }
}

// What one walk of the check made of a value: the value, its faults and its lines, sorted (the
// fast walk names an id kept as sent as it passes it).
struct Walked {
    Value value;
    unsigned faults;
    std::vector<std::string> lines;
};

Walked walkedBy(bool fullWalk, const ReplyShape& shape, const Value& came, const char* part = "data")
{
    Walked walked{came, 0, {}};
    forgetReplyFaults();
    setReplyFaultListener([&walked](const std::string& line) { walked.lines.push_back(line); });
    setReplyCheckFullWalk(fullWalk);
    walked.faults = checkReplyPart("test.edges", shape, part, walked.value);
    setReplyCheckFullWalk(false);
    setReplyFaultListener(nullptr);
    std::sort(walked.lines.begin(), walked.lines.end());
    return walked;
}

// A value at an edge of what its shape takes, what it reads as as the member "v" ("" for a
// member no longer given) and the line it then gives after `data ` ("" for none).
struct EdgeCase {
    std::string name;
    ReplyShapePtr shape;
    std::string came;
    std::string reads;
    std::string line;
};

// The case's value as a member, as the member of two entries of a list (the second matched by
// its place), as two entries of a list and of a keyed object: the full walk and the fast one
// decide alike in each, what passed passes again unchanged and silent (but for an id kept as
// sent, named again), and as a member it reads as the case says.
void expectEdgeReadAlike(const EdgeCase& c)
{
    SCOPED_TRACE(c.name + ": " + c.came);
    const std::string& v = c.came;
    const struct {
        const char* where;
        ReplyShapePtr shape;
        std::string came;
    } placements[] = {
        {"a member", rs::object({rs::field("v", c.shape)}), "{\"v\":" + v + "}"},
        {"a member of entries",
         rs::object({rs::field("l", rs::list(rs::object({rs::field("id", rs::id(IdForm::Integer)).entryId(),
                                                         rs::field("v", c.shape)})))}),
         "{\"l\":[{\"id\":1,\"v\":" + v + "},{\"id\":2,\"v\":" + v + "}]}"},
        {"entries of a list", rs::object({rs::field("l", rs::list(c.shape))}), "{\"l\":[" + v + "," + v + "]}"},
        {"entries of a keyed object", rs::object({rs::field("k", rs::keyed(IdForm::Integer, c.shape))}),
         "{\"k\":{\"1\":" + v + ",\"2\":" + v + "}}"},
    };
    for (const auto& placed : placements) {
        SCOPED_TRACE(placed.where);
        const Value came = parsed(placed.came);
        const Walked full = walkedBy(true, *placed.shape, came);
        const Walked fast = walkedBy(false, *placed.shape, came);
        EXPECT_EQ(full.value, fast.value);
        EXPECT_EQ(full.faults, fast.faults);
        EXPECT_EQ(full.lines, fast.lines);
        for (const bool fullWalk : {true, false}) {
            const Walked again = walkedBy(fullWalk, *placed.shape, fast.value);
            EXPECT_EQ(fast.value, again.value);
            EXPECT_EQ(0u, again.faults);
            EXPECT_EQ(fast.value == came ? fast.lines : std::vector<std::string>{}, again.lines);
        }
        if (placed.where != placements[0].where) {
            continue;
        }
        EXPECT_EQ(parsed(c.reads.empty() ? "{}" : "{\"v\":" + c.reads + "}"), fast.value);
        EXPECT_EQ(fast.value == came ? 0u : 1u, fast.faults);
        EXPECT_EQ(c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{"test.edges data " + c.line},
                  fast.lines);
    }
}

TEST_F(ReplyDeclarationTest, EachBoundedKindReadsAtItsBoundAndNotOnePastItAlikeByBothWalks)
{
    // Every award type is in the table: its length alone is at stake.
    ReplyDeclarations::shared().addTable(ReplyDeclarations::kAwardTypes, [](const std::string&) { return true; });
    // An id, a key or an award type is at most 64 bytes.
    const std::string longest = "\"" + std::string(64, 'k') + "\"";
    const std::string tooLong = "\"" + std::string(65, 'k') + "\"";
    const EdgeCase cases[] = {
        {"count at zero", rs::count(), "0", "0", ""},
        {"count below zero", rs::count(), "-1", "0", R"("v" is -1, below zero; read as 0)"},
        {"count's text at zero", rs::orNumberText(rs::count()), R"("0")", R"("0")", ""},
        {"count's text below zero", rs::orNumberText(rs::count()), R"("-1")", "0",
         R"("v" is "-1", below zero; read as 0)"},
        {"time at zero", rs::time(), "0", "0", ""},
        {"time below zero", rs::time(), "-1", "0", R"("v" is -1, below zero; read as 0)"},
        {"integer at the top of the int range", rs::integer(), "2147483647", "2147483647", ""},
        // Past the int range a number reads as a fraction, and the line shows it as one.
        {"integer past the top", rs::integer(), "2147483648", "0", R"("v" is 2.14748e+09, not an integer; read as 0)"},
        {"integer at the bottom", rs::integer(), "-2147483648", "-2147483648", ""},
        {"integer past the bottom", rs::integer(), "-2147483649", "0",
         R"("v" is -2.14748e+09, not an integer; read as 0)"},
        {"integer's text at the top", rs::orNumberText(rs::integer()), R"("2147483647")", R"("2147483647")", ""},
        {"integer's text past the top", rs::orNumberText(rs::integer()), R"("2147483648")", "0",
         R"("v" is "2147483648", not an integer; read as 0)"},
        {"flag at one", rs::flag(), "1", "1", ""},
        {"flag above one", rs::flag(), "2", "0", R"("v" is 2, not a flag of 0 or 1; read as 0)"},
        {"flag at zero", rs::flag(), "0", "0", ""},
        {"flag below zero", rs::flag(), "-1", "0", R"("v" is -1, not a flag of 0 or 1; read as 0)"},
        {"flag's text at one", rs::orNumberText(rs::flag()), R"("1")", R"("1")", ""},
        {"flag's text above one", rs::orNumberText(rs::flag()), R"("2")", "0",
         R"("v" is "2", not a flag of 0 or 1; read as 0)"},
        {"state at the last of its set", rs::state({0, 1, 2}), "2", "2", ""},
        {"state past the last", rs::state({0, 1, 2}), "3", "0", R"("v" is 3, not a state of 0, 1, 2; read as 0)"},
        {"state below the first", rs::state({0, 1, 2}), "-1", "0", R"("v" is -1, not a state of 0, 1, 2; read as 0)"},
        {"state in a gap of its set", rs::state({0, 2}), "1", "0", R"("v" is 1, not a state of 0, 2; read as 0)"},
        // A set without 0 falls back to its first.
        {"state of a set without zero", rs::state({1, 2, 3}), "0", "1",
         R"("v" is 0, not a state of 1, 2, 3; read as 1)"},
        {"state's text past the last", rs::orNumberText(rs::state({0, 1, 2})), R"("3")", "0",
         R"("v" is "3", not a state of 0, 1, 2; read as 0)"},
        {"text at its most", rs::text(5), R"("abcde")", R"("abcde")", ""},
        {"text a character past its most", rs::text(5), R"("abcdef")", "\"abcd\u2026\"",
         "\"v\" is a text of 6 characters, longer than the 5 kept; cut to \"abcd\u2026\""},
        // Counted in characters, not bytes.
        {"text at its most in more bytes", rs::text(5), "\"abcd\u00e9\"", "\"abcd\u00e9\"", ""},
        {"text past its most in more bytes", rs::text(5), "\"abcd\u00e9\u00e9\"", "\"abcd\u2026\"",
         "\"v\" is a text of 6 characters, longer than the 5 kept; cut to \"abcd\u2026\""},
        {"text at its least", rs::text(5, 2), R"("ab")", R"("ab")", ""},
        {"text a character short of its least", rs::text(5, 2), R"("a")", R"("")",
         R"("v" is "a", a text of fewer than 2 characters; read as "")"},
        {"id at zero", rs::id(IdForm::Integer), "0", "0", ""},
        {"id below zero", rs::id(IdForm::Integer), "-1", "null",
         R"("v" is -1, not an id (below zero); read as nothing)"},
        {"id's text at zero", rs::orNumberText(rs::id(IdForm::Integer)), R"("0")", R"("0")", ""},
        {"id's text below zero", rs::orNumberText(rs::id(IdForm::Integer)), R"("-1")", "null",
         R"("v" is "-1", not an id (a whole number); read as nothing)"},
        {"id of either form at zero", rs::id(IdForm::Either), "0", "0", ""},
        {"id of either form below zero", rs::id(IdForm::Either), "-1", "null",
         R"("v" is -1, not an id (below zero); read as nothing)"},
        {"id at its longest", rs::id(IdForm::Text), longest, longest, ""},
        {"id a byte past its longest", rs::id(IdForm::Text), tooLong, "null",
         "\"v\" is " + tooLong + ", not an id; read as nothing"},
        {"id of either form past its longest", rs::id(IdForm::Either), tooLong, "null",
         "\"v\" is " + tooLong + ", not an id; read as nothing"},
        {"id of a table at its longest", rs::id(IdForm::Text, ReplyDeclarations::kAwardTypes), longest, longest, ""},
        {"id of a table past its longest", rs::id(IdForm::Text, ReplyDeclarations::kAwardTypes), tooLong, "null",
         "\"v\" is " + tooLong + ", not an id; read as nothing"},
        // An empty key that means none passes as it came; what does not read is still named.
        {"an empty id where empty means none", rs::orEmpty(rs::id(IdForm::Text, ReplyDeclarations::kAwardTypes)),
         R"("")", R"("")", ""},
        {"an id where empty means none, of another kind", rs::orEmpty(rs::id(IdForm::Text)), "5", "null",
         R"("v" is 5, not an id; read as nothing)"},
        {"award type at its longest", rs::awardType(), longest, longest, ""},
        {"award type past its longest", rs::awardType(), tooLong, "null",
         "\"v\" is " + tooLong + ", not an award type; read as nothing"},
        {"keys at zero", rs::keyed(IdForm::Integer, rs::count()), R"({"0":1})", R"({"0":1})", ""},
        {"a key below zero", rs::keyed(IdForm::Integer, rs::count()), R"({"-1":1,"1":1})", R"({"1":1})",
         R"("v" left out 1 entry whose key does not read (first: "-1"))"},
        {"keys at their longest", rs::keyed(IdForm::Text, rs::count()), "{" + longest + ":1}", "{" + longest + ":1}",
         ""},
        {"a key past its longest", rs::keyed(IdForm::Text, rs::count()), "{" + tooLong + ":1,\"k\":1}", R"({"k":1})",
         "\"v\" left out 1 entry whose key does not read (first: " + tooLong + ")"},
    };
    for (const EdgeCase& c : cases) {
        expectEdgeReadAlike(c);
    }
}

TEST_F(ReplyDeclarationTest, ANullInsideAListOrAnObjectIsReadAlikeByBothWalks)
{
    const ReplyShapePtr withId =
        rs::object({rs::field("id", rs::id(IdForm::Integer)).entryId(), rs::field("n", rs::count())});
    const EdgeCase cases[] = {
        // An entry with an id of its own is left out; one read by its place keeps its place, empty.
        {"a null entry of a list of entries with ids", rs::list(withId), R"([{"id":1},null])", R"([{"id":1}])",
         R"("v"[] left out 1 entry whose id does not read (first: null))"},
        {"a null entry of a list read by place", rs::list(rs::object({rs::field("n", rs::count())})),
         R"([null,{"n":1}])", R"([{},{"n":1}])", R"("v"[] is null, not an object; read as empty)"},
        {"a null entry of a list of counts", rs::list(rs::count()), "[1,null]", "[1,0]",
         R"("v"[] is null, not a count; read as 0)"},
        {"a null entry of a list of ids", rs::list(rs::id(IdForm::Text)), R"(["a",null])", R"(["a"])",
         R"("v"[] left out 1 entry whose id does not read (first: null))"},
        {"a null entry of a list of texts", rs::list(rs::text(4)), R"(["a",null])", R"(["a",""])",
         R"("v"[] is null, not a text; read as "")"},
        {"a null entry of a list within a list", rs::list(rs::list(withId)), R"([[{"id":1},null]])", R"([[{"id":1}]])",
         R"("v"[][] left out 1 entry whose id does not read (first: null))"},
        // A keyed object's null entry is kept as it came: a notice's takes the id out.
        {"a null entry of a keyed object", rs::keyed(IdForm::Integer, withId), R"({"1":null})", R"({"1":null})", ""},
        {"a null member of an entry", rs::list(withId), R"([{"id":1,"n":null}])", R"([{"id":1}])",
         R"("v"[] "n" is null; read as nothing)"},
        {"a null member an entry always holds",
         rs::list(rs::object({rs::field("id", rs::id(IdForm::Integer)).entryId(), rs::field("n", rs::count()).need()})),
         R"([{"id":1,"n":null}])", R"([{"id":1,"n":0}])", R"("v"[] "n" is null; read as 0)"},
        {"a null id of an entry", rs::list(withId), R"([{"id":null,"n":1},{"id":2}])", R"([{"id":2}])",
         R"("v"[] left out 1 entry whose id does not read (first: "id" null))"},
    };
    for (const EdgeCase& c : cases) {
        expectEdgeReadAlike(c);
    }
}

// A notice's value at path, what the part reads as, and the lines it gives after `notice `.
struct NoticeCase {
    const char* name;
    const char* came;
    const char* reads;
    std::vector<std::string> lines;
};

TEST_F(ReplyDeclarationTest, ANoticesListOrObjectThatDoesNotReadIsLeftOutAndTheValueTakenWholeWithIt)
{
    const ReplyShapePtr claimed =
        rs::object({rs::field("level", rs::list(rs::integer())), rs::field("n", rs::count())});
    const ReplyShapePtr notice = rs::object({
        rs::field(
            "s",
            rs::object({
                rs::field("list", rs::list(rs::count())),
                rs::field("map", rs::keyed(IdForm::Text, rs::count())),
                rs::field("none", rs::withFallback(rs::keyed(IdForm::Text, rs::count()), Value())),
                rs::field("whole", rs::takenWhole(rs::keyed(IdForm::Text, claimed))),
                rs::field("wholeOrNone", rs::takenWhole(rs::withFallback(rs::keyed(IdForm::Text, claimed), Value()))),
                rs::field("entries", rs::keyed(IdForm::Integer,
                                               rs::takenWhole(rs::object({rs::field("num", rs::count()).need()})))),
            })),
        rs::field("t", rs::keyed(IdForm::Text, rs::count())),
    });
    const NoticeCase cases[] = {
        {"a list and a map of another kind",
         R"({"s":{"list":"all","map":[1],"n":1}})",
         R"({"s":{"n":1}})",
         {R"("s" "list" is "all", not a list; the value held stays)",
          R"("s" "map" is an array, not an object keyed by ids; the value held stays)"}},
        // Its applier merges nothing from a section read as empty.
        {"sections of another kind",
         R"({"s":"x","t":[1]})",
         R"({"s":{},"t":{}})",
         {R"("s" is "x", not an object; read as empty)",
          R"("t" is an array, not an object keyed by ids; read as empty)"}},
        // None changes nothing held.
        {"a map read as none",
         R"({"s":{"none":[1]}})",
         R"({"s":{"none":null}})",
         {R"("s" "none" is an array, not an object keyed by ids; read as nothing)"}},
        {"a value taken whole of a list that does not read",
         R"({"s":{"whole":{"u1":{"level":"all"},"u2":{"n":2}}}})",
         R"({"s":{}})",
         {R"("s" "whole" "level" is "all", not a list; the value held stays)"}},
        {"a value taken whole of a count that does not read",
         R"({"s":{"whole":{"u1":{"n":-1},"u2":{"n":2}}}})",
         R"({"s":{}})",
         {R"("s" "whole" "n" is -1, below zero; the value held stays)"}},
        {"a value taken whole or none",
         R"({"s":{"wholeOrNone":{"u1":{"level":{}}}}})",
         R"({"s":{"wholeOrNone":null}})",
         {R"("s" "wholeOrNone" "level" is an object, not a list; the value held stays)"}},
        {"an entry taken whole",
         R"({"s":{"entries":{"1":{"num":"x"},"2":{"num":3}}}})",
         R"({"s":{"entries":{"2":{"num":3}}}})",
         {R"("s" "entries" "num" is "x", not a count; the value held stays)"}},
        // A list comes whole: its entries take their fallbacks.
        {"an entry of a list",
         R"({"s":{"list":[1,"x"]}})",
         R"({"s":{"list":[1,0]}})",
         {R"("s" "list"[] is "x", not a count; read as 0)"}},
        {"what reads",
         R"({"s":{"whole":{"u1":{"level":[1]}},"entries":{"1":{"num":1}}},"t":{"k":null}})",
         R"({"s":{"whole":{"u1":{"level":[1]}},"entries":{"1":{"num":1}}},"t":{"k":null}})",
         {}},
    };
    for (const NoticeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Walked full = walkedBy(true, *notice, parsed(c.came), "notice");
        const Walked fast = walkedBy(false, *notice, parsed(c.came), "notice");
        EXPECT_EQ(parsed(c.reads), fast.value);
        EXPECT_EQ(full.value, fast.value);
        EXPECT_EQ(full.faults, fast.faults);
        EXPECT_EQ(full.lines, fast.lines);
        std::vector<std::string> lines;
        for (const std::string& line : c.lines) {
            lines.push_back("test.edges notice " + line);
        }
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(lines, fast.lines);
        EXPECT_EQ(lines.size(), fast.faults);
        const Walked again = walkedBy(false, *notice, fast.value, "notice");
        EXPECT_EQ(fast.value, again.value);
        EXPECT_EQ(std::vector<std::string>{}, again.lines);
    }
}

TEST_F(ReplyDeclarationTest, AnIdOfTheTableAnotherMemberNamesIsLookedUpThereAlikeByBothWalks)
{
    ReplyDeclarations::shared().addTable(shared_shapes::kItemTable,
                                         [](const std::string& id) { return id == "item_1"; });
    ReplyDeclarations::shared().addTable(shared_shapes::kCardTable,
                                         [](const std::string& id) { return id == "card_1"; });
    const ReplyShapePtr award =
        rs::idOfTableNamedBy(rs::object({rs::field("type", rs::text(64)), rs::field("key", rs::orInteger(rs::text(64))),
                                         rs::field("num", rs::count())}),
                             "key", "type", {{"item", shared_shapes::kItemTable}, {"card", shared_shapes::kCardTable}});
    const EdgeCase cases[] = {
        {"an item of the table", award, R"({"type":"item","key":"item_1","num":1})",
         R"({"type":"item","key":"item_1","num":1})", ""},
        {"an item the table lacks", award, R"({"type":"item","key":"item_0","num":3})",
         R"({"type":"item","key":"item_0","num":3})",
         R"("v" "key" is "item_0", an id the item table lacks; kept as sent)"},
        {"a card's key of an item", award, R"({"type":"card","key":"item_1"})", R"({"type":"card","key":"item_1"})",
         R"("v" "key" is "item_1", an id the card table lacks; kept as sent)"},
        {"an item's key as a number", award, R"({"type":"item","key":7})", R"({"type":"item","key":7})",
         R"("v" "key" is 7, an id the item table lacks; kept as sent)"},
        // A resource's key names no row.
        {"a resource", award, R"({"type":"gold","key":"anything","num":5})",
         R"({"type":"gold","key":"anything","num":5})", ""},
        {"a key that does not read", award, R"({"type":"item","key":{},"num":1})",
         R"({"type":"item","key":"","num":1})", R"("v" "key" is an object, not a text; read as "")"},
    };
    for (const EdgeCase& c : cases) {
        expectEdgeReadAlike(c);
    }
    // Bound to members the object does not declare, it names no table: a mistake, logged.
    LogCapture log;
    const ReplyShapePtr unbound = rs::idOfTableNamedBy(rs::object({}), "key", "type", {{"item", "item"}});
    EXPECT_EQ(nullptr, unbound->tableBy);
    EXPECT_TRUE(log.contains(R"(replies: "key" by "type" names a member the object does not declare)")) << log.text();
}

// A request's reply as it came (data and notice), what it reads as, and its lines ("" none).
struct PartsCase {
    std::string request;
    std::string data;
    std::string notice;
    std::string dataReads;
    std::string noticeReads;
    std::vector<std::string> lines;
};

TEST_F(ReplyDeclarationTest, EveryIdAScreenLooksUpIsOfItsTableAndEveryTextIsKeptWhole)
{
    ReplyDeclarations& declarations = ReplyDeclarations::shared();
    declarations.addTable(shared_shapes::kItemTable, [](const std::string& id) { return id == "item_1"; });
    declarations.addTable(shared_shapes::kTroopTable, [](const std::string& id) { return id == "troop_1"; });
    const std::string name20 = "Captain Isolde Brand";
    const std::string longName(300, 'n');
    const std::string cutName = std::string(255, 'n') + "…";
    const PartsCase cases[] = {
        {"rcard.evolve",
         "{}",
         R"({"cards":{"1":{"tp":"troop_0"},"2":{"tp":"troop_1"}}})",
         "{}",
         R"({"cards":{"1":{"tp":"troop_0"},"2":{"tp":"troop_1"}}})",
         {R"(notice "cards" "tp" is "troop_0", an id the troop table lacks; kept as sent)"}},
        {"rplayer.get_award",
         R"({"award_list":[{"type":"item","key":"item_0","num":3}]})",
         "{}",
         R"({"award_list":[{"type":"item","key":"item_0","num":3}]})",
         "{}",
         {R"(data "award_list"[] "key" is "item_0", an id the item table lacks; kept as sent)"}},
        // An award's id is a decimal text: the award box claims it by that number.
        {"rplayer.get_award",
         "{}",
         R"({"awards":{"x7":{"type":"gold","num":1},"7":{"type":"gold","num":2}}})",
         "{}",
         R"({"awards":{"7":{"type":"gold","num":2}}})",
         {R"(notice "awards" left out 1 entry whose key does not read (first: "x7"))"}},
        // Any status and claim mark but the two of a grade in progress or reached is one claimed.
        {"rplayer.get_ach_award",
         "{}",
         R"({"achievement":{"0001":{"1":{"status":2,"is_gain":7}}}})",
         "{}",
         R"({"achievement":{"0001":{"1":{"status":2,"is_gain":7}}}})",
         {}},
        // A null changes nothing held: the merge takes it so too.
        {"rtroop.upgrade_level",
         "{}",
         R"({"base":{"troop":{"troop_1":null}}})",
         "{}",
         R"({"base":{"troop":{"troop_1":null}}})",
         {}},
        {"rmsg.get_list",
         R"({"rmsg_list":[{"type_id":1,"data":{"name":")" + name20 + R"("}}]})",
         "{}",
         R"({"rmsg_list":[{"type_id":1,"data":{"name":")" + name20 + R"("}}]})",
         "{}",
         {}},
        {"rmsg.get_list",
         R"({"rmsg_list":[{"type_id":1,"data":{"name":")" + longName + R"("}}]})",
         "{}",
         R"({"rmsg_list":[{"type_id":1,"data":{"name":")" + cutName + R"("}}]})",
         "{}",
         {R"(data "rmsg_list"[] "data" "name" is a text of 300 characters, longer than the 256 kept; cut to ")" +
          cutName + "\""}},
        {"account.load",
         R"({"all_server_list":{"3":{"server_id":3,"name":")" + name20 + R"("}}})",
         "{}",
         R"({"all_server_list":{"3":{"server_id":3,"name":")" + name20 + R"("}}})",
         "{}",
         {}},
        {"rfriend.get_list",
         R"({"friend_list":[{"uid":"u1","name":")" + name20 + R"("}]})",
         "{}",
         R"({"friend_list":[{"uid":"u1","name":")" + name20 + R"("}]})",
         "{}",
         {}},
        // The sea monster's figures are integers in both its replies, shown as they come.
        {"monster.get_monster",
         R"({"monster_base_info":{"hp":-5,"level":-1,"cd":-3},"monster_role_info":{"fight_times":-1}})",
         "{}",
         R"({"monster_base_info":{"hp":-5,"level":-1,"cd":-3},"monster_role_info":{"fight_times":-1}})",
         "{}",
         {}},
        {"rfriend.get_monster_list",
         R"({"monster_list":[{"monster_hp":-5,"monster_level":-1}]})",
         "{}",
         R"({"monster_list":[{"monster_hp":-5,"monster_level":-1}]})",
         "{}",
         {}},
    };
    for (const PartsCase& c : cases) {
        SCOPED_TRACE(c.request + " " + c.data + " " + c.notice);
        for (const bool fullWalk : {true, false}) {
            forgetReplyFaults();
            Value data = parsed(c.data);
            Value notice = parsed(c.notice);
            std::vector<std::string> lines;
            setReplyFaultListener([&lines](const std::string& line) { lines.push_back(line); });
            setReplyCheckFullWalk(fullWalk);
            checkReply(c.request, data, notice);
            setReplyCheckFullWalk(false);
            setReplyFaultListener(nullptr);
            EXPECT_EQ(parsed(c.dataReads), data);
            EXPECT_EQ(parsed(c.noticeReads), notice);
            std::vector<std::string> expected;
            for (const std::string& line : c.lines) {
                expected.push_back(c.request + " " + line);
            }
            EXPECT_EQ(expected, lines);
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

// A long list is read entry by entry, each against its own members, whatever the entry before
// it held: a member no field names stands at one place and a field's member at another. The
// answers kept for a table's ids (many alike but for their last bytes, some longer than two
// words) stay each its own id's: an entry whose id the table lacks is left out, every time.
TEST_F(ReplyDeclarationTest, EachEntryOfALongListIsReadOnItsOwnWhateverTheOneBeforeItHeld)
{
    ReplyDeclarations::shared().addTable(shared_shapes::kCardTable,
                                         [](const std::string& id) { return (id.back() - '0') % 2 == 0; });
    const ReplyShapePtr shape = rs::object({
        rs::field("list", rs::list(rs::object({rs::field("id", rs::id(IdForm::Integer)).entryId(),
                                               rs::field("level", rs::count()), rs::field("num", rs::count())}))),
        rs::field("cards", rs::list(rs::object(
                               {rs::field("card_key", rs::id(IdForm::Text, shared_shapes::kCardTable)).entryId()}))),
        // Every entry naming a card of newer tables: kept as sent, one line for them all.
        rs::field("owned", rs::list(rs::object({rs::field("card_key", rs::id(IdForm::Text, shared_shapes::kCardTable)),
                                                rs::field("num", rs::count())}))),
    });
    std::string owned;
    for (int card = 1; card < 600; card += 2) {
        owned +=
            std::string(owned.empty() ? "" : ",") + "{\"card_key\":\"card_" + std::to_string(card) + "\",\"num\":1}";
    }
    std::string cards;
    std::string held;
    for (int round = 0; round < 2; ++round) {
        for (int card = 0; card < 300; ++card) {
            const std::string key = (card % 25 == 0 ? "card_with_a_much_longer_key_" : "card_") + std::to_string(card);
            const std::string entry = "{\"card_key\":\"" + key + "\"}";
            cards += (cards.empty() ? "" : ",") + entry;
            if (card % 2 == 0) {
                held += (held.empty() ? "" : ",") + entry;
            }
        }
    }
    Value data = parsed(R"({"list":[{"id":1,"lex":7,"num":1},{"id":2,"level":-1,"num":1},)"
                        R"({"id":3,"lex":7,"num":2},{"id":4,"lex":7,"num":-2}],"cards":[)" +
                        cards + "],\"owned\":[" + owned + "]}");
    LogCapture log;
    const unsigned faults = checkReplyPart("test.long_list", *shape, "data", data);
    log.text();
    EXPECT_EQ(3u, faults);
    EXPECT_EQ(parsed(R"({"list":[{"id":1,"lex":7,"num":1},{"id":2,"level":0,"num":1},)"
                     R"({"id":3,"lex":7,"num":2},{"id":4,"lex":7,"num":0}],"cards":[)" +
                     held + "],\"owned\":[" + owned + "]}"),
              data);
    const std::vector<std::string> lines = log.linesFrom("replies: ");
    ASSERT_EQ(4u, lines.size()) << log.text();
    EXPECT_EQ("replies: test.long_list data \"list\"[] \"level\" is -1, below zero; read as 0", lines[0]);
    EXPECT_EQ("replies: test.long_list data \"list\"[] \"num\" is -2, below zero; read as 0", lines[1]);
    EXPECT_EQ(
        "replies: test.long_list data \"cards\"[] left out 300 entries whose id does not read (first: "
        "\"card_key\" \"card_1\")",
        lines[2]);
    EXPECT_EQ(
        "replies: test.long_list data \"owned\"[] \"card_key\" is \"card_1\", an id the card table lacks; kept "
        "as sent",
        lines[3]);
}

// What one request's reply reads as and the one line it gives ("" for none).
struct ReplyCase {
    std::string request;
    std::string data;
    std::string reads;
    const char* line;
};

void expectReadsAs(const ReplyCase& c)
{
    SCOPED_TRACE(c.request + " " + c.data);
    forgetReplyFaults();
    Value data = parsed(c.data);
    Value notice;
    LogCapture log;
    checkReply(c.request, data, notice);
    log.text();
    EXPECT_EQ(parsed(c.reads), data);
    const std::vector<std::string> lines = log.linesFrom("replies: ");
    if (*c.line == '\0') {
        EXPECT_TRUE(lines.empty()) << log.text();
    } else {
        ASSERT_EQ(1u, lines.size()) << log.text();
        EXPECT_EQ("replies: " + c.request + " " + c.line, lines[0]);
    }
}

TEST_F(ReplyDeclarationTest, AShapeSeveralRepliesCarryReadsAlikeUnderEachOfThem)
{
    std::vector<ReplyCase> cases = {
        // An "error" that does not read is a refusal everywhere, on the login road as after it.
        {"rbuild.up_level", R"({"error":"x"})", R"({"error":-1})",
         R"(data "error" is "x", not an integer; read as -1)"},
        {"account.login", R"({"error":1.5,"uid":"u1"})", R"({"error":-1,"uid":"u1"})",
         R"(data "error" is 1.5, not an integer; read as -1)"},
        {"rencounter.teach_card", R"({"error":2})", R"({"error":2})", ""},
        // A message reads the same in the message list and in any reply that brings messages.
        {"rmsg.get_list", R"({"rmsg_list":[{"type_id":"x7","status":"1"}]})",
         R"({"rmsg_list":[{"type_id":0,"status":"1"}]})",
         R"(data "rmsg_list"[] "type_id" is "x7", not an integer; read as 0)"},
        {"rcard.evolve", R"({"error":0,"rmsg_list":[{"type_id":"x7","status":"1"}]})",
         R"({"error":0,"rmsg_list":[{"type_id":0,"status":"1"}]})",
         R"(data "rmsg_list"[] "type_id" is "x7", not an integer; read as 0)"},
        // The encounter's goods, as first shown and as refreshed.
        {"rencounter.encounter_detail", R"({"cd":5,"list":[{"g1":"x"},{"g2":0}]})",
         R"({"cd":5,"list":[{"g1":3},{"g2":0}]})", R"(data "list"[] is "x", not an integer; read as 3)"},
        {"rencounter.encounter_refresh", R"({"list":[{"g1":"x"},{"g2":0}]})", R"({"list":[{"g1":3},{"g2":0}]})",
         R"(data "list"[] is "x", not an integer; read as 3)"},
        // What the island's fight reads of its record before the battle.
        {"island.do_fight", R"({"battle_data":{"base":{"result":{"result":"won"}}}})",
         R"({"battle_data":{"base":{"result":{"result":0}}}})",
         R"(data "battle_data" "base" "result" "result" is "won", not an integer; read as 0)"},
    };
    // A fight's record that is no object is no battle: none starts on it.
    for (const std::string fight : {"rmission.attack", "rmission.sweep", "rarena.fight", "rmatch.attack",
                                    "rdock.attack_raid", "monster.attack", "rfriend.match", "island.do_fight"}) {
        // The sea monster's fight always names its monster too.
        const std::string more = fight == "monster.attack" ? R"(,"monster_key":"m")" : "";
        cases.push_back({fight, R"({"battle_data":"x")" + more + "}", R"({"battle_data":null)" + more + "}",
                         R"(data "battle_data" is "x", not an object; read as nothing)"});
        cases.push_back({fight, R"({"battle_data":[])" + more + "}", R"({"battle_data":null)" + more + "}",
                         R"(data "battle_data" is an array, not an object; read as nothing)"});
        cases.push_back({fight, R"({"error":3,"battle_data":null})", R"({"error":3,"battle_data":null})", ""});
    }
    for (const ReplyCase& c : cases) {
        expectReadsAs(c);
    }
}

TEST_F(ReplyDeclarationTest, AFieldTheReplyCannotDoWithoutFailsItNamingTheFieldAndWhatCame)
{
    const struct {
        const char* request;
        const char* data;
        const char* failure;  // "" for a reply that stands
    } cases[] = {
        {"service_gateway", R"({"url":"http://game"})", ""},
        {"service_gateway", R"({"url":5})", R"(data "url" is 5, not a text)"},
        {"service_gateway", R"({"url":{}})", R"(data "url" is an object, not a text)"},
        {"service_gateway", R"({"url":null})", R"(data "url" is null, not a text)"},
        {"service_gateway", R"({})", R"(data "url" is missing, not a text)"},
        // A refusal too: the router sends none, and the address would still be wanting.
        {"service_gateway", R"({"error":1})", R"(data "url" is missing, not a text)"},
        {"service_gateway", R"("router down")", R"(data is "router down", not an object)"},
        {"rplayer.init", R"({"base":{"level":3}})", ""},
        // What the base holds reads as declared, each with its fallback: the player goes on.
        {"rplayer.init", R"({"base":{"copper":"lots"},"cards":[]})", ""},
        {"rplayer.init", R"({"base":[1,2]})", R"(data "base" is an array, not an object)"},
        {"rplayer.init", R"({"base":null})", R"(data "base" is null, not an object)"},
        {"rplayer.init", R"({"role_id":"r9"})", R"(data "base" is missing, not an object)"},
        {"rplayer.init", R"([])", R"(data is an array, not an object)"},
        // An address must hold something to be one.
        {"test.address", R"({"url":""})", R"(data "url" is "", an empty text)"},
        {"test.address", R"({"url":"h"})", ""},
    };
    ReplyDeclarations::shared().declare("test.address").dataHolds({rs::field("url", rs::text(0, 1)).failsReply()});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.request) + " " + c.data);
        forgetReplyFaults();
        Value data = parsed(c.data);
        Value notice;
        std::string failure = "not yet checked";
        LogCapture log;
        const unsigned faults = checkReply(c.request, data, notice, &failure);
        log.text();
        EXPECT_EQ(c.failure, failure);
        if (*c.failure != '\0') {
            // One line names it; the road then handles the reply as one it could not read.
            EXPECT_LE(1u, faults);
            EXPECT_EQ(
                std::vector<std::string>{"replies: " + std::string(c.request) + " " + c.failure + "; the reply fails"},
                log.linesFrom("replies: "));
        }
    }
}

TEST_F(ReplyDeclarationTest, EveryTableTheDeclarationsNameHasALookUpAndAMisspeltNameShowsAtStartUp)
{
    ReplyDeclarations& declarations = ReplyDeclarations::shared();
    std::string missing = "not yet asked";
    EXPECT_TRUE(declareAllReplies(&missing));
    EXPECT_EQ("", missing);
    // The award types' table is the one the awards are read by.
    std::vector<std::string> types = resourceAwardTypes();
    types.insert(types.end(), {"card", "item", "", "x", "Copper", "copper ", "zzz"});
    for (const std::string& type : types) {
        EXPECT_EQ(classifyAwardType(type) != kAwardKindUnknown, isAwardType(type)) << type;
    }
    EXPECT_EQ(std::vector<std::string>{}, declarations.missingLookups());

    declarations.declare("test.misspelt")
        .dataHolds({
            rs::field("card_key", rs::id(IdForm::Text, "crad")),
            rs::field("items", rs::entities(IdForm::Integer, rs::object({}), "itmes")),
        });
    EXPECT_EQ((std::vector<std::string>{"table \"crad\"", "record section \"itmes\""}), declarations.missingLookups());
    LogCapture log;
    EXPECT_EQ(2u, declarations.reportMissingLookups());
    // An empty look-up is a mistake too: it is not taken for one.
    declarations.addTable("crad", nullptr);
    log.text();
    EXPECT_TRUE(log.contains("replies: error: the declarations name the table \"crad\", which has no look-up"))
        << log.text();
    EXPECT_TRUE(log.contains("the record section \"itmes\", which has no look-up")) << log.text();
    EXPECT_TRUE(log.contains("replies: the look-up given for the table \"crad\" is empty; not added")) << log.text();
    EXPECT_FALSE(declarations.hasTable("crad"));
    EXPECT_FALSE(declarations.tableHolds("crad", "card_1"));
    EXPECT_FALSE(declarations.recordHolds("itmes", "1"));
}

TEST_F(ReplyDeclarationTest, AnEntitySectionTakesRemovalsWholeNewEntriesAndUpdatesOfHeldOnes)
{
    // The record holds items 605 and 612.
    ReplyDeclarations& declarations = ReplyDeclarations::shared();
    declarations.addRecordLookup("test items", [](const std::string& id) { return id == "605" || id == "612"; });
    declarations.declare("test.entities")
        .noticeHolds({
            rs::field("items",
                      rs::entities(IdForm::Integer,
                                   rs::object({
                                       rs::field("id", rs::id(IdForm::Integer)).entryId(),
                                       rs::field("key", rs::id(IdForm::Text, shared_shapes::kItemTable)).need(),
                                       rs::field("num", rs::count()).need(),
                                       rs::field("level", rs::count()),
                                   }),
                                   "test items")),
        });
    const Value sent = parsed(R"({"items":{
        "605":{"num":1},
        "606":{"id":606,"key":"box","num":2},
        "607":null,
        "608":{"id":608,"num":2},
        "609":{"id":610,"key":"box","num":1},
        "611":{"key":"box","num":1},
        "612":{"num":-3,"level":null},
        "613":{"id":"613","key":"box","num":1},
        "614":{"id":614,"key":{},"num":1},
        "x":{"id":1}}})");
    Value notice = sent;
    Value data;
    forgetReplyFaults();
    LogCapture log;
    EXPECT_EQ(4u, checkReply("test.entities", data, notice));
    log.text();
    // An update of a held entry leaves out what it does not change, and what does not read, so
    // that the value held stays; a null takes the id out.
    EXPECT_EQ(parsed(R"({"items":{"605":{"num":1},"606":{"id":606,"key":"box","num":2},"607":null,
                                  "612":{}}})"),
              notice);
    EXPECT_EQ((std::vector<std::string>{
                  R"(replies: test.entities notice "items" "num" is -3, below zero; the value held stays)",
                  R"(replies: test.entities notice "items" "level" is null; read as nothing)",
                  R"(replies: test.entities notice "items" left out 1 entry whose key does not read (first: "x"))",
                  R"(replies: test.entities notice "items" [] left out 5 entries not whole or not under its own id )"
                  R"((first: "608" lacks "key"))",
              }),
              log.linesFrom("replies: "));

    // Checked again, it passes unchanged and silent.
    const Value checked = notice;
    forgetReplyFaults();
    LogCapture again;
    EXPECT_EQ(0u, checkReply("test.entities", data, notice));
    EXPECT_EQ(checked, notice);
    EXPECT_TRUE(again.linesFrom("replies: ").empty()) << again.text();

    // A section no record holds takes every entry whole, under its own id.
    declarations.declare("test.whole")
        .dataHolds({
            rs::field("list", rs::entities(IdForm::Integer,
                                           rs::object({
                                               rs::field("server_id", rs::id(IdForm::Integer)).entryId(),
                                               rs::field("name", rs::text(8)).need(),
                                           }),
                                           ReplyDeclarations::kWholeEntries)),
        });
    EXPECT_EQ(std::vector<std::string>{}, declarations.missingLookups());
    Value servers = parsed(R"({"list":{"1":{"server_id":1,"name":"a"},"2":{"server_id":3,"name":"b"},
                                      "4":{"name":"c"},"5":{"server_id":5}}})");
    Value none;
    EXPECT_EQ(1u, checkReply("test.whole", servers, none));
    EXPECT_EQ(parsed(R"({"list":{"1":{"server_id":1,"name":"a"}}})"), servers);

    // Entries that each read whole are still left out under another id than their own.
    Value misfiled = parsed(R"({"items":{"606":{"id":606,"key":"box","num":2},
                                         "609":{"id":610,"key":"box","num":1},
                                         "615":{"id":"615","key":"box","num":1}}})");
    EXPECT_EQ(1u, checkReply("test.entities", data, misfiled));
    EXPECT_EQ(parsed(R"({"items":{"606":{"id":606,"key":"box","num":2}}})"), misfiled);
}

TEST_F(ReplyDeclarationTest, WhatTheCheckPassedPassesAgainUnchangedAndSilent)
{
    const struct {
        const char* request;
        const char* reply;
    } cases[] = {
        {"rencounter.encounter_detail", R"({"data":{"cd":0,"list":null}})"},
        {"rcard.evolve", R"({"data":{"error":null,"rmsg_list":null,"award_list":[null,{"type":"gold"}]},
                            "notice":{"base":null,"cards":{"1":null,"x":{}},"building":{"dock":null}}})"},
        {"rfriend.get_list", R"({"data":{"friend_list":[{"uid":"a","status":9,"card_key":null},{"uid":7},null]}})"},
        {"rplayer.init", R"({"data":{"base":{"troop":null,"name":"a very long name of a player"},"awards":null}})"},
        {"island.get_list", R"({"data":{"room_list":[null,{"status":"x"},{"room_id":"3"}]}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.request) + " " + c.reply);
        Value reply = parsed(c.reply);
        Value data = reply["data"];
        Value notice = reply["notice"];
        forgetReplyFaults();
        checkReply(c.request, data, notice);
        const Value dataChecked = data;
        const Value noticeChecked = notice;
        forgetReplyFaults();
        LogCapture log;
        EXPECT_EQ(0u, checkReply(c.request, data, notice));
        EXPECT_EQ(dataChecked, data);
        EXPECT_EQ(noticeChecked, notice);
        EXPECT_TRUE(log.linesFrom("replies: ").empty()) << log.text();
    }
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
    // The shapes are read here; the demo's ids against the demo's own tables in its roads: the
    // fixture's smaller tables are put away, and a table not loaded holds every id.
    clearCardTables();
    // An entry answered by a stand-in rule is sent with the members the rule computes laid over
    // its own data: the stored entry lacks them, and the roads check them as the rule makes them.
    // Each is named missing here, once, and nothing else is.
    const auto ruleMembers = [](const Value& entry) {
        std::set<std::string> members;
        const auto rules = entry.getObject().find("$rule");
        if (rules == entry.getObject().getEnd()) {
            return members;
        }
        std::vector<Value> named;
        if (rules->second.getType() == JsonCore::kArray) {
            for (unsigned i = 0; i < rules->second.getArray().getSize(); ++i) {
                named.push_back(rules->second.getArray()[i]);
            }
        } else {
            named.push_back(rules->second);
        }
        for (const Value& rule : named) {
            const bool isObject = rule.getType() == JsonCore::kObject;
            const Value name = isObject ? rule.getObject().find("name")->second : rule;
            const std::string fight = isObject && rule.getObject().find("fight") != rule.getObject().getEnd()
                                          ? rule.getObject().find("fight")->second.getString()
                                          : std::string();
            if (name.getString() == "fight") {
                members.insert("battle_data");
                if (fight == "monster") {
                    members.insert("monster_key");
                }
            } else if (name.getString() == "price") {
                members.insert("award_list");
            }
        }
        return members;
    };
    unsigned checked = 0;
    unsigned computed = 0;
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
            // What a rule computes, missing here, given its fallback: the rest is as sent.
            std::vector<std::string> expected;
            for (const std::string& member : ruleMembers(reply)) {
                if (sent.getObject().find(member) == sent.getObject().getEnd() &&
                    data.getObject().find(member) != data.getObject().getEnd()) {
                    expected.push_back("\"" + member + "\" is missing");
                    JsonCore::Object members = data.getObject();
                    members.erase(members.find(member));
                    data = Value(members);
                }
            }
            computed += static_cast<unsigned>(expected.size());
            EXPECT_EQ(expected.size(), faults);
            EXPECT_EQ(sent, data);
            EXPECT_EQ(noticeSent, noticeChecked);
            const std::vector<std::string> lines = log.linesFrom("replies: ");
            EXPECT_EQ(expected.size(), lines.size()) << log.text();
            for (const std::string& member : expected) {
                int naming = 0;
                for (const std::string& line : lines) {
                    naming += line.find(member) != std::string::npos ? 1 : 0;
                }
                EXPECT_EQ(1, naming) << member << "\n" << log.text();
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 50u);
    // The fights and the claims whose replies always hold what their rules compute.
    EXPECT_GT(computed, 0u);
}

}  // namespace
