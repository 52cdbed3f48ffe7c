// The soak: the harbour program of this build (with the sanitizers in the test build) plays
// long seeded random walks (app/SoakDriver.h) as the demo's returning player, against the
// stand-in server failing a random share of its calls. Each walk must end with the game still
// answering, the program's status 0 and no sanitizer report (leaks included, at exit), and hold
// three rules over its log and the server's call log:
//   - Every field malformed on purpose ("soak: malformed REQUEST PATH: FORM") is named by the
//     game's own line ("replies: REQUEST ..." holding the field's key).
//   - Every "replies: REQUEST PATH ..." line belongs to such a field: a line about a field of a
//     reply nobody malformed there comes from the server's own reply, or from a screen reading
//     more than the reply check passed, and fails the walk, naming the request and the field.
//   - The walk is not locked out: no run of actions in one place (the topmost screen, or an open
//     dialog with its text) lasts more than a fifth of the walk, and at least
//     SoakDriver::kLeastStay actions, while the stand-in answers. The city, which a walk comes
//     back to often, is left by most presses, so a run counts only while unbroken; a dialog that
//     the stand-in's injected failures keep putting up is no lock-out, so a run is excused when
//     every call the game sent during it (by the game clock of the requests' headers) was
//     failed at random by the stand-in. A run during which the stand-in answered a call, or
//     was sent none, fails the walk, naming the place and the stand-in's reply before the run.
//
// The long walks run only when HARBOUR_SOAK is set (scripts/test.sh --soak sets it), being far
// too long for the ordinary run:
//   HARBOUR_SOAK_SEEDS     the seeds to walk, blank-separated (default: one from the clock)
//   HARBOUR_SOAK_ACTIONS   the actions of each walk (default 20000)
//   HARBOUR_SOAK_FAILURES  the percentage of calls the stand-in fails (default 5)
//   HARBOUR_SOAK_MALFORMED the percentage of replies with one declared field malformed (default 5)
// Each walk leaves its program output, the server's call log and its last picture in soak/ of
// the build folder, named after its seed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "json/JsonValue.h"
#include "tests/app/ProgramRun.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/RoadScenario.h"
#include "tests/support/StandinServer.h"

namespace {

using namespace tide::test;

// Far beyond the longest walk asked of it so far (20000 actions, about fifteen minutes here).
constexpr std::chrono::seconds kMostWallTime(3 * 60 * 60);
// The short walks' guard against a program that hangs: far beyond their time on a busy machine.
constexpr std::chrono::seconds kMostShortWalkTime(20 * 60);

std::string environmentOr(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : fallback;
}

std::vector<std::string> seeds()
{
    std::vector<std::string> list;
    std::istringstream words(environmentOr("HARBOUR_SOAK_SEEDS", ""));
    for (std::string word; words >> word;) {
        list.push_back(word);
    }
    if (list.empty()) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        list.push_back(
            std::to_string(static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count())));
    }
    return list;
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The first line of the output holding the text, or "".
std::string lineWith(const std::string& output, const std::string& text)
{
    for (const std::string& line : linesOf(output)) {
        if (line.find(text) != std::string::npos) {
            return line;
        }
    }
    return std::string();
}

// The text of the line after the marker, or "" when the line does not hold it.
std::string after(const std::string& line, const std::string& marker)
{
    const std::size_t at = line.find(marker);
    return at == std::string::npos ? std::string() : line.substr(at + marker.size());
}

// A field as the log names it: "data "friend_list"[] "level"" is data, friend_list, level (a
// list's or keyed object's entries are named by the list or object).
std::vector<std::string> pathSteps(const std::string& text, std::size_t* end = nullptr)
{
    std::vector<std::string> steps;
    std::size_t at = 0;
    for (const char* section : {"data", "notice"}) {
        const std::string word = section;
        if (text.compare(0, word.size(), word) == 0 &&
            (text.size() == word.size() || text[word.size()] == ' ' || text[word.size()] == '[')) {
            steps.push_back(word);
            at = word.size();
        }
    }
    while (!steps.empty()) {
        if (text.compare(at, 2, "[]") == 0) {
            at += 2;
        } else if (text.compare(at, 3, " []") == 0) {
            at += 3;
        } else if (text.compare(at, 2, " \"") == 0 && text.find('"', at + 2) != std::string::npos) {
            const std::size_t close = text.find('"', at + 2);
            steps.push_back(text.substr(at + 2, close - at - 2));
            at = close + 1;
        } else {
            break;
        }
    }
    if (end != nullptr) {
        *end = at;
    }
    return steps;
}

// Whether one field's steps lead to the other's: a list left out names the list, a member
// named a member of it. A section alone relates to nothing.
bool related(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    if (a.size() < 2 || b.size() < 2) {
        return false;
    }
    const std::size_t shorter = std::min(a.size(), b.size());
    return std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(shorter), b.begin());
}

std::string joinedSteps(const std::vector<std::string>& steps)
{
    std::string text;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        text += i == 0 ? steps[i] : " \"" + steps[i] + "\"";
    }
    return text;
}

// A field of a request, malformed on purpose or named by the game.
struct RequestField {
    std::string request;
    std::vector<std::string> steps;
};

// "soak: malformed REQUEST PATH: FORM"
bool malformedField(const std::string& line, RequestField& field)
{
    const std::string rest = after(line, "soak: malformed ");
    const std::size_t space = rest.find(' ');
    if (rest.empty() || space == std::string::npos) {
        return false;
    }
    field.request = rest.substr(0, space);
    field.steps = pathSteps(rest.substr(space + 1));
    return !field.steps.empty();
}

// "replies: REQUEST PATH WHAT" (or "replies: the reply to REQUEST has no integer "error"..."); the
// path is empty where the line names none.
bool namedField(const std::string& line, RequestField& field)
{
    const std::size_t at = line.find("replies: ");
    if (at == std::string::npos) {
        return false;
    }
    std::string rest = line.substr(at + 9);
    const std::string replyTo = "the reply to ";
    if (rest.compare(0, replyTo.size(), replyTo) == 0) {
        rest = rest.substr(replyTo.size());
        field.request = rest.substr(0, rest.find(' '));
        field.steps = rest.find("\"error\"") != std::string::npos ? std::vector<std::string>{"data", "error"}
                                                                  : std::vector<std::string>{};
        return true;
    }
    const std::string aReply = "a reply ";
    const std::size_t space = rest.compare(0, aReply.size(), aReply) == 0 ? aReply.size() - 1 : rest.find(' ');
    field.request = rest.substr(0, space);
    field.steps = space == std::string::npos ? std::vector<std::string>{} : pathSteps(rest.substr(space + 1));
    return true;
}

// The fields the walk malformed that no line of the game named: a "replies: REQUEST ..." line
// holding the field's own key.
std::vector<std::string> malformedUnnamed(const std::string& output)
{
    std::vector<std::pair<std::string, std::string>> replyLines;
    std::vector<RequestField> malformed;
    for (const std::string& line : linesOf(output)) {
        RequestField field;
        if (malformedField(line, field)) {
            malformed.push_back(field);
        } else if (namedField(line, field)) {
            replyLines.emplace_back(field.request, after(line, "replies: "));
        }
    }
    std::vector<std::string> unnamed;
    for (const RequestField& field : malformed) {
        const std::string key = "\"" + field.steps.back() + "\"";
        bool named = false;
        for (const auto& [request, text] : replyLines) {
            named = named || (request == field.request && text.find(key) != std::string::npos);
        }
        if (!named) {
            unnamed.push_back(field.request + " " + joinedSteps(field.steps));
        }
    }
    return unnamed;
}

// The lines of the reply check that no field malformed before them accounts for, each field
// once: "REQUEST PATH (the line)".
std::vector<std::string> repliesNotMalformed(const std::string& output)
{
    std::vector<RequestField> malformed;
    std::set<std::string> told;
    std::vector<std::string> found;
    for (const std::string& line : linesOf(output)) {
        RequestField field;
        if (malformedField(line, field)) {
            malformed.push_back(field);
            continue;
        }
        if (!namedField(line, field)) {
            continue;
        }
        bool accounted = false;
        for (const RequestField& cause : malformed) {
            accounted = accounted || (cause.request == field.request && related(cause.steps, field.steps));
        }
        const std::string named = field.request + " " + joinedSteps(field.steps);
        if (!accounted && told.insert(named).second) {
            found.push_back(named + " (" + after(line, "replies: ") + ")");
        }
    }
    return found;
}

// A call of the stand-in's log, as the lock-out rule reads it.
struct LoggedCall {
    std::string name;
    // The game clock's second of its send time (a router lookup, which has none, takes the
    // call's before it).
    long second = 0;
    std::string outcome;
    bool random = false;
};

std::vector<LoggedCall> loggedCalls(const std::vector<std::string>& lines)
{
    std::vector<LoggedCall> calls;
    long second = 0;
    for (const std::string& line : lines) {
        JsonCore::Value call;
        call.loadFromString(line);
        if (call.getType() != JsonCore::kObject) {
            continue;
        }
        const JsonCore::Value& sent = call["header"]["send_time"];
        if (sent.isString()) {
            second = std::atol(sent.getString().c_str());
        }
        calls.push_back({call["name"].getString(), second, call["outcome"].getString(),
                         call["random"].getType() == JsonCore::kBoolean && call["random"].getBoolean()});
    }
    return calls;
}

// "soak: stayed in PLACE for N of M actions (actions A to B, game clock S to E)"
struct Stay {
    std::string place;
    std::string length;
    long from = 0;
    long to = 0;
};

bool stayOf(const std::string& line, Stay& stay)
{
    const std::string rest = after(line, "soak: stayed in ");
    const std::size_t forAt = rest.rfind(" for ");
    const std::size_t clockAt = rest.rfind(", game clock ");
    if (rest.empty() || forAt == std::string::npos || clockAt == std::string::npos || clockAt < forAt) {
        return false;
    }
    stay.place = rest.substr(0, forAt);
    stay.length = rest.substr(forAt + 5, clockAt - forAt - 5) + ")";
    if (std::sscanf(rest.c_str() + clockAt, ", game clock %ld to %ld", &stay.from, &stay.to) != 2) {
        return false;
    }
    return true;
}

// The runs in one place that lock the walk out, each with the place, its length and the
// stand-in's reply before it.
std::vector<std::string> lockOuts(const std::string& output, const std::vector<std::string>& callLog)
{
    const std::vector<LoggedCall> calls = loggedCalls(callLog);
    std::vector<std::string> found;
    for (const std::string& line : linesOf(output)) {
        Stay stay;
        if (!stayOf(line, stay)) {
            continue;
        }
        unsigned sent = 0;
        unsigned failedAtRandom = 0;
        const LoggedCall* before = nullptr;
        for (const LoggedCall& call : calls) {
            if (call.second <= stay.from) {
                before = &call;
            }
            if (call.second >= stay.from && call.second <= stay.to) {
                ++sent;
                failedAtRandom += call.random && call.outcome == "fail" ? 1 : 0;
            }
        }
        if (sent > 0 && failedAtRandom == sent) {
            continue;
        }
        std::string cause = "no call of the stand-in";
        if (before != nullptr) {
            cause = "the stand-in's reply to " + before->name + " (" +
                    (before->random ? std::string("failed at random") : before->outcome) + ")";
        }
        found.push_back("the walk stayed in " + stay.place + " for " + stay.length + " while the stand-in answered " +
                        std::to_string(sent - failedAtRandom) + " of the " + std::to_string(sent) +
                        " calls sent meanwhile; it came there after " + cause);
    }
    return found;
}

// Everything a walk's log and call log break of the three rules.
std::vector<std::string> walkFaults(const std::string& output, const std::vector<std::string>& callLog)
{
    std::vector<std::string> faults;
    for (const std::string& field : malformedUnnamed(output)) {
        faults.push_back("malformed and never named by the game: " + field);
    }
    for (const std::string& field : repliesNotMalformed(output)) {
        faults.push_back("a line of the reply check about a field nobody malformed (the stand-in's own reply): " +
                         field);
    }
    for (const std::string& lockOut : lockOuts(output, callLog)) {
        faults.push_back("locked out: " + lockOut);
    }
    return faults;
}

// Faults the game or the stand-in has today, each by a text of the fault's line and what
// happens: a walk that meets one prints it and goes on, until its owner mends it. None is known.
const std::vector<std::pair<const char*, const char*>> kKnownFaults = {};

std::string listed(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += "\n  " + line;
    }
    return text;
}

// The walk's faults less the known ones, which are printed.
std::string unknownFaults(const std::vector<std::string>& faults)
{
    std::vector<std::string> unknown;
    for (const std::string& fault : faults) {
        const char* known = nullptr;
        for (const auto& [text, why] : kKnownFaults) {
            known = fault.find(text) != std::string::npos ? why : known;
        }
        if (known != nullptr) {
            std::printf("soak: a known fault (%s): %s\n", known, fault.c_str());
        } else {
            unknown.push_back(fault);
        }
    }
    return listed(unknown);
}

// The walk's rules, told from a log and call log made for each case.
TEST(SoakRules, AWalkFailsOnAFieldUnnamedALineOfTheServersOwnReplyOrALockOut)
{
    const std::string named =
        "Tide: soak: malformed rfriend.get_list data \"friend_list\"[] \"level\": negative\n"
        "Tide: replies: rfriend.get_list data \"friend_list\"[] \"level\" is -5, below zero; read as 0\n";
    const std::string stay =
        "Tide: soak: stayed in AlertDialog \"The connection was lost.\" for 300 of 400 actions (actions 40 to 339, "
        "game clock 1000 to 1100)\n";
    const std::string callTo = "{\"seq\":1,\"kind\":\"game\",\"name\":\"rplayer.init\",\"outcome\":\"fail\",";
    const std::string sound = "\"header\":{\"send_time\":\"990\"},\"outcome\":\"reply\"}";
    struct Case {
        const char* name;
        std::string output;
        std::vector<std::string> callLog;
        std::vector<std::string> faults;
    };
    const Case cases[] = {
        {"a malformed field the game named", named, {}, {}},
        {"a malformed field never named",
         "Tide: soak: malformed rfriend.get_list data \"friend_list\"[] \"uid\": another kind\n",
         {},
         {"malformed and never named by the game: rfriend.get_list data \"friend_list\" \"uid\""}},
        {"an entry left out for its malformed id: the list is named",
         "Tide: soak: malformed rfriend.get_list data \"friend_list\"[] \"uid\": missing\n"
         "Tide: replies: rfriend.get_list data \"friend_list\"[] left out 1 entry whose id does not read (first: "
         "\"uid\" missing)\n",
         {},
         {}},
        {"a keyed entry left out, and the kit's line of an unreadable error",
         "Tide: soak: malformed ritem.sale notice \"items\" \"id\": another kind\n"
         "Tide: replies: ritem.sale notice \"items\" [] left out 1 entry whose id does not read (first: \"id\" {})\n"
         "Tide: soak: malformed ritem.sale data \"error\": huge\n"
         "Tide: replies: ritem.sale data \"error\" is 1e+30, not an integer; read as 0\n"
         "Tide: replies: the reply to ritem.sale has no integer \"error\"; it counts as refused\n",
         {},
         {}},
        {"a line of a reply nobody malformed, of another field and of a request without a declaration",
         named + "Tide: replies: rfriend.get_list data \"friend_list\"[] \"name\" is 7, not a text; read as \"\"\n" +
             "Tide: replies: rmission.open_box notice \"missions\" \"1003\" is missing\n" +
             "Tide: replies: rmission.open_box notice \"missions\" \"1003\" is missing\n" +
             "Tide: replies: rgift.get  has no declaration of its reply; passed on unchecked\n",
         {},
         {"a line of the reply check about a field nobody malformed (the stand-in's own reply): rfriend.get_list "
          "data \"friend_list\" \"name\" (rfriend.get_list data \"friend_list\"[] \"name\" is 7, not a text; read "
          "as \"\")",
          "a line of the reply check about a field nobody malformed (the stand-in's own reply): rmission.open_box "
          "notice \"missions\" \"1003\" (rmission.open_box notice \"missions\" \"1003\" is missing)",
          "a line of the reply check about a field nobody malformed (the stand-in's own reply): rgift.get  "
          "(rgift.get  has no declaration of its reply; passed on unchecked)"}},
        {"a field malformed only after the stand-in's own line of it",
         "Tide: replies: rarena.init data \"score\" is \"x\", not a count; read as 0\n"
         "Tide: soak: malformed rarena.init data \"score\": another kind\n",
         {},
         {"a line of the reply check about a field nobody malformed (the stand-in's own reply): rarena.init data "
          "\"score\" (rarena.init data \"score\" is \"x\", not a count; read as 0)"}},
        {"a dialog the stand-in's random failures kept up",
         stay,
         {callTo + "\"header\":{\"send_time\":\"990\"},\"random\":true}",
          callTo + "\"header\":{\"send_time\":\"1050\"},\"random\":true}"},
         {}},
        {"a dialog kept up while the stand-in answered",
         stay,
         {callTo + "\"header\":{\"send_time\":\"990\"}}",
          "{\"name\":\"game.hello\",\"header\":{\"send_time\":\"1050\"},\"outcome\":\"reply\"}",
          callTo + "\"header\":{\"send_time\":\"1060\"},\"random\":true}"},
         {"locked out: the walk stayed in AlertDialog \"The connection was lost.\" for 300 of 400 actions (actions "
          "40 to 339) while the stand-in answered 1 of the 2 calls sent meanwhile; it came there after the "
          "stand-in's reply to rplayer.init (fail)"}},
        {"a dialog kept up with no call sent",
         stay,
         {"{\"name\":\"service_gateway\",\"outcome\":\"reply\"}", "{\"name\":\"account.load\"," + sound},
         {"locked out: the walk stayed in AlertDialog \"The connection was lost.\" for 300 of 400 actions (actions "
          "40 to 339) while the stand-in answered 0 of the 0 calls sent meanwhile; it came there after the "
          "stand-in's reply to account.load (reply)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.faults, walkFaults(c.output, c.callLog));
    }
}

// A short walk in every run keeps the driver, its options and the rules working.
TEST(Soak, AShortWalkPrintsItsSeedAndEndsWithTheGameAnswering)
{
    FileSandbox sandbox;
    StandinServer server;
    server.options = {"--start-at", "rplayer.init=2"};
    ASSERT_TRUE(server.start(HARBOUR_DEMO_SCENARIO, sandbox.root() + "calls.log")) << server.error();
    const ProgramOutcome outcome = runProgram(
        {"--headless", "--data", sandbox.dataPath(), "--server", server.routerUrl(), "--soak", "7", "--soak-actions",
         "150", "--soak-malformed", "20"},
        {"HARBOUR_CHANNEL_TOKEN=local-player"}, sandbox.root() + "output.txt", sandbox.root(), kMostShortWalkTime);
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_NE(lineWith(outcome.output, "soak: seed 7, 150 actions"), "") << outcome.output;
    EXPECT_NE(lineWith(outcome.output, "soak: 150: "), "") << outcome.output;
    EXPECT_NE(lineWith(outcome.output, "soak: done: 150 actions"), "") << outcome.output;
    EXPECT_NE(lineWith(outcome.output, "soak: malformed "), "") << outcome.output;
    EXPECT_EQ("", unknownFaults(walkFaults(outcome.output, server.logLines())));
}

// A walk the game cannot leave: every player load is refused by the server (code 1, a retry
// dialog), so the walk presses Retry for all its length while the server answers.
TEST(Soak, AWalkLockedInOneDialogFailsNamingTheDialogAndTheReplyThatLedThere)
{
    FileSandbox sandbox;
    JsonCore::Value sidecar;
    sidecar.loadFromString(
        "{\"player\": \"returning\", \"replies\": {\"rplayer.init\": {\"$fail\": \"code\", \"code\": 1}}}");
    const RoadScenario scenario = roadScenario(sidecar, sandbox.root() + "scenario");
    ASSERT_TRUE(scenario.ok()) << scenario.error;
    StandinServer server;
    server.options = scenario.serverOptions;
    ASSERT_TRUE(server.start(scenario.folder, sandbox.root() + "calls.log")) << server.error();
    const ProgramOutcome outcome = runProgram({"--headless", "--data", sandbox.dataPath(), "--server",
                                               server.routerUrl(), "--soak", "3", "--soak-actions", "240"},
                                              {"HARBOUR_CHANNEL_TOKEN=local-player"}, sandbox.root() + "output.txt",
                                              sandbox.root(), kMostShortWalkTime);
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    const std::vector<std::string> faults = walkFaults(outcome.output, server.logLines());
    ASSERT_EQ(1u, faults.size()) << listed(faults) << outcome.output;
    EXPECT_EQ(0u, faults[0].find("locked out: the walk stayed in AlertDialog \"")) << faults[0];
    EXPECT_NE(std::string::npos, faults[0].find("of 240 actions")) << faults[0];
    EXPECT_NE(std::string::npos, faults[0].find("it came there after the stand-in's reply to rplayer.init (fail)"))
        << faults[0];
}

TEST(Soak, RandomWalksEndWithTheGameAnsweringAndNoSanitizerReport)
{
    if (std::getenv("HARBOUR_SOAK") == nullptr) {
        GTEST_SKIP() << "the soak runs from scripts/test.sh --soak (HARBOUR_SOAK set)";
    }
    const std::string actions = environmentOr("HARBOUR_SOAK_ACTIONS", "20000");
    const std::string failures = environmentOr("HARBOUR_SOAK_FAILURES", "5");
    const std::string malformed = environmentOr("HARBOUR_SOAK_MALFORMED", "5");
    const std::string out = std::string(HARBOUR_BUILD_DIR) + "/soak/";
    std::filesystem::create_directories(out);
    for (const std::string& seed : seeds()) {
        SCOPED_TRACE("seed " + seed);
        std::printf(
            "soak: seed %s, %s actions, %s%% of calls failing, %s%% of replies malformed; output in "
            "%sseed-%s.*\n",
            seed.c_str(), actions.c_str(), failures.c_str(), malformed.c_str(), out.c_str(), seed.c_str());
        std::fflush(stdout);
        const std::string name = out + "seed-" + seed;
        FileSandbox sandbox;
        StandinServer server;
        server.options = {"--start-at", "rplayer.init=2", "--fail-share", failures, "--fail-seed", seed};
        ASSERT_TRUE(server.start(HARBOUR_DEMO_SCENARIO, name + ".calls.log")) << server.error();
        const auto begin = std::chrono::steady_clock::now();
        std::vector<std::string> arguments{"--headless", "--data", sandbox.dataPath(), "--server", server.routerUrl(),
                                           "--soak",     seed,     "--soak-actions",   actions,    "--screenshot",
                                           name + ".png"};
        if (malformed != "0") {
            arguments.insert(arguments.end(), {"--soak-malformed", malformed});
        }
        const ProgramOutcome outcome =
            runProgram(arguments, {"HARBOUR_CHANNEL_TOKEN=local-player"}, name + ".log", sandbox.root(), kMostWallTime);
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - begin).count();
        const std::string done = lineWith(outcome.output, "soak: done:");
        std::printf("soak: seed %s: %s in %lld s of wall time\n", seed.c_str(), done.empty() ? "FAILED" : done.c_str(),
                    static_cast<long long>(seconds));
        std::fflush(stdout);
        EXPECT_EQ(outcome.status, 0) << lineWith(outcome.output, "soak: failed") << " (see " << name << ".log)";
        EXPECT_FALSE(done.empty()) << "the walk did not end with the game answering (see " << name << ".log)";
        EXPECT_EQ("", unknownFaults(walkFaults(outcome.output, server.logLines()))) << "see " << name << ".log";
        for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"}) {
            EXPECT_EQ(lineWith(outcome.output, report), "") << "see " << name << ".log";
        }
        Picture last;
        EXPECT_TRUE(readPng(name + ".png", last)) << "no last picture";
    }
}

}  // namespace
