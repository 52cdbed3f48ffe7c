// The scenario's rules against the player's record: each case loads a player, answers one call
// by a rule over the shipped design tables, and checks the reply and the change it makes to the
// record (its notice, which the stand-in keeps too: a second call counts from the first).
#include <gtest/gtest.h>
#include <httplib.h>

#include <set>
#include <string>

#include "tests/standin/StandinTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/StandinServer.h"

using namespace standin_test;
using tide::test::FileSandbox;
using tide::test::StandinServer;

namespace {

// A level-12 captain with a market, the first two chapters and three heroes in line: card 1
// (card_1001, level 12) leads, card 4 (card_1005, level 2) waits as an evolution material.
const char* const kPlayer = R"({
  "base": {"level": 12, "exp": 3400, "copper": 50000, "gold": 180, "rum": 640, "cash": 1500, "honor": 1280,
           "mana": 90, "compass": 8, "max_compass": 10, "card_max_level": 24, "main_card_id": 1,
           "base_lineup_key": "f1", "base_lineup_info": [1, 2, 3, 0, 0]},
  "building": {"castle": {"lv_cd": 0}, "market": {"lv": 2, "lv_cd": 0, "rum_cd": 0, "rum_bonus": 80}},
  "cards": {
    "1": {"id": 1, "key": "card_1001", "type": 1, "level": 12, "exp": 0, "status": 2, "lock": 0, "tp": "10101",
          "might": 56, "leadership": 47, "wisdom": 37, "attack": 120, "defence": 84, "speed": 30,
          "hp": 1395, "max_hp": 1395, "score": 1200},
    "2": {"id": 2, "key": "card_1002", "type": 1, "level": 10, "exp": 150, "status": 2, "lock": 0, "tp": "20101",
          "attack": 92, "defence": 98, "speed": 26, "hp": 1180, "max_hp": 1180, "score": 860},
    "3": {"id": 3, "key": "card_1003", "type": 1, "level": 9, "exp": 40, "status": 2, "lock": 0, "tp": "10102",
          "attack": 110, "defence": 76, "speed": 28, "hp": 1466, "max_hp": 1466, "score": 790},
    "4": {"id": 4, "key": "card_1005", "type": 1, "level": 2, "exp": 0, "status": 0, "lock": 0, "tp": "10101",
          "attack": 60, "defence": 45, "speed": 20, "hp": 759, "max_hp": 759, "score": 150, "sale_mana": 12}},
  "items": {"502": {"id": 502, "key": "material_iron", "num": 12, "rcard_id": 0, "sale_copper": 20}},
  "chapters": {"chapter_1": {"key": "chapter_1", "status": 1}, "chapter_2": {"key": "chapter_2", "status": 0}},
  "missions": {"1001": {"key": "1001", "chapter_key": "chapter_1", "status": 1, "star": 3, "attack_times": 0,
                        "max_attack_times": 3}},
  "lineups": {"f1": {"unlock_count": 3}, "f2": {"unlock_count": 2}}
})";

// Whether the value holds every leaf of the pattern at its place (a null leaf: a null there).
bool holds(const json& value, const json& pattern)
{
    const json leaves = value.flatten();
    const json wanted = pattern.flatten();
    for (const auto& leaf : wanted.items()) {
        const auto found = leaves.find(leaf.key());
        if (found == leaves.end() || *found != leaf.value()) {
            return false;
        }
    }
    return true;
}

// A stand-in whose scenario loads the player (the base one with changes laid over it) and
// answers the calls with the given entries, by request name.
class RulesRun {
public:
    RulesRun(const json& changes, const json& entries)
    {
        json player = json::parse(kPlayer);
        player.merge_patch(changes);
        m_sandbox.write("scenario/rplayer.init.json", json{{"code", 0}, {"data", player}}.dump());
        for (const auto& entry : entries.items()) {
            m_sandbox.write("scenario/" + entry.key() + ".json", entry.value().dump());
        }
        m_started = m_server.start(m_sandbox.root() + "scenario", m_sandbox.root() + "calls.log");
    }

    bool started() const { return m_started; }
    const std::string& error() const { return m_server.error(); }

    json ask(const std::string& name, const json& params = json::array())
    {
        httplib::Client client("127.0.0.1", m_server.port());
        auto result = client.Post("/game", requestBody(name, params), "application/octet-stream");
        return result ? decodeReply(result->body) : json();
    }

private:
    FileSandbox m_sandbox;
    StandinServer m_server;
    bool m_started = false;
};

struct RuleCase {
    const char* name;
    const char* changes;  // laid over the base player
    const char* rule;     // the entry's "$rule"
    const char* request;
    const char* params;
    const char* reply;  // what the reply holds: its "data", and its "notice" as the record's change
};

const RuleCase kCases[] = {
    {"rum costs the market row's copper and brings the market's rum", "{}", R"({"name": "price", "for": "rum"})",
     "rmarket.buy_rum", "[]", R"({"data": {"error": 0}, "notice": {"base": {"copper": 48500, "rum": 720}}})"},
    {"rum beyond the player's copper is refused and changes nothing", R"({"base": {"copper": 1400}})",
     R"({"name": "price", "for": "rum"})", "rmarket.buy_rum", "[]", R"({"data": {"error": 4}})"},
    {"the castle's level row is paid from what the player holds; the player rises a level",
     R"({"base": {"copper": 49000}})", R"({"name": "price", "for": "upgrade"})", "rbuild.up_level", R"(["castle"])",
     R"({"data": {"error": 0}, "notice": {"base": {"copper": 25000, "rum": 390, "gold": 150, "level": 13,
         "card_max_level": 26, "max_compass": 15}, "building": {"castle": {"lv_cd": 600}}}})"},
    {"the castle waits for the chapter its row names", R"({"chapters": {"chapter_2": null}})",
     R"({"name": "price", "for": "upgrade"})", "rbuild.up_level", R"(["castle"])", R"({"data": {"error": 1}})"},
    {"a building rises a level for its row's copper; the market's rum follows its level", "{}",
     R"({"name": "price", "for": "upgrade"})", "rbuild.up_level", R"(["market"])",
     R"({"data": {"error": 0}, "notice": {"base": {"copper": 47000}, "building": {"market": {"lv": 3,
         "rum_bonus": 110, "lasttime_rum_bonus": 80}}}})"},
    {"a speed-up costs a cash point a castle-config minute of the cool-down left",
     R"({"building": {"castle": {"lv_cd": 659}}})", R"({"name": "price", "for": "speed_up"})", "rbuild.accelerate",
     R"(["castle"])", R"({"notice": {"base": {"cash": 1490}, "building": {"castle": {"lv_cd": 0}}}})"},
    {"an evolution costs the card row's copper less the material's levels and spends the material", "{}",
     R"({"name": "price", "for": "evolve"})", "rcard.evolve", R"([1, 4, "0"])",
     R"({"data": {"error": 0}, "notice": {"base": {"copper": 47000}, "cards": {"1": {"key": "card_2001",
         "max_hp": 2170}, "4": null}}})"},
    {"a perfect evolution costs the row's cash", "{}", R"({"name": "price", "for": "evolve"})", "rcard.evolve",
     R"([1, 4, "1"])", R"({"notice": {"base": {"cash": 1450}, "cards": {"4": null}}})"},
    {"a card that is not the row's material does not evolve", "{}", R"({"name": "price", "for": "evolve"})",
     "rcard.evolve", R"([1, 2, "0"])", R"({"data": {"error": 1}})"},
    {"a stack of items sells for its price each", "{}", R"({"name": "price", "for": "sale"})", "ritem.sale", "[502]",
     R"({"notice": {"base": {"copper": 50240}, "items": {"502": null}}})"},
    {"a card sells for its mana", "{}", R"({"name": "price", "for": "sale"})", "rcard.deal", R"([4, "mana"])",
     R"({"notice": {"base": {"mana": 102}, "cards": {"4": null}}})"},
    {"fixed amounts are paid and given from the held values", "{}",
     R"({"name": "price", "pay": {"honor": 170, "material_iron": 5}, "gain": {"gold": 20, "windbottle": 2}})",
     "rmatch.buy", "[]",
     R"({"notice": {"base": {"honor": 1110, "gold": 200}, "items": {"502": {"num": 7}, "503": {"key": "windbottle",
         "num": 2}}}})"},
    {"a line-up is kept as set: its cards stand, the others are free", "{}", R"("lineup")", "rplayer.set_lineup",
     R"(["f2", [3, 4], "base"])",
     R"({"notice": {"base": {"base_lineup_key": "f2", "base_lineup_info": [3, 4], "fight": 940},
         "cards": {"1": {"status": 0}, "2": {"status": 0}, "4": {"status": 2}}}})"},
    {"two cards of one role do not stand together", R"({"cards": {"5": {"id": 5, "key": "card_2001", "type": 1}}})",
     R"("lineup")", "rplayer.set_lineup", R"(["f1", [1, 5], "base"])", R"({"data": {"error": 7}})"},
    {"a mission with no attack left is refused", R"({"missions": {"1001": {"attack_times": 3}}})",
     R"({"name": "fight", "fight": "mission"})", "rmission.attack", R"(["1001"])", R"({"data": {"error": 2}})"},
};

class RuleCases : public ::testing::TestWithParam<RuleCase> {};

TEST_P(RuleCases, AnswerFromTheRecordAndChangeItAsTheyAnswer)
{
    const RuleCase& c = GetParam();
    const json entry = {{"$rule", json::parse(c.rule)}, {"code", 0}, {"data", {{"error", 0}}}};
    RulesRun run(json::parse(c.changes), {{c.request, entry}});
    ASSERT_TRUE(run.started()) << run.error();
    ASSERT_EQ(0, run.ask("rplayer.init")["code"]);
    const json reply = run.ask(c.request, json::parse(c.params));
    const json expected = json::parse(c.reply);
    EXPECT_TRUE(holds(reply, expected)) << reply.dump();
    if (expected.value("data", json::object()).value("error", 0) != 0) {
        EXPECT_FALSE(reply.contains("notice")) << reply.dump();
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, RuleCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RuleCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

TEST(ScenarioRules, APurchaseCountsFromWhatTheLastOneLeft)
{
    RulesRun run(
        json::object(),
        {{"rmarket.buy_rum", {{"$rule", {{"name", "price"}, {"for", "rum"}}}, {"code", 0}, {"data", {{"error", 0}}}}}});
    ASSERT_TRUE(run.started()) << run.error();
    run.ask("rplayer.init");
    EXPECT_EQ(48500, run.ask("rmarket.buy_rum")["notice"]["base"]["copper"]);
    EXPECT_EQ(47000, run.ask("rmarket.buy_rum")["notice"]["base"]["copper"]);
    // A new load starts the record again.
    run.ask("rplayer.init");
    EXPECT_EQ(48500, run.ask("rmarket.buy_rum")["notice"]["base"]["copper"]);
}

TEST(ScenarioRules, AMissionIsFoughtByTheLineUpAndWhatItPaysIsThePlayers)
{
    RulesRun run(
        json::parse(R"({"base": {"base_lineup_info": [1, 3, 0, 0, 0]}})"),
        {{"rmission.attack",
          {{"$rule", {{"name", "fight"}, {"fight", "mission"}}}, {"code", 0}, {"data", {{"error", 0}, {"x", 0}}}}},
         {"rplayer.set_lineup", {{"$rule", "lineup"}, {"code", 0}, {"data", {{"error", 0}}}}}});
    ASSERT_TRUE(run.started()) << run.error();
    run.ask("rplayer.init");
    const json reply = run.ask("rmission.attack", {"1002"});
    const json& battle = reply["data"]["battle_data"]["base"];
    ASSERT_TRUE(battle.is_object()) << reply.dump();

    // The line-up's cards on its formation's boxes, their own figures; the main card leads.
    std::set<std::string> fielded;
    for (const auto& warrior : battle["player"]["warrior_infos"].items()) {
        fielded.insert(warrior.value()["key"].get<std::string>());
    }
    EXPECT_EQ((std::set<std::string>{"card_1001", "card_1003"}), fielded);
    EXPECT_EQ(1395, battle["player"]["warrior_infos"]["2"]["max_hp"]);
    EXPECT_EQ(2, battle["player"]["basic_info"]["leader"]);
    // The enemy is the mission's, named by it; the new player's hardy crew wins.
    EXPECT_EQ("@mission_name_1002", battle["opp"]["group_info"]["username"]);
    EXPECT_EQ("card_1001", battle["opp"]["warrior_infos"]["5"]["key"]);
    ASSERT_EQ(1, battle["result"]["result"]);
    int slain = 0;
    for (const json& step : battle["run"]) {
        slain += step["u"][1][0].get<std::string>()[0] == 'b' ? 1 : 0;
    }
    EXPECT_GT(slain, 0);

    // The result lists only the fielded cards, and what the mission pays is in the record.
    ASSERT_EQ(2u, battle["result"]["cards"].size());
    for (const json& card : battle["result"]["cards"]) {
        EXPECT_TRUE(card["id"] == 1 || card["id"] == 3) << card;
        EXPECT_EQ(40, card["add_exp"]);
    }
    const json& notice = reply["notice"];
    EXPECT_EQ(50150, notice["base"]["copper"]);
    EXPECT_EQ(7, notice["base"]["compass"]);
    EXPECT_EQ(1, notice["missions"]["1002"]["status"]);
    EXPECT_EQ("chapter_1", notice["missions"]["1002"]["chapter_key"]);
    EXPECT_EQ(0, notice["missions"]["1003"]["status"]) << "the next mission opens";
    ASSERT_TRUE(notice["cards"].contains("5")) << notice.dump();
    EXPECT_EQ("card_2002", notice["cards"]["5"]["key"]);
    // The card paid is his: it takes a place in his line-up.
    EXPECT_EQ(0, run.ask("rplayer.set_lineup", {"f1", {1, 5}, "base"})["data"]["error"]);
}

TEST(ScenarioRules, ADefeatLeavesTheEnemyStandingAndCountsOnlyTheSoldiersSeenToFall)
{
    RulesRun run(json::object(),
                 {{"monster.get_monster",
                   {{"code", 0},
                    {"data",
                     {{"error", 0},
                      {"monster_base_info",
                       {{"monster_key", "boss_kraken"}, {"level", 16}, {"hp", 30000}, {"max_hp", 120000}}}}}}},
                  {"monster.attack",
                   {{"$rule", {{"name", "fight"}, {"fight", "monster"}}}, {"code", 0}, {"data", {{"error", 0}}}}}});
    ASSERT_TRUE(run.started()) << run.error();
    run.ask("rplayer.init");
    run.ask("monster.get_monster", {"20008"});
    const json reply = run.ask("monster.attack", {"20008", 0});
    const json& battle = reply["data"]["battle_data"]["base"];
    EXPECT_EQ("boss_kraken", reply["data"]["monster_key"]);
    EXPECT_EQ(0, battle["result"]["result"]);
    const json& monster = battle["opp"]["warrior_infos"]["5"];
    EXPECT_EQ(30000, monster["hp"]);
    long long damage = 0;
    for (const json& step : battle["run"]) {
        damage -= step["u"][1][0] == "b_1" ? step["c"][6][0].get<long long>() : 0;
    }
    EXPECT_GT(damage, 0);
    EXPECT_LT(damage, 30000);
    // A monster alone with its one figure alive: none slain; the line-up's troops all fell.
    EXPECT_EQ(0, battle["result"]["kill"]);
    EXPECT_EQ(9, battle["result"]["lost"]);
}

}  // namespace
