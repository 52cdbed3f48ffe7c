// The stand-in keeps its players for the whole run: a player who logs in again meets his record
// as he left it, and nothing he claimed is paid twice; each player's load is his own.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/standin/StandinTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/StandinServer.h"

using namespace standin_test;
using tide::test::FileSandbox;
using tide::test::StandinServer;

namespace {

// The stand-in's time: its clock stands there until a test moves it.
constexpr long long kKeptStart = 1800000000;

// A stand-in playing a scenario folder of the sandbox, its clock the test's.
class KeptRun {
public:
    KeptRun() { std::filesystem::create_directories(m_sandbox.root() + "scenario"); }

    // The demo becomes the scenario.
    void copyDemo() const
    {
        std::filesystem::copy(
            HARBOUR_STANDIN_DEMO, m_sandbox.root() + "scenario",
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }
    void write(const std::string& request, const json& replies) const
    {
        m_sandbox.write("scenario/" + request + ".json", replies.dump());
    }
    void setClock(long long seconds) const { m_sandbox.write("scenario/clock.json", std::to_string(seconds)); }
    bool start()
    {
        setClock(kKeptStart);
        return m_server.start(m_sandbox.root() + "scenario", m_sandbox.root() + "calls.log");
    }
    const std::string& error() const { return m_server.error(); }

    json ask(const std::string& name, const json& params = json::array())
    {
        return askGame(m_server.port(), name, params);
    }

private:
    FileSandbox m_sandbox;
    StandinServer m_server;
};

// Whether a reply holds a member the client must never see: a stamp or the server's own section.
bool holdsServerMembers(const json& value)
{
    if (!value.is_object()) {
        return false;
    }
    for (const auto& member : value.items()) {
        const std::string& key = member.key();
        if ((!key.empty() && key[0] == '$') || key.find("$at") != std::string::npos ||
            holdsServerMembers(member.value())) {
            return true;
        }
    }
    return false;
}

struct KeptClaim {
    const char* request;
    const char* params;
    // What shows the claim taken after the next login: a request asked then (empty: the load
    // itself) and a place in its reply with the value there (null: gone).
    const char* look;
    const char* lookParams;
    const char* pointer;
    const char* taken;
};

// The claims the demo's returning player can make, each seen taken after a login.
const KeptClaim kKeptClaims[] = {
    {"rplayer.get_ach_award", R"(["0001", 2])", "", "[]", "/data/achievement/0001/2/is_gain", "1"},
    {"monster.gain_award", "[]", "monster.get_monster", R"(["10001", "base"])", "/data/monster_base_info/is_award",
     "1"},
    {"rplayer.get_chapter_task_award", R"(["task_1_2"])", "", "[]", "/data/chapters_task/chapter_1/tasks/1/status",
     "2"},
    {"rdailytask.award", R"(["2"])", "", "[]", "/data/module/daily_task/2/status", "2"},
    {"ract.grade_reward", "[10]", "", "[]", "/data/act/grade_reward/10", "null"},
    {"ract.login_reward", "[3]", "", "[]", "/data/act/login_bag/3/status", "2"},
    {"rplayer.get_award", "[301]", "", "[]", "/data/awards/301", "null"},
};

TEST(PlayersKept, AReturningPlayerFindsWhatHeClaimedTakenAndIsNotPaidAgain)
{
    KeptRun run;
    run.copyDemo();
    ASSERT_TRUE(run.start()) << run.error();
    ASSERT_EQ(1, run.ask("rplayer.init")["data"]["base"]["level"]);  // the new player
    ASSERT_EQ("10001", run.ask("rplayer.init")["data"]["base"]["role_id"]);
    // His own sea monster, killed, as the chapter shows it.
    ASSERT_EQ(0, run.ask("monster.get_monster", {"10001", "base"})["data"]["error"]);

    long long seconds = kKeptStart;
    // His compass fills in the seconds last told, counted from then.
    long long compassLeft = 3600;
    long long compassToldAt = kKeptStart;
    for (const KeptClaim& c : kKeptClaims) {
        SCOPED_TRACE(std::string(c.request) + " " + c.params);
        const json claimed = run.ask(c.request, json::parse(c.params));
        ASSERT_EQ(0, claimed["data"].value("error", -1)) << claimed.dump();

        // Time passes before he logs in again; his cool-downs count it.
        seconds += 600;
        run.setClock(seconds);
        const json load = run.ask("rplayer.init");
        ASSERT_EQ(0, load["code"]);
        EXPECT_EQ("10001", load["data"]["base"]["role_id"]);
        EXPECT_FALSE(load.contains("notice")) << "his first load's notice is in his record already";
        EXPECT_FALSE(holdsServerMembers(load)) << load.dump();
        // Every value the claim told him stands; a cool-down has run since.
        const json told = claimed["notice"].value("base", json::object());
        if (told.contains("finish_compass_cd")) {
            compassLeft = told["finish_compass_cd"];
            compassToldAt = seconds - 600;
        }
        EXPECT_EQ(std::max(0LL, compassLeft - (seconds - compassToldAt)), load["data"]["base"]["finish_compass_cd"]);
        for (const auto& value : told.items()) {
            if (value.key().find("_cd") == std::string::npos) {
                EXPECT_EQ(value.value(), load["data"]["base"][value.key()]) << value.key();
            }
        }

        const json seen = std::string(c.look).empty() ? load : run.ask(c.look, json::parse(c.lookParams));
        const json::json_pointer place(c.pointer);
        EXPECT_EQ(json::parse(c.taken), seen.contains(place) ? seen[place] : json()) << seen.dump();

        const json again = run.ask(c.request, json::parse(c.params));
        EXPECT_NE(0, again["data"].value("error", 0)) << again.dump();
        EXPECT_FALSE(again.contains("notice")) << again.dump();
    }
}

// A player of a role id, with a gold award in his box and his own sea monster killed.
json keptPlayerLoad(const std::string& roleId)
{
    return {{"code", 0},
            {"data",
             {{"base", {{"role_id", roleId}, {"level", 12}, {"gold", 10}, {"finish_compass_cd", 3600}}},
              {"items", json::object()},
              {"awards", {{"301", {{"type", "gold"}, {"key", ""}, {"num", 20}}}}}}}};
}

TEST(PlayersKept, EachPlayersLoadAndWhatHeWasShownAreHisOwn)
{
    KeptRun run;
    run.write("rplayer.init", json::array({keptPlayerLoad("7001"), keptPlayerLoad("7002"), keptPlayerLoad("7001")}));
    run.write("rplayer.get_award", {{"$rule", {{"name", "price"}, {"for", "award_box"}}}, {"code", 0}});
    run.write(
        "monster.get_monster",
        {{"$rule", "sea_monster"},
         {"code", 0},
         {"data",
          {{"error", 0},
           {"monster_base_info", {{"monster_key", "boss_kraken"}, {"alive", 0}, {"is_kill", 1}, {"is_award", 0}}}}}});
    run.write("monster.gain_award", {{"$rule", {{"name", "price"}, {"for", "sea_monster"}}}, {"code", 0}});
    ASSERT_TRUE(run.start()) << run.error();

    // The first claims his box and looks at his monster's page.
    ASSERT_EQ("7001", run.ask("rplayer.init")["data"]["base"]["role_id"]);
    EXPECT_EQ(30, run.ask("rplayer.get_award", {301})["notice"]["base"]["gold"]);
    ASSERT_EQ(0, run.ask("monster.get_monster", {"7001", "base"})["data"]["error"]);
    run.setClock(kKeptStart + 100);

    // The second starts from his own stored record, and was shown no page of his own.
    const json second = run.ask("rplayer.init")["data"];
    EXPECT_EQ("7002", second["base"]["role_id"]);
    EXPECT_EQ(10, second["base"]["gold"]);
    EXPECT_EQ(3600, second["base"]["finish_compass_cd"]) << "his cool-downs start at his first load";
    EXPECT_TRUE(second["awards"].contains("301"));
    EXPECT_NE(0, run.ask("monster.gain_award")["data"].value("error", 0));
    EXPECT_EQ(30, run.ask("rplayer.get_award", {301})["notice"]["base"]["gold"]);
    run.setClock(kKeptStart + 200);

    // The first again: as he left it, his page still his.
    const json first = run.ask("rplayer.init")["data"];
    EXPECT_EQ("7001", first["base"]["role_id"]);
    EXPECT_EQ(30, first["base"]["gold"]);
    EXPECT_EQ(3400, first["base"]["finish_compass_cd"]);
    EXPECT_FALSE(first["awards"].contains("301"));
    EXPECT_NE(0, run.ask("rplayer.get_award", {301})["data"].value("error", 0));
    EXPECT_EQ(0, run.ask("monster.gain_award")["data"].value("error", -1));
}

// A scenario that rewrites a player's stored entry begins him again from it.
TEST(PlayersKept, APlayerWhoseEntryIsRewrittenBeginsFromTheNewOne)
{
    KeptRun run;
    run.write("rplayer.init", keptPlayerLoad("7001"));
    run.write("rplayer.get_award", {{"$rule", {{"name", "price"}, {"for", "award_box"}}}, {"code", 0}});
    ASSERT_TRUE(run.start()) << run.error();
    run.ask("rplayer.init");
    ASSERT_EQ(30, run.ask("rplayer.get_award", {301})["notice"]["base"]["gold"]);
    ASSERT_EQ(30, run.ask("rplayer.init")["data"]["base"]["gold"]);

    json rewritten = keptPlayerLoad("7001");
    rewritten["data"]["base"]["gold"] = 50;
    run.write("rplayer.init", rewritten);
    const json load = run.ask("rplayer.init")["data"];
    EXPECT_EQ(50, load["base"]["gold"]);
    EXPECT_TRUE(load["awards"].contains("301"));
}

}  // namespace
