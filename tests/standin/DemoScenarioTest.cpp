#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/standin/StandinTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/StandinServer.h"

using namespace standin_test;
using tide::test::FileSandbox;
using tide::test::StandinServer;

namespace {

const std::string kDemo = HARBOUR_STANDIN_DEMO;

json readJsonFile(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return json::parse(text.str(), nullptr, false);
}

TEST(DemoScenario, HoldsOnlyValidRepliesOrListsOfThem)
{
    int files = 0;
    for (const auto& item : std::filesystem::directory_iterator(kDemo)) {
        if (item.path().extension() != ".json") {
            continue;
        }
        ++files;
        SCOPED_TRACE(item.path().filename().string());
        const json replies = readJsonFile(item.path());
        ASSERT_FALSE(replies.is_discarded());
        for (const json& reply : replies.is_array() ? replies : json::array({replies})) {
            ASSERT_TRUE(reply.is_object());
            if (!reply.contains("$fail")) {
                EXPECT_TRUE(reply["code"].is_number_integer());
                EXPECT_FALSE(reply["data"].is_null());
            }
        }
    }
    EXPECT_GE(files, 5);
}

TEST(DemoScenario, PlayerInitCarriesEverySectionTheRecordLoads)
{
    const json data = readJsonFile(kDemo + "/rplayer.init.json")["data"];
    for (const char* section : {"base", "arena", "building", "cards", "items", "chapters", "missions", "lineups",
                                "awards", "achievement", "trunk_achievement", "act", "chapters_task", "module"}) {
        SCOPED_TRACE(section);
        EXPECT_TRUE(data.contains(section));
    }
    // The line-up names cards the player holds, so the fighting power comes out non-zero.
    for (const json& id : data["base"]["base_lineup_info"]) {
        EXPECT_TRUE(data["cards"].contains(id.dump())) << id;
    }
    EXPECT_TRUE(data["building"].contains("castle"));
}

TEST(DemoScenario, WalksTheLoginRoadOnOneMachine)
{
    FileSandbox sandbox;
    StandinServer server;
    ASSERT_TRUE(server.start(kDemo, sandbox.root() + "calls.log")) << server.error();
    httplib::Client client("127.0.0.1", server.port());
    auto ask = [&client](const std::string& name, bool loggedIn) {
        auto result = client.Post("/game", requestBody(name, json::array(), loggedIn), "application/octet-stream");
        return result ? decodeReply(result->body) : json();
    };

    auto router = client.Get(StandinServer::routerPath() + "?name=rgldiewtw%5Fypb%5Flf&version=1%2E0%2E0");
    ASSERT_TRUE(router);
    EXPECT_EQ(decodeReply(router->body)["data"]["url"], server.gameUrl());

    EXPECT_EQ(ask("system.load", false)["data"]["version"], harbour::deployment::kAppVersion);
    const json account = ask("account.load", false)["data"];
    EXPECT_EQ(account["all_server_list"]["1"]["gateway"], server.gameUrl());
    EXPECT_EQ(ask("account.login", false)["data"]["error"], 0);

    const json update = ask("game.load", true)["data"];
    const std::string prefix = server.baseUrl();
    ASSERT_EQ(update["cdn_url"].get<std::string>().compare(0, prefix.size(), prefix), 0);
    auto checksums =
        client.Get(update["cdn_url"].get<std::string>().substr(prefix.size()) + update["checksum"].get<std::string>());
    ASSERT_TRUE(checksums);
    EXPECT_EQ(checksums->status, 200);
    EXPECT_TRUE(json::parse(checksums->body).is_object());

    for (const char* name : {"rplayer.init", "operator.board", "game.hello", "rmsg.get_list"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ask(name, true)["code"], 0);
    }
    EXPECT_EQ(server.waitForLogLines(9).size(), 9u);  // the file fetch is not a call
}

}  // namespace
