// The requests the demo answers that no road plays, sent as the client sends them by the returning
// player, each after the calls that lead to it: every reply holds to the corpus of sound replies
// as a road's does (tests/state/ReplyCorpus.h).
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <vector>

#include "json/JsonValue.h"
#include "tests/standin/StandinTestSupport.h"
#include "tests/state/ReplyCorpus.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/RoadScenario.h"
#include "tests/support/StandinServer.h"

using namespace standin_test;
using tide::test::FileSandbox;
using tide::test::StandinServer;

namespace {

// The server's time at the start, held by the scenario's clock so that a cool-down passes when
// the test moves it on.
constexpr long long kStart = 1800000000;

class DemoCorpusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        JsonCore::Value road;
        road.loadFromString(R"({"player": "returning", "replies": {"clock": )" + std::to_string(kStart) + "}}");
        scenario = tide::test::roadScenario(road, sandbox.root() + "scenario");
        ASSERT_TRUE(scenario.ok()) << scenario.error;
        server.options = scenario.serverOptions;
        ASSERT_TRUE(server.start(scenario.folder, sandbox.root() + "calls.log")) << server.error();
    }

    json ask(const std::string& name, const json& params, bool loggedIn = true)
    {
        return askGame(server.port(), name, params, loggedIn);
    }

    void setClock(long long seconds) { sandbox.write("scenario/clock.json", std::to_string(seconds)); }

    // The server's call log, an entry for each call asked.
    std::vector<JsonCore::Value> calls(std::size_t asked) const
    {
        std::vector<JsonCore::Value> logged;
        for (const std::string& line : server.waitForLogLines(asked)) {
            logged.emplace_back();
            logged.back().loadFromString(line);
        }
        return logged;
    }

    FileSandbox sandbox;
    tide::test::RoadScenario scenario;
    StandinServer server;
};

TEST_F(DemoCorpusTest, TheRequestsNoRoadPlaysAreAnsweredAsTheCorpusGivesThem)
{
    struct Step {
        const char* name;
        json params;
        // Whether the client is logged in yet: the login's requests carry the shorter header.
        bool loggedIn;
    };
    const Step steps[] = {
        {"account.register", {"mara@harbour.test", "keel-and-sail"}, false},
        // Never sent by the client, but answered by the demo all the same.
        {"account.visitor_login", json::array(), false},
        {"rplayer.init", json::array(), true},
        {"rarena.buy_energy", json::array(), true},
        {"rarena.refurbish", json::array(), true},
        {"rcard.unlock", {5}, true},
        {"rplayer.set_main_card", {2}, true},
        {"ritem.sale", {502}, true},
        {"ritem.batch_up_level", {610, 1}, true},
        {"rplayer.unlock_bag", json::array(), true},
        {"rplayer.unlock_storage", json::array(), true},
        {"rmatch.clear_cd", json::array(), true},
        {"roperator.consume", {1}, true},
        {"rtower.refurbish", json::array(), true},
        {"rtower.expire_refurbish", json::array(), true},
        {"rmarket.inquire", json::array(), true},
        {"rfriend.search", {"Tamsin"}, true},
        {"rfriend.operate", {1, "30007"}, true},
        {"rfriend.invite_union", {"30007"}, true},
        {"rfriend.remove_union_invite", {"30007"}, true},
        {"rfriend.remove", {"30007"}, true},
        // A raid that meets ships, passed by a wind bottle; then one run from.
        {"rdock.gain_raid", json::array(), true},
        {"rdock.get_targets", json::array(), true},
        {"rdock.raid", {2}, true},
        {"rdock.accelerate_raid", json::array(), true},
        {"rdock.runaway_raid", json::array(), true},
        // An island won, then guarded.
        {"island.get_list", {1, "copper"}, true},
        {"island.do_fight", {0, 5, "4", "copper"}, true},
        {"island.use_garrison_card", json::array(), true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Answered as asked, not refused: the sound form is the one held to the corpus.
        const json reply = ask(step.name, step.params, step.loggedIn);
        ASSERT_TRUE(reply.is_object() && reply.value("data", json()).is_object()) << reply.dump();
        EXPECT_EQ(reply.value("code", -1), 0) << reply.dump();
        EXPECT_EQ(reply["data"].value("error", 0), 0) << reply["data"].dump();
    }
    // The free enlisting once its cool-down has passed.
    setClock(kStart + 3600);
    const json enlisted = ask("rtavern.free_enlist", json::array());
    ASSERT_TRUE(enlisted.is_object() && enlisted.value("data", json()).is_object()) << enlisted.dump();
    EXPECT_EQ(enlisted["data"].value("error", 0), 0) << enlisted.dump();

    const std::vector<JsonCore::Value> served = calls(std::size(steps) + 1);
    ASSERT_EQ(served.size(), std::size(steps) + 1);
    for (const std::string& fault : tide::test::membersNotInCorpus("the rule test", served)) {
        ADD_FAILURE() << fault;
    }
    for (const std::string& fault : tide::test::wholeEntriesLackingMembers("the rule test", served)) {
        ADD_FAILURE() << fault;
    }
}

}  // namespace
