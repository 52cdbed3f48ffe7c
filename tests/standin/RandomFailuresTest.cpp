#include "tools/standin-server/RandomFailures.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <set>
#include <string>
#include <vector>

#include "tests/standin/StandinTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/StandinServer.h"

using namespace standin_test;
using standin::RandomFailures;
using tide::test::FileSandbox;
using tide::test::StandinServer;

namespace {

// The kind of a fate, as the call log would tell it: "" for none, "delay", or the failure
// with its code or status ("code 2", "status 404", "text", "drop").
std::string kindOf(const json& fate)
{
    // Null has to be ruled out first, and a delay next, because "$fail" is read below without
    // checking that it is there.
    if (fate.is_null()) {
        return "";
    }
    if (fate.contains("$delay_ms")) {
        return "delay";
    }
    const std::string fail = fate["$fail"];
    if (fail == "code") {
        return "code " + std::to_string(fate["code"].get<int>());
    }
    if (fail == "status") {
        return "status " + std::to_string(fate["status"].get<int>());
    }
    return fail;
}

TEST(RandomFailures, FailTheirShareOfCallsInEveryWayButTheOrderToLeaveAndRepeatBySeed)
{
    constexpr int kDraws = 4000;
    RandomFailures none(0.0, 5);
    RandomFailures all(1.0, 5);
    RandomFailures quarter(0.25, 5);
    RandomFailures quarterAgain(0.25, 5);
    RandomFailures otherSeed(0.25, 6);
    std::set<std::string> kinds;
    int failedQuarter = 0;
    bool seedsDiffer = false;
    for (int i = 0; i < kDraws; ++i) {
        // Each source is drawn at most once a round, which keeps the two quarter sources in step.
        EXPECT_TRUE(none.next().is_null());
        const json fate = all.next();
        ASSERT_FALSE(fate.is_null());
        kinds.insert(kindOf(fate));
        if (fate.contains("$delay_ms")) {
            EXPECT_GE(fate["$delay_ms"].get<int>(), 1);
            EXPECT_LE(fate["$delay_ms"].get<int>(), 4000);
        }
        const json drawn = quarter.next();
        failedQuarter += drawn.is_null() ? 0 : 1;
        // The same seed must repeat the whole fate, including the length of a delay, not just its
        // kind.
        EXPECT_EQ(drawn, quarterAgain.next());
        // Once a difference is found, the short circuit stops drawing from the other seed, as one
        // is enough.
        seedsDiffer = seedsDiffer || kindOf(drawn) != kindOf(otherSeed.next());
    }
    // Comparing whole sets fails on a kind never drawn as well as on an unexpected one.
    EXPECT_EQ(kinds, (std::set<std::string>{"code 1", "code 2", "code 3", "code 9", "status 500", "status 404", "text",
                                            "drop", "delay"}));
    // A quarter of 4000 is 1000, and the tolerance of 200 accepts 800 to 1200.
    EXPECT_NEAR(failedQuarter, kDraws / 4, kDraws / 20);
    EXPECT_TRUE(seedsDiffer);
}

TEST(RandomFailures, TheServerFailsCallsAsTheSeedSaysAndTheScenarioKeepsItsTurn)
{
    FileSandbox sandbox;
    sandbox.write("scenario/game.hello.json", R"([{"code": 0, "data": 1}, {"code": 0, "data": 2}, {"code": 0, "data": 3}])");
    StandinServer server;
    // Seed 41's first ten calls go wrong in each way (codes, statuses, a page, a drop), two of
    // them late answers, under a second late in all.
    server.options = {"--fail-share", "100", "--fail-seed", "41"};
    ASSERT_TRUE(server.start(sandbox.root() + "scenario", sandbox.root() + "calls.log")) << server.error();
    RandomFailures expected(1.0, 41);
    constexpr int kCalls = 10;
    int answered = 0;
    for (int i = 0; i < kCalls; ++i) {
        const json fate = expected.next();
        SCOPED_TRACE(fate.dump());
        // A new client for each call keeps a dropped connection from affecting the next one.
        httplib::Client client = boundedClient(server.port());
        auto result = client.Post("/game", requestBody("game.hello", json::array()), "application/octet-stream");
        const auto lines = server.waitForLogLines(static_cast<std::size_t>(i) + 1);
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(i) + 1);
        const json entry = json::parse(lines.back());
        EXPECT_EQ(entry["random"], true);
        const std::string kind = kindOf(fate);
        if (kind == "delay") {
            // The scenario's next answer, late.
            ASSERT_TRUE(result);
            // Only late answers use up the scenario's entries, so the data runs 1, 2 however many
            // failures came between.
            EXPECT_EQ(decodeReply(result->body)["data"], ++answered);
            EXPECT_EQ(entry["outcome"], "reply");
            EXPECT_EQ(entry["delay_ms"], fate["$delay_ms"]);
        } else if (kind == "drop") {
            EXPECT_FALSE(result);
        } else {
            ASSERT_TRUE(result);
            EXPECT_EQ(entry["outcome"], "fail");
            EXPECT_EQ(entry["fail"], fate);
            // A match at position 0 tells "code 2" from "status 404"; a "text" fate meets neither
            // branch and is checked by its log entry alone.
            if (kind.rfind("code", 0) == 0) {
                EXPECT_EQ(decodeReply(result->body)["code"], fate["code"]);
            } else if (kind.rfind("status", 0) == 0) {
                EXPECT_EQ(result->status, fate["status"]);
            }
        }
    }
    EXPECT_EQ(answered, 2) << "the seed no longer gives two late answers among the first calls";
}

}  // namespace
