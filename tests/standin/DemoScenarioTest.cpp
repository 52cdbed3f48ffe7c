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

// Whether an entry pays an amount written into the scenario: a rule with a "gain" of its own.
bool paysAFixedGain(const json& entry)
{
    const json rules = entry.is_object() ? entry.value("$rule", json()) : json();
    for (const json& rule : rules.is_array() ? rules : json::array({rules})) {
        if (rule.is_object() && rule.contains("gain")) {
            return true;
        }
    }
    return false;
}

// An award the client shows from a table is paid from that table; an amount written into a reply
// is left only where no table gives it, and the scenario's README names that reply.
TEST(DemoScenario, EveryReplyPayingAFixedAmountIsNamedInTheReadme)
{
    std::ifstream file(kDemo + "/README.md");
    std::ostringstream readme;
    readme << file.rdbuf();
    ASSERT_FALSE(readme.str().empty()) << "the demo scenario has no README";
    int fixed = 0;
    for (const auto& item : std::filesystem::directory_iterator(kDemo)) {
        const std::string name = item.path().filename().string();
        if (item.path().extension() != ".json") {
            continue;
        }
        const json replies = readJsonFile(item.path());
        for (const json& entry : replies.is_array() ? replies : json::array({replies})) {
            if (paysAFixedGain(entry)) {
                ++fixed;
                EXPECT_NE(std::string::npos, readme.str().find("`" + name + "`"))
                    << name << " pays a fixed gain that its README does not name";
                break;
            }
        }
    }
    EXPECT_GT(fixed, 0) << "the check reads no rule's gain: has the scenario's form changed?";
}

TEST(DemoScenario, PlayerInitHoldsANewPlayerThenAReturningOneWithEverySection)
{
    const json players = readJsonFile(kDemo + "/rplayer.init.json");
    ASSERT_TRUE(players.is_array());
    ASSERT_EQ(2u, players.size());
    for (const json& player : players) {
        const json& data = player["data"];
        SCOPED_TRACE(data["base"]["role_id"].dump());
        for (const char* section : {"base", "arena", "building", "cards", "items", "chapters", "missions", "lineups",
                                    "awards", "achievement", "trunk_achievement", "act", "chapters_task", "module"}) {
            SCOPED_TRACE(section);
            EXPECT_TRUE(data.contains(section));
        }
        // The line-up names cards the player holds, or 0 for an empty box.
        for (const json& id : data["base"]["base_lineup_info"]) {
            EXPECT_TRUE(id == 0 || data["cards"].contains(id.dump())) << id;
        }
        EXPECT_TRUE(data["building"].contains("castle"));
    }

    // The first Start of a run creates a role: no role yet, in the guide, nothing to fight with.
    const json& fresh = players[0]["data"]["base"];
    EXPECT_EQ(0, fresh["tutorial_progress"]);
    EXPECT_EQ(0, fresh["is_guide"]);
    EXPECT_EQ(1, fresh["level"]);
    EXPECT_EQ("", fresh["name"]);
    EXPECT_TRUE(players[0]["data"]["cards"].empty());
    // Every later one enters the city: past the opening and past the guide.
    const json& returning = players[1]["data"]["base"];
    EXPECT_EQ(1, returning["tutorial_progress"]);
    EXPECT_NE(0, returning["is_guide"]);
    EXPECT_TRUE(players[1]["data"]["cards"].contains(returning["main_card_id"].dump()));
}

TEST(DemoScenario, WalksTheLoginRoadOnOneMachine)
{
    FileSandbox sandbox;
    StandinServer server;
    ASSERT_TRUE(server.start(kDemo, sandbox.root() + "calls.log")) << server.error();
    httplib::Client client = boundedClient(server.port());
    auto ask = [&server](const std::string& name, bool loggedIn, const json& params = json::array()) {
        return askGame(server.port(), name, params, loggedIn);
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

    // The first player load meets the new player, every later one the returning player.
    EXPECT_EQ(ask("rplayer.init", true)["data"]["base"]["tutorial_progress"], 0);
    for (const char* name : {"rguide.init", "operator.board", "game.hello", "rmsg.get_list"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ask(name, true)["code"], 0);
    }
    EXPECT_EQ(ask("rplayer.init_role", true, {"card_1001", "Ann"})["code"], 0);
    for (int start = 2; start <= 3; ++start) {
        EXPECT_EQ(ask("rplayer.init", true)["data"]["base"]["tutorial_progress"], 1) << start;
    }
    EXPECT_EQ(server.waitForLogLines(13).size(), 13u);  // the file fetch is not a call
}

// The demo as the client meets it, one call after another.
class DemoScenarioRun : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_server.start(kDemo, m_sandbox.root() + "calls.log")) << m_server.error(); }

    json ask(const std::string& name, const json& params = json::array())
    {
        return askGame(m_server.port(), name, params);
    }

    FileSandbox m_sandbox;
    StandinServer m_server;
};

TEST_F(DemoScenarioRun, TheNewPlayersHeroIsTheOneHePickedAndHisFirstWinCountsOnlyForHim)
{
    ASSERT_EQ(ask("rplayer.init")["data"]["base"]["level"], 1);
    const json role = ask("rplayer.init_role", {"card_2001", "Corwin"});
    EXPECT_EQ(role["data"]["error"], 0);
    EXPECT_EQ(role["notice"]["cards"]["1"]["key"], "card_2001");
    // Nothing recharged: no first-recharge gift.
    EXPECT_EQ(ask("ract.first_recharge_reward")["data"]["error"], 1);

    const json won = ask("rmission.attack", {"1001"});
    const json& battle = won["data"]["battle_data"]["base"];
    EXPECT_EQ(battle["result"]["result"], 1);
    EXPECT_EQ(battle["result"]["rank"], 3);
    ASSERT_EQ(battle["result"]["cards"].size(), 1u);
    EXPECT_EQ(battle["result"]["cards"][0]["card_key"], "card_2001");
    EXPECT_EQ(battle["result"]["cards"][0]["id"], 1);
    for (const auto& warrior : battle["player"]["warrior_infos"]) {
        EXPECT_EQ(warrior["key"], "card_2001");
        EXPECT_EQ(warrior["max_hp"], role["notice"]["cards"]["1"]["max_hp"]);
    }
    const json& missions = won["notice"]["missions"];
    EXPECT_EQ(missions["1001"]["status"], 1);
    EXPECT_EQ(missions["1001"]["star"], 3);
    EXPECT_EQ(missions["1002"]["status"], 0) << "the next mission opens";
    EXPECT_GT(won["notice"]["base"]["copper"], 10000);

    // His second mission pays a card, and it is his.
    const json second = ask("rmission.attack", {"1002"});
    EXPECT_EQ(second["data"]["battle_data"]["base"]["player"]["warrior_infos"]["2"]["key"], "card_2001");
    ASSERT_TRUE(second["notice"]["cards"].contains("2")) << second["notice"].dump();
    EXPECT_EQ(second["notice"]["cards"]["2"]["key"], "card_2002");

    // The returning player: his own line-up of three fights, and the gift his recharge earned.
    ASSERT_EQ(ask("rplayer.init")["data"]["base"]["level"], 12);
    EXPECT_EQ(ask("ract.first_recharge_reward")["data"]["error"], 0);
    EXPECT_EQ(ask("rmission.attack", {"1001"})["data"]["battle_data"]["base"]["result"]["cards"].size(), 3u);
}

TEST_F(DemoScenarioRun, ASeaMonstersFightStartsFromTheHitPointsOfItsPage)
{
    // The returning player's line-up fights (the first load is the new player's).
    ask("rplayer.init");
    ask("rplayer.init");
    for (const char* owner : {"20008", "20417", "10001"}) {
        SCOPED_TRACE(owner);
        const json page = ask("monster.get_monster", {owner})["data"]["monster_base_info"];
        const json fight = ask("monster.attack", {owner, 0})["data"]["battle_data"]["base"];
        ASSERT_EQ(fight["opp"]["warrior_infos"].size(), 1u);
        const json& monster = fight["opp"]["warrior_infos"].begin().value();
        EXPECT_EQ(monster["hp"], page["hp"]);
        EXPECT_EQ(monster["max_hp"], page["max_hp"]);
        // The monster outlives the fight, which does not count as won.
        int damage = 0;
        for (const auto& step : fight["run"]) {
            if (step["u"][1] == json::array({"b_1"})) {
                damage -= step["c"][6][0].get<int>();
            }
        }
        EXPECT_LT(damage, page["hp"].get<int>());
        EXPECT_NE(fight["result"]["result"], 1);
    }
}

// The returning player's Castle Builder II, claimed, is told whole: reached, claimed and its count,
// so the list shows it claimed and not back at nothing; the grade it opens counts from his level.
TEST_F(DemoScenarioRun, AClaimedAchievementGradeIsToldWhole)
{
    ask("rplayer.init");
    ASSERT_EQ(ask("rplayer.init")["data"]["achievement"]["0001"]["2"],
              json({{"status", 1}, {"is_gain", 0}, {"num", 12}}));
    const json claim = ask("rplayer.get_ach_award", {"0001", 2});
    ASSERT_EQ(claim["data"]["error"], 0);
    EXPECT_EQ(claim["notice"]["achievement"]["0001"]["2"], json({{"status", 1}, {"is_gain", 1}, {"num", 12}}));
    EXPECT_EQ(claim["notice"]["achievement"]["0001"]["3"], json({{"status", 0}, {"is_gain", 0}, {"num", 12}}));
}

// The friends' sea monsters follow the returning player's fight: the one he fought shows on the
// list the hit points and on its page the attacks his fight left it, the others as they were.
TEST_F(DemoScenarioRun, TheFriendsSeaMonstersFollowHisFight)
{
    ask("rplayer.init");
    ask("rplayer.init");
    const json before = ask("rfriend.get_monster_list")["data"]["monster_list"];
    ASSERT_EQ(ask("monster.get_monster", {"20008"})["data"]["monster_role_info"]["fight_times"], 5);
    ASSERT_EQ(ask("monster.attack", {"20008", 0})["data"]["error"], 0);
    const json page = ask("monster.get_monster", {"20008"})["data"];
    EXPECT_EQ(page["monster_role_info"]["fight_times"], 4);
    EXPECT_LT(page["monster_base_info"]["hp"], 30000);
    const json after = ask("rfriend.get_monster_list")["data"]["monster_list"];
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(after[i]["uid"].dump());
        if (after[i]["uid"] == "20008") {
            EXPECT_EQ(after[i]["monster_hp"], page["monster_base_info"]["hp"]);
            EXPECT_EQ(after[i]["monster_alive"], 1);
        } else {
            EXPECT_EQ(after[i], before[i]);
        }
    }
}

}  // namespace
