// The program end to end, as a new player meets it: harbour, headless, against the stand-in
// server's demo scenario, played by the login road's tap script from the login screen to the
// main city, with a picture at each stop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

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

// The share of pixels that differ between two pictures of one size.
double differingShare(const Picture& a, const Picture& b)
{
    std::size_t differing = 0;
    // Four bytes make a pixel. The loop is bounded by a's size alone, so b must be at least as
    // large; the caller asserts 960x640 for each picture first.
    for (std::size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
        for (std::size_t c = 0; c < 3; ++c) {
            // The bytes are promoted to int, so the difference may be negative before std::abs. A
            // channel at 100 against 108 counts as equal, against 109 as different. One differing
            // channel is enough, hence the break: a pixel is counted once. Alpha is not compared.
            if (std::abs(a.rgba[i + c] - b.rgba[i + c]) > 8) {
                ++differing;
                break;
            }
        }
    }
    // A fraction from 0 to 1. A 960x640 picture has 614400 pixels, so the test's threshold of
    // 0.001 is passed from 615 differing pixels on.
    return static_cast<double>(differing) / static_cast<double>(a.rgba.size() / 4);
}

struct Call {
    std::string name;
    JsonCore::Value params;
    int serverId = 0;
};

// Expects one JSON object per log line and keeps the order of the log, which the check of the road
// relies on.
std::vector<Call> readCalls(const StandinServer& server)
{
    std::vector<Call> calls;
    for (const std::string& line : server.logLines()) {
        JsonCore::Value entry;
        entry.loadFromString(line);
        calls.push_back(Call{entry["name"].getString(), entry["params"], entry["header"]["server_id"].getInt()});
    }
    return calls;
}

TEST(DemoRoadTest, ANewPlayerTapsFromTheLoginToTheCityPastServerChoiceAndRoleCreation)
{
    // Declared before the server so that it is destroyed after it: the server's call log lies in
    // this folder.
    FileSandbox sandbox;
    StandinServer server;
    ASSERT_TRUE(server.start(HARBOUR_DEMO_SCENARIO, sandbox.root() + "calls.log")) << server.error();

    // The last argument makes the sandbox root the program's working folder, and that is where the
    // pictures are looked for below.
    const ProgramOutcome outcome =
        runProgram({"--headless", "--data", sandbox.dataPath(), "--server", server.routerUrl(), "--script",
                    HARBOUR_LOGIN_ROAD_TAPS},
                   {"HARBOUR_CHANNEL_TOKEN=local-player"}, sandbox.root() + "output.txt", sandbox.root());
    ASSERT_EQ(outcome.status, 0) << outcome.output;

    // Every stop shows something new.
    const char* const stops[] = {"1-login.png",   "2-servers.png", "3-server-chosen.png",
                                 "4-loading.png", "5-role.png",    "6-city.png"};
    Picture previous;
    for (const char* stop : stops) {
        SCOPED_TRACE(stop);
        Picture picture;
        ASSERT_TRUE(readPng(sandbox.root() + stop, picture));
        ASSERT_EQ(picture.width, 960u);
        ASSERT_EQ(picture.height, 640u);
        // The first stop has nothing to be compared with, so six pictures give five comparisons,
        // each with the stop just before.
        if (!previous.rgba.empty()) {
            EXPECT_GT(differingShare(previous, picture), 0.001);
        }
        previous = picture;
    }

    // The road's requests in order, the chosen server in the header of the game's own and the
    // right-hand card in the role's.
    const std::vector<Call> calls = readCalls(server);
    std::vector<std::string> road;
    // Points into calls, which is const and outlives it, so the pointer stays valid. Should the
    // request occur more than once, the last one is kept.
    const Call* role = nullptr;
    for (const Call& call : calls) {
        road.push_back(call.name);
        if (call.name == "rplayer.init_role") {
            role = &call;
        }
        if (call.name == "rplayer.init" || call.name == "rplayer.init_role") {
            EXPECT_EQ(call.serverId, 2) << call.name;
        }
    }
    const std::vector<std::string> expected = {"service_gateway",  "system.load",    "account.load",
                                               "account.login_cb", "game.load",      "rplayer.init",
                                               "rguide.init",      "operator.board", "rplayer.init_role"};
    // The log may go on after the nine expected requests; only its beginning is compared. The size
    // has to be asserted first, or the iterator below would run past the end of road.
    ASSERT_GE(road.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(road.begin(), road.begin() + static_cast<long>(expected.size())), expected);
    // Has to stop the test here, since the next line dereferences the pointer.
    ASSERT_NE(role, nullptr);
    const JsonCore::Array& params = role->params.getArray();
    EXPECT_EQ(params.getAt(0).getString(), "card_2001");
    EXPECT_FALSE(params.getAt(1).getString().empty());
}

TEST(DemoRoadTest, AScriptThatCannotBePlayedEndsTheRunWithItsLine)
{
    FileSandbox sandbox;
    struct Case {
        const char* script;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"frames 2\ntap 10\n", 2, "line 2: tap wants two coordinates"},
        {"jump 3\n", 2, "line 1: unknown command \"jump\""},
        {"# nothing shown by that name\nwait NoSuchLayer 5\n", 1, "line 2: no NoSuchLayer shown after 5 frames"},
        // The frame limit comes first: the road was not played through.
        {"frames 5\nframes 30\ntap 1 1\n", 1, "tap script: stopped before line 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string script = sandbox.write("road.taps", c.script);
        const ProgramOutcome outcome = runProgram(
            {"--headless", "--res", sandbox.root(), "--data", sandbox.dataPath(), "--frames", "20", "--script", script},
            {}, sandbox.root() + "output.txt");
        EXPECT_EQ(outcome.status, c.status) << outcome.output;
        EXPECT_NE(outcome.output.find(c.message), std::string::npos) << outcome.output;
    }
}

}  // namespace
