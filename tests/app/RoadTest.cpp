// The game's roads end to end: every tap script in tests/fixtures/taps/ is played by the
// harbour program, headless, against the stand-in server's demo scenario. Each picture the
// script takes must differ from the one before, the last be taken once no scene change covers
// the screen, and the stand-in's call log must hold the calls the road's sidecar (<road>.json
// beside the script) lists. A new road is two new files.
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
//   "expected_log": the lines reporting a missing thing or a reply the client refuses that the
//                  road meets on purpose (a test of bad input): a text each such line holds;
//                  each must be logged
//
// No road may log a missing thing (a screen or scene nobody registered, a file or picture that
// cannot be read, a table without the row asked for), nor a line of the client's reply check (a
// reply the stand-in built that does not read as its request declares it), beyond its expected
// lines, nor receive from the stand-in a reply, successful or not, holding a member its request's
// corpus file (tests/fixtures/replies/corpus/) does not name or of a kind the file never gives
// there, nor meet a request without a corpus file (tests/state/ReplyCorpus.h, shared with the
// stand-in's own test of the requests no road plays). The road named "tour" must also show every
// registered screen. The roads in faulty/ are no roads of the game: the test plays them to show
// what it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/TapScript.h"
#include "json/JsonValue.h"
#include "tests/app/ProgramRun.h"
#include "tests/state/ReplyCorpus.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/RoadScenario.h"
#include "tests/support/StandinServer.h"

namespace {

using tide::test::FileSandbox;
using tide::test::holdsPattern;
using tide::test::membersNotInCorpus;
using tide::test::Picture;
using tide::test::ProgramOutcome;
using tide::test::readPng;
using tide::test::runProgram;
using tide::test::StandinServer;
using tide::test::wholeEntriesLackingMembers;

const std::string kTaps = HARBOUR_TAPS_DIR;
constexpr char kAnyCalls[] = "...";
// The road that visits every screen: long, so played by the optimised build only.
constexpr char kTour[] = "tour";
// Guards against a program that hangs, far beyond a road's time on a busy machine (a road takes
// seconds, the tour a minute); a hung road is reported with its output.
constexpr std::chrono::seconds kMostRoadTime(300);
constexpr std::chrono::seconds kMostTourTime(900);

// The log lines that report a missing thing, '*' standing for any text. Found in the loggers
// of the catalogue, the scene flow, the texture, sprite, font and file loaders, and the table
// and text lookups.
const char* const kMissingThingLines[] = {
    // A screen, scene or door nobody registered or installed.
    "ScreenCatalogue: no screen * is registered",
    "scene flow: no * is installed",
    "SceneRegistry: no scene is registered for kind",
    "transition: no *scene",
    "guide: no guide is installed",
    // A file, picture, sheet, font or sound that cannot be read.
    "TDBReader: cannot read layout",
    "TDBReader: no layout file named",
    "Get data from file(* failed!",
    "plist: * cannot be read",
    "no entry * in the zip file",
    "TDTextureCache: cannot read",
    "TDAnimationCache: cannot read",
    "TDBMFontConfiguration: cannot read",
    "TDLabelBMFont: * cannot be loaded",
    "PVR texture * cannot be read",
    ": no texture",
    "TDSpriteFrameCache: the sheet * has no texture",
    "TDBReader: the sheet * has no frame",
    "TDScale9Sprite: no sprite frame named",
    "TDControlButton: no bitmap font",
    "TDNodeLoader: no animation",
    "pictures: neither * can be read",
    "news ticker: the strip * cannot be read",
    "BattleHud: effect * cannot be drawn",
    ": no picture ",
    ": no arrow picture ",
    "pictures are missing",
    "Sound file * cannot be opened",
    "resources: * is missing",
    "table file * is missing or unreadable",
    "text file * is missing or unreadable",
    "battle record file * is missing or unreadable",
    // A layout that did not load: a screen's, a page's, a cell's.
    "did not load",
    // A table without the row asked for.
    "table has no",
    "no * row for",
    "has no * row",
    "without a row",
    "no summon row",
    "is not in the * table",
    "no * in the *table",
    "which the * table lacks",
    "or its card is missing",
    "no * entry for key",
    "resources: no * icon for",
};

// The lines of the client's reply check, each naming the request and the field that did not read
// as declared ("replies: rmission.open_box notice "missions" ...").
const char* const kReplyCheckLines[] = {"replies: "};

// Whether the line holds the pattern's pieces (between its '*') in order.
bool holdsPattern(const std::string& line, const std::string& pattern)
{
    std::size_t at = 0;
    std::size_t from = 0;
    while (from <= pattern.size()) {
        std::size_t star = pattern.find('*', from);
        if (star == std::string::npos) {
            star = pattern.size();
        }
        const std::string piece = pattern.substr(from, star - from);
        const std::size_t found = line.find(piece, at);
        if (found == std::string::npos) {
            return false;
        }
        at = found + piece.size();
        from = star + 1;
    }
    return true;
}

// The output's lines that hold one of the patterns.
template <std::size_t N>
std::vector<std::string> linesHolding(const std::string& output, const char* const (&patterns)[N])
{
    std::vector<std::string> found;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        for (const char* pattern : patterns) {
            if (holdsPattern(line, pattern)) {
                found.push_back(line);
                break;
            }
        }
    }
    return found;
}

// The output's lines that report a missing thing.
std::vector<std::string> missingThingLines(const std::string& output)
{
    return linesHolding(output, kMissingThingLines);
}

// The output's lines of the client's reply check.
std::vector<std::string> replyCheckLines(const std::string& output)
{
    return linesHolding(output, kReplyCheckLines);
}

// Lines of a kind against the lines a road expects (a text each holds).
struct ExpectedLines {
    // The lines no expected text accounts for.
    std::vector<std::string> unexpected;
    // The expected texts no line holds.
    std::vector<std::string> neverLogged;
};

ExpectedLines againstExpected(const std::vector<std::string>& lines, const std::vector<std::string>& expected)
{
    ExpectedLines found;
    std::vector<bool> met(expected.size(), false);
    for (const std::string& line : lines) {
        bool isExpected = false;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (line.find(expected[i]) != std::string::npos) {
                met[i] = true;
                isExpected = true;
            }
        }
        if (!isExpected) {
            found.unexpected.push_back(line);
        }
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (!met[i]) {
            found.neverLogged.push_back(expected[i]);
        }
    }
    return found;
}

// What a road's output logs that it must not: a missing thing or a reply the client refuses
// beyond the sidecar's "expected_log", and each expected line it never logs; one message each,
// naming the road.
std::vector<std::string> logFaults(const std::string& road, const std::string& output, JsonCore::Value sidecar)
{
    std::vector<std::string> expected;
    const JsonCore::Value& expectedLog = sidecar["expected_log"];
    for (unsigned i = 0; expectedLog.getType() == JsonCore::kArray && i < expectedLog.getArray().getSize(); ++i) {
        expected.push_back(expectedLog.getArray().getAt(i).getString());
    }
    const std::vector<std::string> missing = missingThingLines(output);
    std::vector<std::string> lines = missing;
    for (const std::string& line : replyCheckLines(output)) {
        if (std::find(missing.begin(), missing.end(), line) == missing.end()) {
            lines.push_back(line);
        }
    }
    std::vector<std::string> faults;
    const ExpectedLines found = againstExpected(lines, expected);
    for (const std::string& line : found.unexpected) {
        const bool isMissing = std::find(missing.begin(), missing.end(), line) != missing.end();
        faults.push_back(
            "the road " + road +
            (isMissing ? " logs a missing thing: " : " meets a reply the client does not read as declared: ") + line);
    }
    for (const std::string& text : found.neverLogged) {
        faults.push_back("the road " + road + " never logs its expected line: " + text);
    }
    return faults;
}

// Every registered screen, from the sources' registrations (generated by the build).
const char* const kRegisteredScreens[] = {
#include "RegisteredScreenNames.inc"
};

// Registered names the tour need not show: catalogue entries that are no screen layer (a
// screen layer logs the line as it shows; these are drawn inside the screens that hold them),
// the kit's worked examples for its manual, which nothing in the game opens, the screens only a
// new player meets, and one no door of the demo opens.
const char* const kNotOnTheTour[] = {
    "BigCardView",    // a card's picture, drawn by the screens that list cards
    "SmallCardView",  // the same, small
    "DemoMapLayer",   // the kit's examples
    "DemoPageLayer",
    "DemoPopupLayer",
    // The new player's road (city_guide) shows these: the returning player has played them.
    "ChapterDialogLayer",
    "CreatPlayerRoleLayer",
    "NewbieGuideLayer",
    // The exchange activity, which no activity the demo's players hold opens.
    "ExChangeLayer",
};

// Registered under another name than the class that shows: the registered name, the class.
const std::pair<const char*, const char*> kRegisteredAs[] = {
    {"ShoppeLayer", "ShoppeBGLayer"},
};

// The registered screens the output never logs as shown.
std::vector<std::string> screensNeverShown(const std::string& output)
{
    std::set<std::string> shown;
    std::istringstream lines(output);
    const std::string prefix = "screen shown: ";
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find(prefix);
        if (at != std::string::npos) {
            shown.insert(line.substr(at + prefix.size()));
        }
    }
    for (const auto& [registered, shownAs] : kRegisteredAs) {
        if (shown.count(shownAs) != 0) {
            shown.insert(registered);
        }
    }
    for (const char* name : kNotOnTheTour) {
        shown.insert(name);
    }
    std::vector<std::string> never;
    for (const char* name : kRegisteredScreens) {
        if (shown.count(name) == 0) {
            never.push_back(name);
        }
    }
    return never;
}

// The output's line about the picture taken to that file (its text from "tap script:"), or "".
std::string shotLine(const std::string& output, const std::string& file)
{
    const std::string written = "tap script: picture written to " + file;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find(written);
        // The file's own line, not one of a longer name.
        const std::size_t end = at + written.size();
        if (at != std::string::npos && (end == line.size() || line[end] == ' ')) {
            return line.substr(at);
        }
    }
    return std::string();
}

// Whether a build that samples the GL runs plays the road: a third of the roads, each chosen by
// its name alone, so a road added leaves the others' choice as it was, and never the tour. The
// other build plays every road.
bool playedInThisBuild(const std::string& road)
{
#ifdef HARBOUR_SAMPLE_GL_RUNS
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : road) {
        hash = (hash ^ c) * 16777619u;
    }
    return road != kTour && hash % 3 == 0;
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
    if (at < logged.size() && holdsPattern(logged[at], pattern)) {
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

// A road played: the program's outcome and the stand-in's call log, or why it could not be played.
struct RoadRun {
    ProgramOutcome outcome;
    std::vector<JsonCore::Value> calls;
    std::string error;
};

// Plays the script by the program, headless, against the stand-in serving the road's scenario
// (its sidecar), in the sandbox.
RoadRun playRoad(const std::string& script, const JsonCore::Value& road, FileSandbox& sandbox, bool isTour = false)
{
    RoadRun run;
    const tide::test::RoadScenario scenario = tide::test::roadScenario(road, sandbox.root() + "scenario");
    if (!scenario.ok()) {
        run.error = scenario.error;
        return run;
    }
    StandinServer server;
    server.options = scenario.serverOptions;
    const std::string callLog = sandbox.root() + "calls.log";
    if (!server.start(scenario.folder, callLog)) {
        run.error = server.error();
        return run;
    }
    run.outcome = runProgram({"--headless", "--data", sandbox.dataPath(), "--server", server.routerUrl(), "--call-log",
                              callLog, "--script", script},
                             {"HARBOUR_CHANNEL_TOKEN=local-player"}, sandbox.root() + "output.txt", sandbox.root(),
                             isTour ? kMostTourTime : kMostRoadTime);
    for (const std::string& line : server.logLines()) {
        run.calls.emplace_back();
        run.calls.back().loadFromString(line);
    }
    return run;
}

class RoadTest : public testing::TestWithParam<std::string> {};

TEST_P(RoadTest, PlaysThroughWithANewPictureAtEachStopAndTheRoadsCalls)
{
    const std::string script = kTaps + "/" + GetParam() + ".taps";
    JsonCore::Value road = tide::test::readSidecar(script);
    ASSERT_EQ(road.getType(), JsonCore::kObject) << "no sidecar " << GetParam() << ".json beside the script";
    if (road.getObject().find("pending") != road.getObject().getEnd()) {
        GTEST_SKIP() << road["pending"].getString();
    }
    std::vector<TapScriptStep> steps;
    std::string error;
    ASSERT_TRUE(parseTapScript(FileSandbox::read(script), steps, error)) << error;

    FileSandbox sandbox;
    const RoadRun run = playRoad(script, road, sandbox, GetParam() == kTour);
    ASSERT_EQ("", run.error);
    const ProgramOutcome& outcome = run.outcome;
    ASSERT_EQ(outcome.status, 0) << outcome.output;
    const bool endsItself = road["ends_itself"].getType() == JsonCore::kBoolean && road["ends_itself"].getBoolean();
    EXPECT_EQ(endsItself, outcome.output.find("tap script: the game ended before line") != std::string::npos)
        << outcome.output;

    // Each screen waited for is told as it is first shown whole: what the start-up benchmarks
    // time.
    for (const TapScriptStep& step : steps) {
        if (step.kind == TapScriptStep::Kind::Wait) {
            const std::string shown =
                "tap script: " + step.text + " shown (line " + std::to_string(step.line) + ", after ";
            EXPECT_NE(outcome.output.find(shown), std::string::npos) << shown;
        }
    }

    // Every stop shows something new, and the last shows where the road ends, not a scene on
    // its way in.
    Picture previous;
    std::string lastShot;
    for (const TapScriptStep& step : steps) {
        if (step.kind != TapScriptStep::Kind::Shot) {
            continue;
        }
        lastShot = step.text;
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
    if (!lastShot.empty()) {
        EXPECT_EQ(shotLine(outcome.output, lastShot), "tap script: picture written to " + lastShot)
            << "the last picture was taken while a scene change covered the screen";
    }

    EXPECT_EQ("", callMismatch(run.calls, road["calls"].getArray()));

    // Nothing missing met and every reply read as declared, but what the road meets on purpose.
    for (const std::string& fault : logFaults(GetParam(), outcome.output, road)) {
        ADD_FAILURE() << fault;
    }

    // The stand-in sends nothing the design does not name for the reply, in no kind the design
    // does not give, and where the client takes an entry whole, every member the design gives it.
    for (const std::string& fault : membersNotInCorpus("the road " + GetParam(), run.calls)) {
        ADD_FAILURE() << fault;
    }
    for (const std::string& fault : wholeEntriesLackingMembers("the road " + GetParam(), run.calls)) {
        ADD_FAILURE() << fault;
    }

    if (GetParam() == kTour) {
        std::string never;
        for (const std::string& name : screensNeverShown(outcome.output)) {
            never += " " + name;
        }
        EXPECT_EQ("", never) << "the tour never shows these registered screens";
    }
}

INSTANTIATE_TEST_SUITE_P(Taps, RoadTest, testing::ValuesIn(roadNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(RoadScripts, TheLinesOfAMissingThingAreToldFromTheOthers)
{
    const std::string output =
        "screen shown: LoginLayer\n"
        "ScreenCatalogue: no screen \"FriendLayr\" is registered; nothing opens\n"
        "transition: no scene for kind 9 (-1, \"\"); back to the login\n"
        "transition: no login scene to enter; staying on the loading screen\n"
        "scene flow: no heartbeat is installed\n"
        "TDBReader: cannot read layout 'res/tdb/gone.tdbi'\n"
        "TDTextureCache: cannot read ui/gone.png\n"
        "TDSprite: no texture for ui/gone.png\n"
        "table file data/card.xml is missing or unreadable (/data/card.xml)\n"
        "city map: the castle table has no row for level 31\n"
        "SoldierUnit: troop \"troop_none\" is not in the troop table; no soldier\n"
        "FriendMonsterTab: no boss \"kraken_9\" in the sea-monster table\n"
        "TabFrame: the page of tab 2 did not load; choosing it again tries again\n"
        "CardsGroupLayer: no card row for key 'card_gone'\n"
        "list builder: cell 3 was not made; skipped\n"
        "table file data/card.xml is not well-formed XML: Error=XML_ERROR_PARSING\n"
        "replies: the reply to rplayer.init has no integer \"error\"; it counts as refused\n"
        "screen shown: ShoppeBGLayer\n";
    const std::vector<std::string> missing = missingThingLines(output);
    ASSERT_EQ(missing.size(), 13u) << testing::PrintToString(missing);
    EXPECT_EQ(missing.front(), "ScreenCatalogue: no screen \"FriendLayr\" is registered; nothing opens");
    EXPECT_EQ(missing.back(), "CardsGroupLayer: no card row for key 'card_gone'");

    // A road that meets missing things on purpose expects each, and only those pass.
    const ExpectedLines against = againstExpected(missing, {"\"FriendLayr\"", "gone.png", "never logged"});
    EXPECT_EQ(against.unexpected.size(), missing.size() - 3);
    EXPECT_EQ(against.unexpected.front(), "transition: no scene for kind 9 (-1, \"\"); back to the login");
    EXPECT_EQ(against.neverLogged, std::vector<std::string>{"never logged"});

    // The tour's count: a screen shown under its class counts for the name it is registered by;
    // the card views, no screen layers, need no line.
    const std::vector<std::string> never = screensNeverShown(output);
    const auto isNever = [&never](const char* name) {
        return std::find(never.begin(), never.end(), name) != never.end();
    };
    EXPECT_FALSE(isNever("LoginLayer"));
    EXPECT_FALSE(isNever("ShoppeLayer"));
    EXPECT_FALSE(isNever("BigCardView"));
    EXPECT_TRUE(isNever("CityBGLayer"));
    EXPECT_EQ(never.size(), std::size(kRegisteredScreens) - 2 - std::size(kNotOnTheTour));
}

// A road whose scenario builds a reply the client's declarations refuse fails by the reply
// check's line, which names the request and the field; the same line expected on purpose passes.
TEST(RoadScripts, AReplyTheClientRefusesFailsItsRoadNamingTheRequestAndTheField)
{
    const std::string script = kTaps + "/faulty/refused_reply.taps";
    JsonCore::Value road = tide::test::readSidecar(script);
    ASSERT_EQ(road.getType(), JsonCore::kObject);
    FileSandbox sandbox;
    const RoadRun run = playRoad(script, road, sandbox);
    ASSERT_EQ("", run.error);
    ASSERT_EQ(run.outcome.status, 0) << run.outcome.output;

    const std::vector<std::string> faults = logFaults("refused_reply", run.outcome.output, road);
    ASSERT_EQ(faults.size(), 1u) << testing::PrintToString(faults);
    EXPECT_NE(faults[0].find("the road refused_reply meets a reply the client does not read as declared: "),
              std::string::npos)
        << faults[0];
    const std::string line = "replies: system.load data \"checksum\" is 7, not a text";
    EXPECT_NE(faults[0].find(line), std::string::npos) << faults[0];

    JsonCore::Array expected;
    expected.pushBack(JsonCore::Value(line));
    road["expected_log"] = JsonCore::Value(expected);
    EXPECT_EQ(logFaults("refused_reply", run.outcome.output, road), std::vector<std::string>{});
}

// Where the client takes an entry whole, a reply whose entry lacks a member the corpus gives there
// fails its road, naming the request, the entry and the member: the client would lose it. A held
// card's change, merged member by member, passes; a new card is taken whole and is checked.
TEST(RoadScripts, AnEntryTheClientTakesWholeThatLacksAMemberFailsItsRoad)
{
    const auto logged = [](const char* name, const char* reply) {
        JsonCore::Value call{JsonCore::Object()};
        call["kind"] = "game";
        call["name"] = name;
        call["outcome"] = "reply";
        call["reply"].loadFromString(reply);
        return call;
    };
    const std::vector<JsonCore::Value> calls = {
        logged("rplayer.init", R"({"code": 0, "data": {"cards": {"3": {"id": 3, "key": "card_1001"}}}})"),
        logged("rplayer.get_ach_award",
               R"({"code": 0, "data": {"error": 0}, "notice": {"achievement": {"0001": {"2": {"is_gain": 1}}}}})"),
        logged("rplayer.get_ach_award", R"({"code": 0, "data": {"error": 0},
               "notice": {"achievement": {"0001": {"3": {"status": 1, "is_gain": 1, "num": 13}}}}})"),
        logged("rcard.draw", R"({"code": 0, "data": {"error": 0}, "notice": {"cards": {"3": {"lock": 1}}}})"),
        logged("rcard.draw", R"({"code": 0, "data": {"error": 0}, "notice": {"cards": {"44": {"lock": 1}}}})"),
    };
    const std::vector<std::string> faults = wholeEntriesLackingMembers("the road partial", calls);
    const std::string grade =
        "the road partial receives a reply to rplayer.get_ach_award whose entry notice "
        "\"achievement\" \"0001\" \"2\", which the client takes whole, lacks the member ";
    ASSERT_GE(faults.size(), 3u) << testing::PrintToString(faults);
    EXPECT_EQ(grade + "\"num\" the corpus gives there", faults[0]);
    EXPECT_EQ(grade + "\"status\" the corpus gives there", faults[1]);
    for (std::size_t i = 2; i < faults.size(); ++i) {
        EXPECT_NE(std::string::npos, faults[i].find("rcard.draw whose entry notice \"cards\" \"44\"")) << faults[i];
    }
}

// A reply's member the corpus does not give fails its road, naming the request and the member: a
// name of digits where the declarations name fixed members (an achievement's grade "7"), a member
// of a kind the corpus never gives there, a member of an error's data, and a request without a
// corpus file. Ids of an id-keyed section, a kind the corpus gives and an error's text pass.
TEST(RoadScripts, AReplyMemberTheCorpusDoesNotGiveFailsItsRoad)
{
    struct Case {
        const char* call;
        const char* fault;
    };
    const Case cases[] = {
        {R"({"name": "rcard.lock", "outcome": "reply",
             "reply": {"code": 0, "data": {"error": 0}, "notice": {"cards": {"987654": {"lock": 1}}}}})",
         ""},
        {R"({"name": "rplayer.get_ach_award", "outcome": "reply",
             "reply": {"code": 0, "data": {"error": 0}, "notice": {"achievement": {"0001": {"7": {"status": 1}}}}}})",
         "receives a reply to rplayer.get_ach_award whose member notice \"achievement\" {} \"7\" its corpus file does "
         "not name"},
        {R"({"name": "rcard.lock", "outcome": "reply",
             "reply": {"code": 0, "data": {"error": 0}, "notice": {"cards": {"9": {"lock": "1"}}}}})",
         "receives a reply to rcard.lock whose member notice \"cards\" {} \"lock\" comes as text, a kind its corpus "
         "file never gives there (it gives integer)"},
        {R"({"name": "rcard.lock", "outcome": "reply", "reply": {"code": 0, "data": []}})",
         "receives a reply to rcard.lock whose member data comes as list, a kind its corpus file never gives there (it "
         "gives object)"},
        {R"({"name": "rcard.lock", "outcome": "reply", "reply": {"code": 3, "data": "the harbour is busy"}})", ""},
        {R"({"name": "account.login_cb", "outcome": "fail", "fail": {"$fail": "code", "code": 4, "data": "closed"}})",
         ""},
        {R"({"name": "rcard.lock", "outcome": "reply", "reply": {"code": 3, "data": {"error": 1, "bonus": 2}}})",
         "receives a reply to rcard.lock of code 3 whose member data \"bonus\" its corpus file does not name"},
        {R"({"name": "rnothing.here", "outcome": "reply", "reply": {"code": 0, "data": {}}})",
         "meets the request rnothing.here, which has no corpus file "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        std::vector<JsonCore::Value> calls(1);
        calls[0].loadFromString(c.call);
        calls[0]["kind"] = "game";
        const std::vector<std::string> faults = membersNotInCorpus("the road fixture", calls);
        if (c.fault[0] == '\0') {
            EXPECT_EQ(faults, std::vector<std::string>{});
        } else {
            // The message begins so; a missing file's goes on with its path.
            ASSERT_EQ(faults.size(), 1u) << testing::PrintToString(faults);
            EXPECT_EQ(faults[0].rfind(std::string("the road fixture ") + c.fault, 0), 0u) << faults[0];
        }
    }
}

TEST(RoadScripts, APictureIsToldByItsOwnLineWithWhatCoveredIt)
{
    const std::string output =
        "Tide: tap script: picture written to 11-city.png during the entrance of MainCityScene\n"
        "Tide: tap script: picture written to 1-city.png\n";
    EXPECT_EQ(shotLine(output, "1-city.png"), "tap script: picture written to 1-city.png");
    EXPECT_EQ(shotLine(output, "11-city.png"),
              "tap script: picture written to 11-city.png during the entrance of MainCityScene");
    EXPECT_EQ(shotLine(output, "city.png"), "");
}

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
        {"frames 5\nframes 1000\ntap 1 1\n", "", 1, "tap script: stopped before line 2"},
        {"frames 2\npress StartGameBtn\n", "", 1, "line 2: no screen shows"},
        {"expect-call rplayer.init 3\n", "calls.log", 1,
         "line 1: no call rplayer.init in the call log after 3 frames (logged since the last one found: game.load)"},
    };
    sandbox.write("calls.log", "{\"seq\":1,\"name\":\"game.load\"}\n{\"seq\":2,\"name\":\"rplayer");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string script = sandbox.write("road.taps", c.script);
        // Frames while a request is under way (the router, refused) are none of the script's:
        // the limit leaves room for them.
        std::vector<std::string> arguments = {"--headless", "--res", sandbox.root(), "--data", sandbox.dataPath(),
                                              "--frames",   "200",   "--script",     script};
        if (c.arguments[0] != '\0') {
            arguments.insert(arguments.end(), {"--call-log", sandbox.root() + c.arguments});
        }
        const ProgramOutcome outcome = runProgram(arguments, {}, sandbox.root() + "output.txt");
        EXPECT_EQ(outcome.status, c.status) << outcome.output;
        EXPECT_NE(outcome.output.find(c.message), std::string::npos) << outcome.output;
    }
}

}  // namespace
