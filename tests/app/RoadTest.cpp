// The game's roads end to end: every tap script in tests/fixtures/taps/ is played by the
// harbour program, headless, against the stand-in server's demo scenario. Each picture the
// script takes must differ from the one before, and the stand-in's call log must hold the calls
// the road's sidecar (<road>.json beside the script) lists. A new road is two new files.
//
// The sidecar:
//   "player":      "new" (the default: the demo's first Start creates a role) or "returning"
//                  (the level-12 player from the first Start, so a road from the city starts
//                  in the city)
//   "replies":     optional replies by request name in place of the demo's
//   "calls":       the calls in the order the log must show them: a request name, or an
//                  object holding "name" and parts of the logged call ("params", "header")
//                  it must hold; "..." stands for any calls (none, or the heartbeat's ...)
//   "ends_itself": true when the game ends the run itself before the script's last line
//   "pending":     why the road cannot be played yet (the screen on its way is not built):
//                  the road is skipped with that reason until the line goes
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/TapScript.h"
#include "json/JsonValue.h"
#include "tests/app/ProgramRun.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/StandinServer.h"

namespace {

using tide::test::FileSandbox;
using tide::test::Picture;
using tide::test::ProgramOutcome;
using tide::test::readPng;
using tide::test::runProgram;
using tide::test::StandinServer;

const std::string kTaps = HARBOUR_TAPS_DIR;
constexpr char kAnyCalls[] = "...";

// Whether a build that samples the GL runs plays the road: a third of the roads, each chosen by
// its name alone, so a road added leaves the others' choice as it was. The other build plays
// every road.
bool playedInThisBuild(const std::string& road)
{
#ifdef HARBOUR_SAMPLE_GL_RUNS
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : road) {
        hash = (hash ^ c) * 16777619u;
    }
    return hash % 3 == 0;
#else
    (void)road;
    return true;
#endif
}

std::vector<std::string> roadNames()
{
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(kTaps)) {
        if (item.path().extension() == ".taps" && playedInThisBuild(item.path().stem().string())) {
            names.push_back(item.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string jsonText(const JsonCore::Value& value)
{
    std::ostringstream text;
    value.writeToStream(text, false, false);
    return text.str();
}

// The share of pixels that differ between two pictures of one size.
double differingShare(const Picture& a, const Picture& b)
{
    std::size_t differing = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
        for (std::size_t c = 0; c < 3; ++c) {
            if (std::abs(a.rgba[i + c] - b.rgba[i + c]) > 8) {
                ++differing;
                break;
            }
        }
    }
    return static_cast<double>(differing) / static_cast<double>(a.rgba.size() / 4);
}

// Whether the value holds the pattern: objects member by member, arrays element by element
// from the first, anything else equal.
bool holds(const JsonCore::Value& value, const JsonCore::Value& pattern)
{
    if (pattern.getType() == JsonCore::kObject) {
        if (value.getType() != JsonCore::kObject) {
            return false;
        }
        for (auto it = pattern.getObject().getBegin(); it != pattern.getObject().getEnd(); ++it) {
            const auto found = value.getObject().find(it->first);
            if (found == value.getObject().getEnd() || !holds(found->second, it->second)) {
                return false;
            }
        }
        return true;
    }
    if (pattern.getType() == JsonCore::kArray) {
        const JsonCore::Array& values = value.getArray();
        const JsonCore::Array& patterns = pattern.getArray();
        if (value.getType() != JsonCore::kArray || values.getSize() < patterns.getSize()) {
            return false;
        }
        for (unsigned i = 0; i < patterns.getSize(); ++i) {
            if (!holds(values.getAt(i), patterns.getAt(i))) {
                return false;
            }
        }
        return true;
    }
    return value == pattern;
}

bool isAnyCalls(const JsonCore::Value& want)
{
    return want.isString() && want.getString() == kAnyCalls;
}

// Whether the logged calls from `at` on are the expected ones from `next` on ("..." standing for
// any run of calls); on a mismatch, the furthest one found is noted in why.
bool callsMatch(const std::vector<JsonCore::Value>& logged, std::size_t at, const JsonCore::Array& expected,
                unsigned next, std::size_t& furthest, std::string& why)
{
    if (next == expected.getSize()) {
        if (at < logged.size() && at >= furthest) {
            furthest = at;
            why = "call " + std::to_string(at + 1) + " is one too many: " + jsonText(logged[at]);
        }
        return at == logged.size();
    }
    const JsonCore::Value& want = expected.getAt(next);
    if (isAnyCalls(want)) {
        for (std::size_t from = at; from <= logged.size(); ++from) {
            if (callsMatch(logged, from, expected, next + 1, furthest, why)) {
                return true;
            }
        }
        return false;
    }
    JsonCore::Value pattern = want;
    if (want.isString()) {
        pattern = JsonCore::Value(JsonCore::Object());
        pattern["name"] = want;
    }
    if (at < logged.size() && holds(logged[at], pattern)) {
        return callsMatch(logged, at + 1, expected, next + 1, furthest, why);
    }
    if (at >= furthest) {
        furthest = at;
        why = at < logged.size()
                  ? "call " + std::to_string(at + 1) + " is " + jsonText(logged[at]) + ", not " + jsonText(want)
                  : "the log ends before " + jsonText(want);
    }
    return false;
}

// Where the logged calls part from the expected ones, or "" when the log holds the road.
std::string callMismatch(const std::vector<JsonCore::Value>& logged, const JsonCore::Array& expected)
{
    std::size_t furthest = 0;
    std::string why;
    return callsMatch(logged, 0, expected, 0, furthest, why) ? std::string() : why;
}

// The scenario the road plays: the demo's, or a copy with the road's replies in its place.
std::string scenarioFor(const JsonCore::Value& road, const FileSandbox& sandbox)
{
    const JsonCore::Value& replies = road.getObject().find("replies") != road.getObject().getEnd()
                                         ? road.getObject().find("replies")->second
                                         : JsonCore::Value();
    if (replies.getType() != JsonCore::kObject) {
        return HARBOUR_DEMO_SCENARIO;
    }
    const std::string folder = sandbox.root() + "scenario";
    std::filesystem::copy(HARBOUR_DEMO_SCENARIO, folder, std::filesystem::copy_options::recursive);
    for (auto it = replies.getObject().getBegin(); it != replies.getObject().getEnd(); ++it) {
        sandbox.write(folder + "/" + it->first + ".json", jsonText(it->second));
    }
    return folder;
}

class RoadTest : public testing::TestWithParam<std::string> {};

TEST_P(RoadTest, PlaysThroughWithANewPictureAtEachStopAndTheRoadsCalls)
{
    const std::string script = kTaps + "/" + GetParam() + ".taps";
    JsonCore::Value road;
    road.loadFromString(FileSandbox::read(kTaps + "/" + GetParam() + ".json"));
    ASSERT_EQ(road.getType(), JsonCore::kObject) << "no sidecar " << GetParam() << ".json beside the script";
    if (road.getObject().find("pending") != road.getObject().getEnd()) {
        GTEST_SKIP() << road["pending"].getString();
    }
    std::vector<TapScriptStep> steps;
    std::string error;
    ASSERT_TRUE(parseTapScript(FileSandbox::read(script), steps, error)) << error;

    FileSandbox sandbox;
    StandinServer server;
    if (road["player"].getString() == "returning") {
        // The demo's second player load is the returning player's.
        server.options = {"--start-at", "rplayer.init=2"};
    }
    const std::string callLog = sandbox.root() + "calls.log";
    ASSERT_TRUE(server.start(scenarioFor(road, sandbox), callLog)) << server.error();
    const ProgramOutcome outcome =
        runProgram({"--headless", "--data", sandbox.dataPath(), "--server", server.routerUrl(), "--call-log", callLog,
                    "--script", script},
                   {"HARBOUR_CHANNEL_TOKEN=local-player"}, sandbox.root() + "output.txt", sandbox.root());
    ASSERT_EQ(outcome.status, 0) << outcome.output;
    const bool endsItself = road["ends_itself"].getType() == JsonCore::kBoolean && road["ends_itself"].getBoolean();
    EXPECT_EQ(endsItself, outcome.output.find("tap script: the game ended before line") != std::string::npos)
        << outcome.output;

    // Every stop shows something new.
    Picture previous;
    for (const TapScriptStep& step : steps) {
        if (step.kind != TapScriptStep::Kind::Shot) {
            continue;
        }
        SCOPED_TRACE(step.text);
        Picture picture;
        ASSERT_TRUE(readPng(sandbox.root() + step.text, picture));
        ASSERT_EQ(picture.width, 960u);
        ASSERT_EQ(picture.height, 640u);
        if (!previous.rgba.empty()) {
            EXPECT_GT(differingShare(previous, picture), 0.001);
        }
        previous = picture;
    }

    std::vector<JsonCore::Value> calls;
    for (const std::string& line : server.logLines()) {
        calls.emplace_back();
        calls.back().loadFromString(line);
    }
    EXPECT_EQ("", callMismatch(calls, road["calls"].getArray()));
}

INSTANTIATE_TEST_SUITE_P(Taps, RoadTest, testing::ValuesIn(roadNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(RoadScripts, AScriptThatCannotBePlayedEndsTheRunWithItsLine)
{
    FileSandbox sandbox;
    struct Case {
        const char* script;
        const char* arguments;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"frames 2\ntap 10\n", "", 2, "line 2: tap wants two coordinates"},
        {"jump 3\n", "", 2, "line 1: unknown command \"jump\""},
        {"frames 1\nexpect-call rplayer.init\n", "", 2, "line 2 expects a call of the stand-in server"},
        {"# nothing shown by that name\nwait NoSuchLayer 5\n", "", 1, "line 2: no NoSuchLayer shown after 5 frames"},
        // The frame limit comes first: the road was not played through.
        {"frames 5\nframes 30\ntap 1 1\n", "", 1, "tap script: stopped before line 2"},
        {"frames 2\npress StartGameBtn\n", "", 1, "line 2: no screen shows"},
        {"expect-call rplayer.init 3\n", "calls.log", 1,
         "line 1: no call rplayer.init in the call log after 3 frames (logged since the last one found: game.load)"},
    };
    sandbox.write("calls.log", "{\"seq\":1,\"name\":\"game.load\"}\n{\"seq\":2,\"name\":\"rplayer");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string script = sandbox.write("road.taps", c.script);
        std::vector<std::string> arguments = {"--headless", "--res", sandbox.root(), "--data", sandbox.dataPath(),
                                              "--frames",   "20",    "--script",     script};
        if (c.arguments[0] != '\0') {
            arguments.insert(arguments.end(), {"--call-log", sandbox.root() + c.arguments});
        }
        const ProgramOutcome outcome = runProgram(arguments, {}, sandbox.root() + "output.txt");
        EXPECT_EQ(outcome.status, c.status) << outcome.output;
        EXPECT_NE(outcome.output.find(c.message), std::string::npos) << outcome.output;
    }
}

}  // namespace
