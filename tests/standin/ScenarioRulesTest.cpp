// The scenario's rules against the player's record: each case loads a player, answers one call
// by a rule over the shipped design tables, and checks the reply and the change it makes to the
// record (its notice, which the stand-in keeps too: a second call counts from the first).
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "data/AchievementTables.h"
#include "data/ArenaTables.h"
#include "data/ChapterTables.h"
#include "data/FriendTables.h"
#include "data/OperationsTables.h"
#include "data/StarPowerTables.h"
#include "data/SummonTables.h"
#include "engine/core/TDFileUtils.h"
#include "engine/core/linux/TDPlatformPaths.h"
#include "json/JsonValue.h"
#include "tests/standin/StandinTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/FixtureData.h"
#include "tests/support/PooledTest.h"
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
    // The server's time from now on, seconds since the epoch.
    void setClock(long long seconds) const { m_sandbox.write("scenario/clock.json", std::to_string(seconds)); }

    json ask(const std::string& name, const json& params = json::array())
    {
        return askGame(m_server.port(), name, params);
    }

private:
    FileSandbox m_sandbox;
    StandinServer m_server;
    bool m_started = false;
};

const char* const kCollectedDock = R"({"building": {"dock": {"raid_cd": -1, "meet_player": 1,
    "raid_battle_result": 1, "raid_can_gain": 0, "raid_target_key": "1", "raid_targets": {"1": {"key": "1",
    "status": 2}, "2": {"key": "2", "status": 0}, "3": {"key": "3", "status": 0}}}}})";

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
    {"the castle's level row's copper is paid from what the player holds; the player rises a level",
     R"({"base": {"copper": 49000}})", R"({"name": "price", "for": "upgrade"})", "rbuild.up_level", R"(["castle"])",
     R"({"data": {"error": 0}, "notice": {"base": {"copper": 25000, "level": 13,
         "card_max_level": 26, "max_compass": 15}, "building": {"castle": {"lv_cd": 600}}}})"},
    {"the castle asks only the copper its screen checks", R"({"base": {"copper": 24000, "rum": 0, "gold": 0}})",
     R"({"name": "price", "for": "upgrade"})", "rbuild.up_level", R"(["castle"])",
     R"({"data": {"error": 0}, "notice": {"base": {"copper": 0, "level": 13}}})"},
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
     R"({"notice": {"base": {"base_lineup_key": "f2", "base_lineup_info": [3, 4]},
         "cards": {"1": {"status": 0}, "2": {"status": 0}, "4": {"status": 2}}}})"},
    {"two cards of one role do not stand together", R"({"cards": {"5": {"id": 5, "key": "card_2001", "type": 1}}})",
     R"("lineup")", "rplayer.set_lineup", R"(["f1", [1, 5], "base"])", R"({"data": {"error": 7}})"},
    {"a free summon spends the slot's free draw and starts its cool-down; the great summon counts its draws",
     R"({"base": {"free_slot_info": {"slot_4": {"cd": 0, "num": 0, "free": 1, "times": 0}}}})",
     R"({"name": "price", "for": "draw"})", "rcard.draw", R"(["slot_4", 1, 1])",
     R"({"notice": {"base": {"free_slot_info": {"slot_4": {"num": 1, "free": 1, "cd": 259200, "times": 1}}}}})"},
    {"a summon's free draw taken is not free again", R"({"base": {"free_slot_info": {"slot_3": {"cd": 0, "num": 1,
         "free": 1}}}})",
     R"({"name": "price", "for": "draw"})", "rcard.draw", R"(["slot_3", 1, 1])", R"({"data": {"error": 1}})"},
    {"ten paid summons cost the row's cash ten times", "{}", R"({"name": "price", "for": "draw"})", "rcard.draw",
     R"(["slot_4", 0, 10])",
     R"({"notice": {"base": {"cash": 1220, "free_slot_info": {"slot_4": {"free": 1, "times": 10}}}}})"},
    {"a props goods costs its row's price and gives its row's award", "{}",
     R"({"name": "price", "for": "shop", "table": ["shop_1.xml", "shop_3.xml"]})", "shop.sbuy", R"(["1"])",
     R"({"data": {"error": 0}, "notice": {"base": {"gold": 160, "energy": 60}}})"},
    {"an equipment goods arrives as a new item of its own", "{}",
     R"({"name": "price", "for": "shop", "table": ["shop_1.xml", "shop_3.xml"]})", "shop.sbuy", R"(["101"])",
     R"({"notice": {"base": {"copper": 38000}, "items": {"503": {"id": 503, "key": "equip_cutlass_1", "num": 1}}}})"},
    {"a goods of the rising kind tells its next price", "{}",
     R"({"name": "price", "for": "shop", "table": ["shop_1.xml", "shop_3.xml"]})", "shop.sbuy", R"(["102"])",
     R"({"data": {"next_price": 200}, "notice": {"base": {"gold": 80}, "items": {"503": {"key": "equip_anchor_1"}}}})"},
    {"a goods no table sells is refused", "{}", R"({"name": "price", "for": "shop", "table": ["shop_1.xml"]})",
     "shop.sbuy", R"(["101"])", R"({"data": {"error": 1}})"},
    // Held 30 minutes and a half: the whole minutes count, at the room's rate.
    {"leaving an island pays its rate a whole minute held",
     R"({"$standin": {"island": {"copper": {"room": "4", "most": 14400, "hold_cd": 12570}}}})",
     R"({"name": "island", "for": "leave"})", "island.leave", R"(["4", "copper"])",
     R"({"data": {"error": 0, "add_type": "copper", "add_num": 1500}, "notice": {"base": {"copper": 51500}}})"},
    {"leaving an island of the experience offer pays experience",
     R"({"$standin": {"island": {"exp": {"room": "5", "most": 14400, "hold_cd": 12570}}}})",
     R"({"name": "island", "for": "leave"})", "island.leave", R"(["5", "exp"])",
     R"({"data": {"error": 0, "add_type": "exp", "add_num": 600}})"},
    // The dock as a collect leaves it: the first ship sunk, the last encounter won, two ships free.
    // The client takes the targets whole: the notice tells them all.
    {"a raid is on the ship at the slot chosen: her key, her sailing time, the last encounter over", kCollectedDock,
     R"({"name": "price", "for": "raid"})", "rdock.raid", "[2]",
     R"({"data": {"error": 0}, "notice": {"building": {"dock": {"raid_target_key": "2", "raid_cd": 1200,
         "raid_targets": {"1": {"key": "1", "status": 2}, "2": {"key": "2", "status": 1}, "3": {"key": "3",
         "status": 0}}, "meet_player": 0, "raid_battle_result": 0, "raid_can_gain": 0}}}})"},
    {"a sunk ship is not raided again", kCollectedDock, R"({"name": "price", "for": "raid"})", "rdock.raid", "[1]",
     R"({"data": {"error": 1}})"},
    {"a slot without a ship is not raided", kCollectedDock, R"({"name": "price", "for": "raid"})", "rdock.raid", "[4]",
     R"({"data": {"error": 1}})"},
    {"no raid while the last one's spoils wait",
     R"({"building": {"dock": {"raid_can_gain": 1, "raid_target_key": "1", "raid_targets": {"1": {"key": "1",
         "status": 1}, "2": {"key": "2", "status": 0}}}}})",
     R"({"name": "price", "for": "raid"})", "rdock.raid", "[2]", R"({"data": {"error": 1}})"},
    {"a mission with no attack left is refused", R"({"missions": {"1001": {"attack_times": 3}}})",
     R"({"name": "fight", "fight": "mission"})", "rmission.attack", R"(["1001"])", R"({"data": {"error": 2}})"},
    {"a daily task not yet finished pays nothing", R"({"module": {"daily_task": {"2": {"num": 3, "status": 0}}}})",
     R"({"name": "price", "for": "daily_task"})", "rdailytask.award", R"(["2"])", R"({"data": {"error": 1}})"},
    {"a level reward above the player's level pays nothing", R"({"act": {"grade_reward": {"15": 0}}})",
     R"({"name": "price", "for": "level_reward"})", "ract.grade_reward", "[15]", R"({"data": {"error": 1}})"},
    {"the honour shop spends what is still buyable of the goods and tells its counts whole",
     R"({"module": {"match": {"shop_info": {"honor_1": 2, "honor_2": 1}}}})",
     R"({"name": "price", "for": "shop", "table": "match_shop.xml"})", "rmatch.buy", R"(["honor_1", 1])",
     R"({"data": {"error": 0}, "notice": {"base": {"honor": 1080}, "module": {"match": {"shop_info":
         {"honor_1": 1, "honor_2": 1}}}}})"},
    {"the honour shop refuses more of a goods than is still buyable",
     R"({"module": {"match": {"shop_info": {"honor_1": 2}}}})",
     R"({"name": "price", "for": "shop", "table": "match_shop.xml"})", "rmatch.buy", R"(["honor_1", 3])",
     R"({"data": {"error": 1}})"},
    {"a chapter cleared pays its row's pass award, once", R"({"chapters": {"chapter_1": {"pass_is_award": 0}}})",
     R"({"name": "price", "for": "chapter_award"})", "rchapter.get_award", R"(["chapter_1", 1])",
     R"({"data": {"error": 0}, "notice": {"base": {"copper": 50500}, "chapters": {"chapter_1": {"pass_is_award": 1}}}})"},
    {"a chapter's perfect award waits for the chapter to be perfect", "{}",
     R"({"name": "price", "for": "chapter_award"})", "rchapter.get_award", R"(["chapter_1", 2])",
     R"({"data": {"error": 1}})"},
    {"a chapter's pass award taken is not paid again", R"({"chapters": {"chapter_1": {"pass_is_award": 1}}})",
     R"({"name": "price", "for": "chapter_award"})", "rchapter.get_award", R"(["chapter_1", 1])",
     R"({"data": {"error": 1}})"},
    {"a task box its stars have not earned pays nothing",
     R"({"chapters_task": {"chapter_1": {"tasks": [{"status": 1}, {"status": 0}]}}})",
     R"({"name": "price", "for": "chapter_task"})", "rplayer.get_chapter_task_award", R"(["task_1_2"])",
     R"({"data": {"error": 1}})"},
    {"a task box marked ready whose six stars the chapter's missions (three) do not hold pays nothing",
     R"({"chapters_task": {"chapter_1": {"tasks": [{"status": 2}, {"status": 1}]}}})",
     R"({"name": "price", "for": "chapter_task"})", "rplayer.get_chapter_task_award", R"(["task_1_2"])",
     R"({"data": {"error": 1}})"},
    {"the witch pays nothing while no window is open", R"({"act": {"witch": {"0": 0, "1": 0, "2": 0, "3": 0}}})",
     R"({"name": "price", "for": "witch"})", "ract.get_award_from_witch", "[]", R"({"data": {"error": 1}})"},
    {"the witch's window taken tells so", R"({"act": {"witch": {"1": -60, "status1": 1}}})",
     R"({"name": "price", "for": "witch"})", "ract.get_award_from_witch", "[]", R"({"data": {"error": 2}})"},
    {"a recharge level not reached pays nothing",
     R"({"act": {"recharge": {"now_level": 1, "gain_info": {"1": 0, "2": 0},
         "item_list": {"1": {"award_list": [{"type": "gold", "key": "gold", "num": 5}]},
                       "2": {"award_list": [{"type": "gold", "key": "gold", "num": 9}]}}}}})",
     R"({"name": "price", "for": "recharge"})", "roperator.recharge", "[2]", R"({"data": {"error": 1}})"},
    // An award of no kind the player can hold is not made into bag items: the call is refused,
    // and the line names the award.
    {"an award of a type no award kind knows is refused by name", "{}",
     R"({"name": "price", "gain": [{"type": "pearl", "key": "pearl_white", "num": 3}]})", "code.use_sn", "[]",
     R"({"code": 1, "data": "pearl_white"})"},
    {"a fight that would pay an award of a type no award kind knows is refused by name", "{}",
     R"({"name": "fight", "fight": "mission", "awards": [{"type": "pearl", "key": "pearl_black", "num": 1}]})",
     "rmission.attack", R"(["1001"])", R"({"code": 1, "data": "pearl_black"})"},
    // What the player does to his own things stays done in the record the rules read.
    {"a card locked stays locked", "{}", R"({"name": "price", "for": "lock"})", "rcard.lock", "[4]",
     R"({"data": {"error": 0}, "notice": {"cards": {"4": {"lock": 1}}}})"},
    {"a card unlocked", R"({"cards": {"2": {"lock": 1}}})", R"({"name": "price", "for": "unlock"})", "rcard.unlock",
     "[2]", R"({"data": {"error": 0}, "notice": {"cards": {"2": {"lock": 0}}}})"},
    {"a card the player lacks cannot be locked", "{}", R"({"name": "price", "for": "lock"})", "rcard.lock", "[9]",
     R"({"data": {"error": 1}})"},
    {"the main card is one of his", "{}", R"({"name": "price", "for": "main_card"})", "rplayer.set_main_card", "[3]",
     R"({"data": {"error": 0}, "notice": {"base": {"main_card_id": 3}}})"},
    {"a card he lacks cannot lead", "{}", R"({"name": "price", "for": "main_card"})", "rplayer.set_main_card", "[9]",
     R"({"data": {"error": 1}})"},
    {"free enlisting brings the tavern row's soldiers up to the ceiling and cools down by its row",
     R"({"base": {"hp": 10, "max_hp": 50}, "building": {"tavern": {"lv": 1, "free_enlist_cd": 0}}})",
     R"({"name": "price", "for": "free_enlist"})", "rtavern.free_enlist", "[]",
     R"({"data": {"error": 0}, "notice": {"base": {"hp": 50}, "building": {"tavern": {"free_enlist_cd": 3600}}}})"},
    {"free enlisting while it cools down is refused",
     R"({"base": {"hp": 10, "max_hp": 50}, "building": {"tavern": {"lv": 1, "free_enlist_cd": 600}}})",
     R"({"name": "price", "for": "free_enlist"})", "rtavern.free_enlist", "[]", R"({"data": {"error": 1}})"},
    {"a dock search spends one of its searches", R"({"building": {"dock": {"lv": 3, "retrieve_times": 1}}})",
     R"({"name": "price", "for": "targets"})", "rdock.get_targets", "[]",
     R"({"data": {"error": 0}, "notice": {"building": {"dock": {"retrieve_times": 0}}}})"},
    {"a rite runs the hours of the option chosen", R"({"module": {"get_mana": {"status": 1, "cd": 0, "index": -1}}})",
     R"({"name": "price", "for": "rite"})", "rtower.start_rite", "[2]",
     R"({"data": {"error": 0}, "notice": {"module": {"get_mana": {"status": 0, "cd": 28800, "index": 2}}}})"},
    {"no rite starts while the last one's mana waits",
     R"({"module": {"get_mana": {"status": 0, "cd": 0, "index": 1}}})", R"({"name": "price", "for": "rite"})",
     "rtower.start_rite", "[0]", R"({"data": {"error": 1}})"},
    {"an ally's level award pays the ally table's row and is his once",
     R"({"base": {"union_award_info": {"20001": {"level": [1], "vip": []}}}})",
     R"({"name": "price", "for": "union_award"})", "rfriend.gain_union_award", R"(["level", "20001", 2])",
     R"({"data": {"error": 0}, "notice": {"base": {"union_award_info": {"20001": {"level": [1, 2], "vip": []}}},
         "items": {"503": {"key": "scroll_exp_1", "num": 1}}}})"},
    {"an ally's award taken is refused", R"({"base": {"union_award_info": {"20001": {"level": [1], "vip": []}}}})",
     R"({"name": "price", "for": "union_award"})", "rfriend.gain_union_award", R"(["level", "20001", 1])",
     R"({"data": {"error": 1}})"},
    {"a dock search with none left is refused", R"({"building": {"dock": {"lv": 3, "retrieve_times": 0}}})",
     R"({"name": "price", "for": "targets"})", "rdock.get_targets", "[]", R"({"data": {"error": 1}})"},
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
    if (expected.value("data", json()).is_string()) {
        // A refused call: its reason names what it refused.
        EXPECT_EQ(expected["code"], reply["code"]) << reply.dump();
        EXPECT_NE(std::string::npos, reply.value("data", json()).dump().find(expected["data"].get<std::string>()))
            << reply.dump();
        return;
    }
    EXPECT_TRUE(holds(reply, expected)) << reply.dump();
    if (expected.value("data", json::object()).value("error", 0) != 0) {
        EXPECT_FALSE(reply.contains("notice")) << reply.dump();
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, RuleCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RuleCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

// The record keeps a claim as the client does (a daily task's status, a level reward's key
// dropped), so a claim repeated pays nothing.
TEST(ScenarioRules, ATableAwardClaimedIsNotPaidAgain)
{
    const json changes = json::parse(
        R"({"module": {"daily_task": {"2": {"num": 5, "status": 1}}}, "act": {"grade_reward": {"10": 0, "12": 0}}})");
    const json entries = {
        {"rdailytask.award", {{"$rule", {{"name", "price"}, {"for", "daily_task"}}}, {"code", 0}}},
        {"ract.grade_reward", {{"$rule", {{"name", "price"}, {"for", "level_reward"}}}, {"code", 0}}}};
    RulesRun run(changes, entries);
    ASSERT_TRUE(run.started()) << run.error();
    ASSERT_EQ(0, run.ask("rplayer.init")["code"]);
    for (const auto& [request, params] : {std::pair<const char*, json>{"rdailytask.award", {"2"}},
                                          std::pair<const char*, json>{"ract.grade_reward", {12}}}) {
        SCOPED_TRACE(request);
        const json first = run.ask(request, params);
        EXPECT_EQ(0, first["data"]["error"]) << first.dump();
        EXPECT_TRUE(first.contains("notice")) << first.dump();
        EXPECT_EQ(1, run.ask(request, params)["data"]["error"]);
    }
    EXPECT_EQ(0, run.ask("ract.grade_reward", {10})["data"]["error"]) << "another level still waits";
}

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

TEST(ScenarioRules, AShopsGoodsCostThePriceItsScreenShows)
{
    const json shop = {{"$rule", {{"name", "price"}, {"for", "shop"}, {"table", {"shop_1.xml", "shop_3.xml"}}}},
                       {"code", 0},
                       {"data", {{"error", 0}}}};
    const json sunkenKey = {{"$when", {"4"}},
                            {"$rule", {{"name", "price"}, {"for", "shop"}, {"table", "shop_1.xml"}, {"rise", 5}}},
                            {"code", 0},
                            {"data", {{"error", 0}}}};
    const json prices = {{"$rule", {{"name", "price"}, {"for", "shop_prices"}}},
                         {"code", 0},
                         {"data", {{"error", 0}, {"new_price_list", {{"4", 45}}}}}};
    RulesRun run(json::parse(R"({"base": {"gold": 500}})"),
                 {{"shop.sbuy", {sunkenKey, shop}}, {"shop.get_new_price", prices}});
    ASSERT_TRUE(run.started()) << run.error();
    run.ask("rplayer.init");
    // The price the list shows, then the next one the reply told.
    EXPECT_EQ(json({{"4", 45}}), run.ask("shop.get_new_price")["data"]["new_price_list"]);
    const json first = run.ask("shop.sbuy", {"4"});
    EXPECT_EQ(595, first["notice"]["base"]["rum"]);
    EXPECT_EQ(50, first["data"]["next_price"]);
    EXPECT_EQ(545, run.ask("shop.sbuy", {"4"})["notice"]["base"]["rum"]);
    // The anchor costs its row's gold more at every purchase, as its tab shows.
    EXPECT_EQ(400, run.ask("shop.sbuy", {"102"})["notice"]["base"]["gold"]);
    EXPECT_EQ(200, run.ask("shop.sbuy", {"102"})["notice"]["base"]["gold"]);
    EXPECT_EQ(4, run.ask("shop.sbuy", {"102"})["data"]["error"]) << "300 gold is more than he holds";
    // A shop opened again lists the prices the purchases raised.
    EXPECT_EQ(json({{"4", 55}, {"102", 300}}), run.ask("shop.get_new_price")["data"]["new_price_list"]);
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

// The stand-in's time at the start of a demo run: its clock stands there until a test moves it.
constexpr long long kDemoStart = 1800000000;

// The demo as the returning player plays it: the record the test keeps from the replies, merged
// as the client merges them. The server plays a copy of the demo whose clock the test moves.
class DemoRecord {
public:
    // returning: the returning player, else the new one (before his role is made).
    explicit DemoRecord(bool returning = true)
    {
        std::error_code failed;
        std::filesystem::copy(HARBOUR_STANDIN_DEMO, m_sandbox.root() + "demo", std::filesystem::copy_options::recursive,
                              failed);
        setClock(kDemoStart);
        m_started = !failed && m_server.start(m_sandbox.root() + "demo", m_sandbox.root() + "calls.log");
        if (m_started) {
            m_record = ask("rplayer.init")["data"];  // the new player
            if (returning) {
                m_record = ask("rplayer.init")["data"];
            }
        }
    }

    bool started() const { return m_started; }
    const std::string& error() const { return m_server.error(); }
    const json& record() const { return m_record; }
    // The server's time from now on, seconds since the epoch.
    void setClock(long long seconds) const { writeClock(std::to_string(seconds)); }
    void writeClock(const std::string& text) const { m_sandbox.write("demo/clock.json", text); }

    json ask(const std::string& name, const json& params = json::array())
    {
        json reply = askGame(m_server.port(), name, params);
        merge(m_record, reply.value("notice", json::object()));
        return reply;
    }

    // What the player holds of a base value or of the items of a key; "cards": his number of cards.
    long long holding(const std::string& what) const
    {
        if (what == "cards") {
            return static_cast<long long>(m_record.value("cards", json::object()).size());
        }
        const json base = m_record.value("base", json::object());
        if (base.contains(what) && base.at(what).is_number()) {
            return base.at(what).get<long long>();
        }
        long long count = 0;
        const json items = m_record.value("items", json::object());
        for (const auto& item : items.items()) {
            count += item.value().value("key", "") == what ? item.value().value("num", 0LL) : 0;
        }
        return count;
    }

private:
    static void merge(json& target, const json& change)
    {
        for (const auto& member : change.items()) {
            if (member.value().is_null()) {
                target.erase(member.key());
            } else if (member.value().is_object() && target[member.key()].is_object()) {
                merge(target[member.key()], member.value());
            } else {
                target[member.key()] = member.value();
            }
        }
    }

    FileSandbox m_sandbox;
    StandinServer m_server;
    bool m_started = false;
    json m_record;
};

// A value's member at a JSON pointer; null when it has none, so that a reply missing what a
// case reads fails that case instead of the whole program.
json valueAt(const json& value, const std::string& pointer)
{
    const json::json_pointer at(pointer);
    return value.contains(at) ? value.at(at) : json();
}

// The record's value at a JSON pointer; null when it has none.
json recordAt(const DemoRecord& demo, const std::string& pointer)
{
    return valueAt(demo.record(), pointer);
}

// Asks the call and checks that it succeeds and changes the player's holdings by exactly the
// amounts given (above 0 paid, below 0 charged), and that the awards it shows are whole counts;
// the reply.
json askChanging(DemoRecord& demo, const char* request, const char* params, const json& change)
{
    std::map<std::string, long long> before;
    for (const auto& what : change.items()) {
        before[what.key()] = demo.holding(what.key());
    }
    const json reply = demo.ask(request, json::parse(params));
    EXPECT_EQ(0, reply["data"].value("error", 0)) << reply.dump();
    for (const auto& what : change.items()) {
        EXPECT_EQ(what.value().get<long long>(), demo.holding(what.key()) - before[what.key()]) << what.key();
    }
    // The awards a reply shows are counts the client reads as numbers.
    for (const json& award : reply["data"].value("award_list", json::array())) {
        EXPECT_TRUE(award.value("num", json()).is_number_integer()) << award;
    }
    return reply;
}

struct PayCase {
    const char* request;
    const char* params;
    const char* change;  // what the reply pays (above 0) and charges (below 0), nothing else of these
};

// Every purchase of the demo, in an order the returning player can take them (the claims of
// awards follow below).
const PayCase kPays[] = {
    {"rdock.gain_raid", "[]", R"({"rum": 60, "material_iron": 2})"},
    {"rdock.raid", "[2]", R"({"copper": 0})"},
    {"rdock.attack_raid", R"(["20417"])", R"({"copper": 0, "windbottle": 0})"},
    {"rdock.gain_raid", "[]", R"({"copper": 4000, "box_supply": 1})"},
    {"rdock.raid", "[3]", R"({"copper": 0})"},
    {"rdock.accelerate_raid", "[]", R"({"windbottle": -1, "gold": -20})"},
    {"rdock.gain_raid", "[]", R"({"rum": 120, "windbottle": 1})"},
    {"rmarket.inquire", "[]", R"({"rum": -20})"},
    {"island.get_list", R"([1, "copper"])", R"({"copper": 0})"},
    {"island.do_fight", R"([0, 1, "4", "copper"])", R"({"copper": 1500})"},
    {"island.use_garrison_card", "[]", R"({"medal_4": -1})"},
    {"island.leave", R"(["4", "copper"])", R"({"copper": 0})"},  // held no time: the clock stands
    {"rbuild.up_level", R"(["castle"])", R"({"copper": -24000, "rum": 0, "gold": 0, "level": 1})"},
    {"rcard.draw", R"(["slot_3", 1, 1])", R"({"cash": 0})"},
    {"rcard.draw", R"(["slot_4", 0, 10])", R"({"cash": -280})"},
    {"monster.gain_rank_award", "[]", R"({"gold": 30, "part_anchor_1": 2})"},
    {"rarena.buy_energy", "[]", R"({"cash": -20, "energy": 5})"},
    {"rarena.refurbish", "[]", R"({"cash": -10})"},
    {"rarena.clear_cd", "[]", R"({"cash": -5})"},
    {"rmatch.clear_cd", "[]", R"({"cash": -8})"},
    {"rmatch.buy", R"(["honor_1", 1])", R"({"honor": -200, "item_scroll_1": 1})"},
    {"ritem.open_box", "[605]", R"({"box_supply": -1, "copper": 500, "rum": 20})"},
    {"ritem.open_key_box", "[606]", R"({"box_sunken": -1, "key_sunken": -1, "gold": 15, "windbottle": 2})"},
    {"rtavern.pay_enlist", "[15]", R"({"copper": -15, "hp": 15})"},
    {"rfriend.help", R"(["20001"])", R"({"copper": -100, "honor": 5})"},
    // The batch helps the two of its three not helped yet.
    {"rfriend.batch_help", "[]", R"({"copper": -200, "honor": 10})"},
    {"rcard.star_energy", "[]", R"({"star": -5, "copper": -2500, "star_level": 1})"},
    {"rplayer.unlock_bag", "[]", R"({"copper": -8000, "max_card_count": 5})"},
    {"rplayer.unlock_storage", "[]", R"({"copper": -5000, "max_item_count": 4})"},
    {"rtower.refurbish", "[]", R"({"cash": -10})"},
    {"rlab.clear_cd", "[]", R"({"cash": -300})"},
    {"code.use_sn", R"(["HARBOURGIFT2026A"])", R"({"gold": 100})"},
    // The first-recharge gift, a claim, here for the gold the honour shop's goods cost.
    {"ract.first_recharge_reward", "[]", R"({"gold": 100, "box_captain": 2})"},
    // The shop's two tabs, each goods as its own row prices it; the energy fills up to its maximum.
    {"shop.get_new_price", "[]", R"({"gold": 0})"},
    {"shop.sbuy", R"(["1"])", R"({"gold": -20, "energy": 15})"},
    {"shop.sbuy", R"(["2"])", R"({"gold": -10, "scroll_exp_1": 1, "equip_anchor_1": 0})"},
    {"shop.sbuy", R"(["4"])", R"({"rum": -45, "key_sunken": 1})"},
    {"shop.sbuy", R"(["4"])", R"({"rum": -50, "key_sunken": 1})"},
    {"shop.sbuy", R"(["101"])", R"({"copper": -12000, "equip_cutlass_1": 1, "energy": 0})"},
    {"shop.sbuy", R"(["102"])", R"({"gold": -100, "equip_anchor_1": 1})"},
    {"shop.sbuy", R"(["102"])", R"({"gold": -200, "equip_anchor_1": 1})"},
};

TEST(ScenarioRules, EveryDemoReplyThatPaysOrChargesChangesTheRecordByExactlyThat)
{
    DemoRecord demo;
    ASSERT_TRUE(demo.started()) << demo.error();
    for (const PayCase& c : kPays) {
        SCOPED_TRACE(std::string(c.request) + " " + c.params);
        const json change = json::parse(c.change);
        const json reply = askChanging(demo, c.request, c.params, change);
        // What the reply shows as paid is what was paid.
        const json shown = reply["data"].value("award_list", json::array());
        for (const json& award : shown) {
            const std::string key =
                award.value("key", "").empty() ? award.value("type", "") : award["key"].get<std::string>();
            EXPECT_TRUE(change.contains(key) || (award["type"] == "castle_exp" && change.contains("exp"))) << award;
        }
    }
}

struct ClaimCase {
    const char* request;
    const char* params;
    const char* paid;  // the claimed row's awards ("cards": cards added), as the player's holdings change
    int times;         // the claims it pays (a single recharge waiting twice pays twice)
};

// Every row of every claim the returning player can reach in the demo, each its table's row: his
// reached achievements, the opening bag's claimable days,
// the witch's open window, the first-recharge gift, the recharge activities' reached levels, the
// single recharges waiting, his award box, the arena's daily tier his score reached, the daily
// share, his killed sea monster, the box mission, the level rewards, the finished daily task, the
// mana rite and the plunder.
const ClaimCase kClaims[] = {
    {"rplayer.get_ach_award", R"(["0001", 2])", R"({"gold": 20, "box_supply": 1})", 1},
    {"rplayer.get_ach_award", R"(["0004", 1])", R"({"honor": 100})", 1},
    {"ract.login_reward", "[3]", R"({"cards": 1, "scroll_exp_1": 2, "material_iron": 5})", 1},
    {"ract.login_reward", "[4]", R"({"rum": 200, "windbottle": 2})", 1},
    // The noon window's 50, filled up to the player's maximum of 60.
    {"ract.get_award_from_witch", "[]", R"({"energy": 20})", 1},
    {"ract.first_recharge_reward", "[]", R"({"gold": 100, "cards": 1, "box_captain": 2})", 1},
    {"roperator.recharge", "[2]", R"({"scroll_exp_1": 2, "rum": 100})", 1},
    {"roperator.recharge", "[3]", R"({"windbottle": 2, "gold": 30, "copper": 8000})", 1},
    {"roperator.consume", "[1]", R"({"copper": 6000, "material_iron": 3})", 1},
    {"roperator.deposit", "[101, 0]", R"({"cash": 6})", 1},
    {"roperator.deposit", "[102, 1]", R"({"cash": 45})", 2},
    {"rplayer.get_award", "[301]", R"({"gold": 20})", 1},
    {"rplayer.get_award", "[302]", R"({"scroll_exp_1": 2})", 1},
    {"rplayer.get_award", "[303]", R"({"cards": 1})", 1},
    {"rplayer.get_award", "[304]", R"({"copper": 5000})", 1},
    {"rplayer.get_award", "[305]", R"({"equip_cutlass_1": 1})", 1},
    {"rarena.get_daily_award", "[2]", R"({"gold": 20, "copper": 2000, "windbottle": 3})", 1},
    {"share.day_award", "[]", R"({"gold": 50})", 1},
    // The kraken his page shows killed drops its award.
    {"monster.gain_award", "[]", R"({"part_anchor_1": 2})", 1},
    {"rmission.open_box", R"(["1004"])", R"({"copper": 300, "compass": -1})", 1},
    {"ract.grade_reward", "[10]", R"({"gold": 20})", 1},
    {"ract.grade_reward", "[12]", R"({"copper": 5000, "material_iron": 5, "rum": 50})", 1},
    // Its 26250 experience: 26000 raise him to level 13, 250 are left.
    {"rdailytask.award", R"(["2"])", R"({"level": 1, "exp": 250, "rum": 30, "box_supply": 1})", 1},
    {"rtower.get_mana", "[]", R"({"mana": 28})", 1},
    {"rdock.gain_plunder", "[]", R"({"copper": 1200})", 1},
};

TEST(ScenarioRules, EveryDemoClaimPaysItsTableRowOnceAndRefusesItAgain)
{
    DemoRecord demo;
    ASSERT_TRUE(demo.started()) << demo.error();
    // His own sea monster's page, as the chapter shows it.
    ASSERT_EQ(0, demo.ask("monster.get_monster", {"10001", "base"})["data"]["error"]);
    for (const ClaimCase& c : kClaims) {
        SCOPED_TRACE(std::string(c.request) + " " + c.params);
        const json paid = json::parse(c.paid);
        for (int time = 0; time < c.times; ++time) {
            askChanging(demo, c.request, c.params, paid);
        }
        const json again = demo.ask(c.request, json::parse(c.params));
        EXPECT_NE(0, again["data"].value("error", 0)) << again.dump();
        EXPECT_FALSE(again.contains("notice")) << again.dump();
    }
    // A grade claimed opens the next, which waits for its progress.
    EXPECT_EQ(0, recordAt(demo, "/achievement/0001/3/status"));
    EXPECT_NE(0, demo.ask("rplayer.get_ach_award", {"0001", 3})["data"]["error"]);
}

// The design tables as the client loads them from the bundle the build made: what its panels read.
class ClientTables : public tide::test::PooledTest {
protected:
    void SetUp() override
    {
        PooledTest::SetUp();
        tide::setPlatformBundlePath(HARBOUR_BUNDLE_DIR);
        tide::TDFileUtils::purgeFileUtils();
        tide::test::loadDemoData();
    }
    void TearDown() override
    {
        tide::test::clearDemoData();
        tide::setPlatformBundlePath("");
        tide::TDFileUtils::purgeFileUtils();
        PooledTest::TearDown();
    }
};

// A client value as the test's JSON.
json asJson(const JsonCore::Value& value)
{
    std::ostringstream text;
    value.writeToStream(text, false, false);
    return json::parse(text.str(), nullptr, false);
}

JsonCore::Value entryOf(const JsonCore::Object& table, const std::string& key)
{
    const auto found = table.find(key);
    return found != table.getEnd() ? found->second : JsonCore::Value();
}

// What the player saw before his claim: his record as the client holds it, and his own sea
// monster's page.
struct Seen {
    const json& record;
    const json& monsterPage;
};

// One award as a panel shows it.
json award(const std::string& type, const std::string& key, long long num)
{
    return json::array({{{"type", type}, {"key", key}, {"num", num}}});
}

json chapterTaskAwards(const std::string& chapter, const std::string& task)
{
    const JsonCore::Value tasks = entryOf(ChapterTaskTable, chapter);
    for (auto it = tasks.getObject().getBegin(); it != tasks.getObject().getEnd(); ++it) {
        if (it->second.getObject().find("key") != it->second.getObject().getEnd() &&
            JsonCore::Value(it->second)["key"].getString() == task) {
            return asJson(JsonCore::Value(it->second)["award_list"]);
        }
    }
    return json();
}

json achievementAwards(const std::string& key, const std::string& grade)
{
    return asJson(entryOf(AchievementTable, key)[grade]["awardlist"]);
}

json loginDayAwards(unsigned day)
{
    return asJson(DaysRewardTable.getAt(day - 1)["awardlist"]);
}

// The record's activity level's awards (the recharge screens show the level's list).
json activityLevelAwards(const json& record, const char* activity, const char* level)
{
    return record["act"][activity]["item_list"][level]["award_list"];
}

// A single recharge row's share of its amount, shown as the amount and the share.
json depositAward(const json& record, long long id)
{
    for (const auto& row : record["act"]["deposit"]["item_list"].items()) {
        if (row.value()["id"] == id) {
            return award("cash", "cash",
                         row.value()["req_num"].get<long long>() * row.value()["rate"].get<long long>() / 100);
        }
    }
    return json();
}

json arenaDailyAwards(const json& record, const std::string& index)
{
    JsonCore::Value arenas = entryOf(ArenaConfigTable, "arenas");
    const std::string arena = "arena_" + std::to_string(record["arena"]["arena_id"].get<long long>());
    const std::string group = arenas[arena]["group_key"].getString();
    JsonCore::Value tiers = entryOf(ArenaAwardTable, group)["daily_award"];
    for (unsigned i = 0; i < tiers.getArray().getSize(); ++i) {
        JsonCore::Value tier = tiers.getArray().getAt(i);
        if (tier["index"].getString() == index) {
            return asJson(tier["awards"]);
        }
    }
    return json();
}

struct ShownCase {
    const char* request;
    const char* params;
    // What the claim's panel or tip shows the player before he claims it.
    json (*shown)(const Seen& seen);
    // What the claim costs besides ("compass": -1), as the holdings change.
    const char* cost = "{}";
    // Calls that make the claim reachable first (the fights that perfect the first chapter).
    std::vector<std::pair<const char*, const char*>> first = {};
};

// Every claim of the returning player's demo, in an order he can take them, and what its screen
// shows, read as the client reads it: the design table row, or the record's entry, its panel or
// tip reads.
const ShownCase kShownClaims[] = {
    {"rplayer.get_ach_award", R"(["0001", 2])", [](const Seen&) { return achievementAwards("0001", "2"); }},
    {"rplayer.get_ach_award", R"(["0004", 1])", [](const Seen&) { return achievementAwards("0004", "1"); }},
    {"ract.login_reward", "[3]", [](const Seen&) { return loginDayAwards(3); }},
    {"ract.login_reward", "[4]", [](const Seen&) { return loginDayAwards(4); }},
    // The noon window, the witch's first.
    {"ract.get_award_from_witch", "[]",
     [](const Seen&) {
         JsonCore::Value witch = OperationsAction4Table;
         return json::array({asJson(witch["actiontime"].getArray().getAt(0))});
     }},
    {"ract.first_recharge_reward", "[]",
     [](const Seen&) { return asJson(entryOf(OperationsAction1Table, "action1")); }},
    {"roperator.recharge", "[2]", [](const Seen& seen) { return activityLevelAwards(seen.record, "recharge", "2"); }},
    {"roperator.recharge", "[3]", [](const Seen& seen) { return activityLevelAwards(seen.record, "recharge", "3"); }},
    {"roperator.consume", "[1]", [](const Seen& seen) { return activityLevelAwards(seen.record, "consume", "1"); }},
    {"roperator.deposit", "[101, 0]", [](const Seen& seen) { return depositAward(seen.record, 101); }},
    {"roperator.deposit", "[102, 1]", [](const Seen& seen) { return depositAward(seen.record, 102); }},
    {"roperator.deposit", "[102, 1]", [](const Seen& seen) { return depositAward(seen.record, 102); }},
    {"rplayer.get_award", "[301]", [](const Seen& seen) { return json::array({seen.record["awards"]["301"]}); }},
    {"rplayer.get_award", "[302]", [](const Seen& seen) { return json::array({seen.record["awards"]["302"]}); }},
    {"rplayer.get_award", "[303]", [](const Seen& seen) { return json::array({seen.record["awards"]["303"]}); }},
    {"rplayer.get_award", "[304]", [](const Seen& seen) { return json::array({seen.record["awards"]["304"]}); }},
    {"rplayer.get_award", "[305]", [](const Seen& seen) { return json::array({seen.record["awards"]["305"]}); }},
    {"rarena.get_daily_award", "[2]", [](const Seen& seen) { return arenaDailyAwards(seen.record, "2"); }},
    // The popup shows the first share's amount by the word "gold".
    {"share.day_award", "[]",
     [](const Seen&) { return award("gold", "gold", std::stoll(JsonCore::Value(SharesTable)["num"].getString())); }},
    {"monster.gain_award", "[]",
     [](const Seen& seen) {
         const std::string key = seen.monsterPage["monster_base_info"]["monster_key"].get<std::string>();
         return json::array({asJson(entryOf(FriendBossTable, "boss_list")[key]["show_award"])});
     }},
    {"rmission.open_box", R"(["1004"])",
     [](const Seen&) { return asJson(entryOf(ChapterMissionTable, "chapter_1")["1004"]["show_reward"]); },
     R"({"compass": -1})"},
    {"ract.grade_reward", "[10]", [](const Seen&) { return asJson(entryOf(OperationsAction6Table, "10")["awards"]); }},
    {"ract.grade_reward", "[12]", [](const Seen&) { return asJson(entryOf(OperationsAction6Table, "12")["awards"]); }},
    {"rdailytask.award", R"(["2"])", [](const Seen&) { return asJson(entryOf(DailyTaskTable, "2")["awardlist"]); }},
    // The yield of the rite's hour option at the tower's level.
    {"rtower.get_mana", "[]",
     [](const Seen& seen) {
         const std::string level = std::to_string(seen.record["building"]["tower"]["lv"].get<long long>());
         const std::string option = std::to_string(seen.record["module"]["get_mana"]["index"].get<long long>());
         return award("mana", "mana", std::stoll(entryOf(MagicSummonTable, "magic")[level][option].getString()));
     }},
    // The dock shows the copper of its first plunder award.
    {"rdock.gain_plunder", "[]",
     [](const Seen& seen) {
         return award("copper", "copper",
                      seen.record["building"]["dock"]["plunder_award_list"][0]["num"].get<long long>());
     }},
    // The chapter's perfect award, once the third mission's second attack perfects it: its popup
    // shows the first award of the row.
    {"rchapter.get_award",
     R"(["chapter_1", 2])",
     [](const Seen&) { return json::array({asJson(ChapterTable.find("chapter_1")->clearing_all.getAt(0))}); },
     "{}",
     {{"rmission.attack", R"(["1003"])"}, {"rmission.attack", R"(["1003"])"}}},
    // The ready task box of six stars, once the third mission won brings his chapter's stars to
    // them.
    {"rplayer.get_chapter_task_award", R"(["task_1_2"])",
     [](const Seen&) { return chapterTaskAwards("chapter_1", "task_1_2"); }},
};

// The player's whole experience: what his levels took (the castle table's rows below his level)
// and what he holds.
long long experience(const json& record)
{
    const long long level = record["base"]["level"].get<long long>();
    long long total = record["base"]["exp"].get<long long>();
    for (long long lv = 1; lv < level; ++lv) {
        total += std::stoll(entryOf(BuildingCastleLvupTable, std::to_string(lv))["exp"].getString());
    }
    return total;
}

// What the shown awards change of the player's holdings: a base value up to its maximum where
// it has one, items by key, cards by count, experience whole.
std::map<std::string, long long> changeShown(const json& shown, DemoRecord& demo)
{
    std::map<std::string, long long> change;
    const json& base = demo.record()["base"];
    for (const json& each : shown) {
        const std::string type = each["type"].get<std::string>();
        const long long num =
            each["num"].is_string() ? std::stoll(each["num"].get<std::string>()) : each["num"].get<long long>();
        if (type == "card") {
            change["cards"] += num;
        } else if (type == "item") {
            change[each["key"].get<std::string>()] += num;
        } else if (type == "exp" || type == "castle_exp") {
            change["experience"] += num;
        } else if (base.contains("max_" + type)) {
            const long long held = demo.holding(type) + change[type];
            change[type] += std::max(0LL, std::min(held + num, base["max_" + type].get<long long>()) - held);
        } else {
            change[type] += num;
        }
    }
    return change;
}

// Everything the player holds that an award can change: the base values awards count in, his
// whole experience, his cards and his items by key.
std::map<std::string, long long> holdings(const DemoRecord& demo)
{
    std::map<std::string, long long> held;
    for (const char* value : {"copper", "gold", "rum", "cash", "honor", "mana", "energy", "compass", "star", "hp"}) {
        held[value] = demo.holding(value);
    }
    held["experience"] = experience(demo.record());
    held["cards"] = demo.holding("cards");
    const json items = demo.record().value("items", json::object());
    for (const auto& item : items.items()) {
        held[item.value().value("key", "")] += item.value().value("num", 0LL);
    }
    return held;
}

// The holdings that changed from before to after, by how much.
std::map<std::string, long long> changed(const std::map<std::string, long long>& before,
                                         const std::map<std::string, long long>& after)
{
    std::map<std::string, long long> change;
    for (const auto& [what, amount] : after) {
        const auto was = before.find(what);
        const long long delta = amount - (was != before.end() ? was->second : 0);
        if (delta != 0) {
            change[what] = delta;
        }
    }
    for (const auto& [what, amount] : before) {
        if (after.count(what) == 0 && amount != 0) {
            change[what] = -amount;
        }
    }
    return change;
}

TEST_F(ClientTables, EveryDemoClaimPaysTheAwardsItsScreenShows)
{
    DemoRecord demo;
    ASSERT_TRUE(demo.started()) << demo.error();
    const json page = demo.ask("monster.get_monster", {"10001", "base"})["data"];
    for (const ShownCase& c : kShownClaims) {
        SCOPED_TRACE(std::string(c.request) + " " + c.params);
        for (const auto& [request, params] : c.first) {
            demo.ask(request, json::parse(params));
        }
        const json shown = c.shown({demo.record(), page});
        ASSERT_TRUE(shown.is_array() && !shown.empty()) << shown.dump();
        std::map<std::string, long long> expected = changeShown(shown, demo);
        const json costs = json::parse(c.cost);
        for (const auto& cost : costs.items()) {
            expected[cost.key()] += cost.value().get<long long>();
        }
        for (auto it = expected.begin(); it != expected.end();) {
            it = it->second == 0 ? expected.erase(it) : std::next(it);
        }
        const std::map<std::string, long long> before = holdings(demo);
        const json reply = demo.ask(c.request, json::parse(c.params));
        ASSERT_EQ(0, reply["data"].value("error", 0)) << reply.dump();
        EXPECT_EQ(expected, changed(before, holdings(demo))) << "shown " << shown.dump();
    }
}

// The new player's wins earn his chapter's task boxes by their stars, and the box pays its row.
TEST(ScenarioRules, AWinMakesTheBoxesItsStarsEarnReady)
{
    DemoRecord demo(false);
    ASSERT_TRUE(demo.started()) << demo.error();
    ASSERT_EQ(0, demo.ask("rplayer.init_role", {"card_1001", "Ada"})["data"].value("error", 0));
    EXPECT_NE(0, demo.ask("rplayer.get_chapter_task_award", {"task_1_1"})["data"]["error"]) << "no star yet";
    long long stars = 0;
    for (const char* mission : {"1001", "1002", "1003"}) {
        const json fight = demo.ask("rmission.attack", {mission});
        ASSERT_EQ(0, fight["data"].value("error", 0)) << fight.dump();
        const json star = recordAt(demo, "/missions/" + std::string(mission) + "/star");
        stars += star.is_number() ? star.get<long long>() : 0;
    }
    const json boxes = recordAt(demo, "/chapters_task/chapter_1/tasks");
    ASSERT_TRUE(boxes.is_array()) << recordAt(demo, "/chapters_task").dump();
    const long long needed[] = {3, 6, 9};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(stars >= needed[i] ? 1 : 0, valueAt(boxes, "/" + std::to_string(i) + "/status")) << stars << " stars";
    }
    ASSERT_GE(stars, 3);
    const long long gold = demo.holding("gold");
    EXPECT_EQ(0, demo.ask("rplayer.get_chapter_task_award", {"task_1_1"})["data"]["error"]);
    EXPECT_EQ(10, demo.holding("gold") - gold);
    EXPECT_EQ(2, recordAt(demo, "/chapters_task/chapter_1/tasks/0/status"));
}

// The new player clears the first chapter when he wins the mission its pass panel names (the
// first of its missions, in the client's table's key order, that opens a chapter), and the count
// of the achievement that counts chapters moves then; winning every fight with three stars
// perfects it, its box stage left unopened. He claims its pass and perfect awards once each.
TEST_F(ClientTables, TheChapterIsClearedByThePassMissionItsPanelNames)
{
    std::string pass;
    const json missions = asJson(entryOf(ChapterMissionTable, "chapter_1"));
    for (const auto& mission : missions.items()) {
        const std::string opens = mission.value().value("open_chapter", "");
        if (pass.empty() && !opens.empty() && opens != "0") {
            pass = mission.key();
        }
    }
    ASSERT_EQ("1002", pass) << "the panel names the second mission";

    DemoRecord demo(false);
    ASSERT_TRUE(demo.started()) << demo.error();
    ASSERT_EQ(0, demo.ask("rplayer.init_role", {"card_2001", "Ada"})["data"].value("error", 0));
    ASSERT_EQ(0, demo.ask("rplayer.set_lineup", {"f1", {1}, "base"})["data"].value("error", 0));
    EXPECT_NE(0, demo.ask("rchapter.get_award", {"chapter_1", 1})["data"]["error"]) << "not cleared yet";
    bool passWon = false;
    for (const char* mission : {"1001", "1002", "1003", "1005"}) {
        SCOPED_TRACE(mission);
        const json fight = demo.ask("rmission.attack", {mission});
        ASSERT_EQ(0, valueAt(fight, "/data/error")) << fight.dump().substr(0, 600);
        EXPECT_EQ(3, recordAt(demo, "/missions/" + std::string(mission) + "/star"));
        const bool passing = mission == pass;
        passWon = passWon || passing;
        EXPECT_EQ(passWon ? 1 : 0, recordAt(demo, "/chapters/chapter_1/status"));
        // The notice tells the clearing with the fight that clears, and only then.
        EXPECT_EQ(passing ? json(1) : json(), valueAt(fight, "/notice/chapters/chapter_1/status"));
        EXPECT_EQ(passing ? json({{"status", 1}, {"is_gain", 0}, {"num", 1}}) : json(),
                  valueAt(fight, "/notice/achievement/0002/1"));
        EXPECT_EQ(std::string(mission) == "1005" ? 1 : 0, recordAt(demo, "/chapters/chapter_1/perfect"));
    }
    EXPECT_EQ(0, recordAt(demo, "/missions/1004/attack_times")) << "the box stage is not fought";
    EXPECT_EQ(json({{"status", 1}, {"is_gain", 0}, {"num", 1}}), recordAt(demo, "/achievement/0002/1"));

    const long long copper = demo.holding("copper");
    const long long gold = demo.holding("gold");
    EXPECT_EQ(0, demo.ask("rchapter.get_award", {"chapter_1", 2})["data"]["error"]);
    EXPECT_EQ(0, demo.ask("rchapter.get_award", {"chapter_1", 1})["data"]["error"]);
    EXPECT_EQ(500, demo.holding("copper") - copper);
    EXPECT_EQ(20, demo.holding("gold") - gold);
    EXPECT_EQ(1, recordAt(demo, "/chapters/chapter_1/pass_is_award"));
    EXPECT_EQ(1, recordAt(demo, "/chapters/chapter_1/perfect_is_award"));
    EXPECT_NE(0, demo.ask("rchapter.get_award", {"chapter_1", 1})["data"]["error"]) << "taken once";
}

// An achievement's count follows what it counts: the castle's level moves Castle Builder's, and a
// grade claimed hands the next grade the count as it stands, not as it stood when reached.
TEST(ScenarioRules, TheCastlesLevelMovesItsAchievementsCount)
{
    for (const bool claimFirst : {true, false}) {
        SCOPED_TRACE(claimFirst ? "the grade claimed, then the castle raised" : "the castle raised, then the claim");
        DemoRecord demo;
        ASSERT_TRUE(demo.started()) << demo.error();
        ASSERT_EQ(12, recordAt(demo, "/base/level"));
        if (claimFirst) {
            ASSERT_EQ(0, demo.ask("rplayer.get_ach_award", {"0001", 2})["data"]["error"]);
            EXPECT_EQ(json({{"status", 0}, {"is_gain", 0}, {"num", 12}}), recordAt(demo, "/achievement/0001/3"));
        }
        const json up = demo.ask("rbuild.up_level", {"castle"});
        ASSERT_EQ(0, valueAt(up, "/data/error")) << up.dump().substr(0, 600);
        ASSERT_EQ(13, recordAt(demo, "/base/level"));
        if (!claimFirst) {
            EXPECT_EQ(json({{"status", 1}, {"is_gain", 0}, {"num", 12}}), recordAt(demo, "/achievement/0001/2"))
                << "a grade reached keeps the count it was reached by";
            ASSERT_EQ(0, demo.ask("rplayer.get_ach_award", {"0001", 2})["data"]["error"]);
        }
        EXPECT_EQ(json({{"status", 0}, {"is_gain", 0}, {"num", 13}}), recordAt(demo, "/achievement/0001/3"));
    }
}

// The player's own sea monster, its award collected, shows the award taken on its page, so the
// chapter's award button stays away; another owner's page is as the scenario gives it.
TEST(ScenarioRules, ACollectedSeaMonsterAwardShowsTakenOnItsPage)
{
    DemoRecord demo;
    ASSERT_TRUE(demo.started()) << demo.error();
    EXPECT_EQ(0, valueAt(demo.ask("monster.get_monster", {"10001", "base"}), "/data/monster_base_info/is_award"));
    ASSERT_EQ(0, demo.ask("monster.gain_award")["data"]["error"]);
    const json page = demo.ask("monster.get_monster", {"10001", "base"});
    EXPECT_EQ(1, valueAt(page, "/data/monster_base_info/is_award")) << page.dump();
    EXPECT_EQ(1, valueAt(page, "/data/monster_base_info/is_kill")) << page.dump();
    EXPECT_NE(0, demo.ask("monster.gain_award")["data"]["error"]);
    EXPECT_EQ(0, valueAt(demo.ask("monster.get_monster", {"20008"}), "/data/monster_base_info/is_award"));
}

// A friend's sea monster the player fought shows on its page the hit points his fight left it,
// and the next fight starts from them.
TEST(ScenarioRules, ASeaMonsterFoughtKeepsTheHitPointsTheFightLeftIt)
{
    DemoRecord demo;
    ASSERT_TRUE(demo.started()) << demo.error();
    const json before = valueAt(demo.ask("monster.get_monster", {"20417"}), "/data/monster_base_info");
    ASSERT_EQ(52000, valueAt(before, "/hp"));
    const json fight = demo.ask("monster.attack", {"20417", 0});
    ASSERT_EQ(0, valueAt(fight, "/data/error")) << fight.dump().substr(0, 400);
    const json after = valueAt(demo.ask("monster.get_monster", {"20417"}), "/data/monster_base_info");
    // Orla Vane's kraken withstands his line-up.
    ASSERT_EQ(0, valueAt(fight, "/data/battle_data/base/result/result"));
    ASSERT_TRUE(valueAt(after, "/hp").is_number()) << after.dump();
    EXPECT_LT(valueAt(after, "/hp").get<long long>(), 52000) << after.dump();
    EXPECT_GT(valueAt(after, "/hp").get<long long>(), 0) << after.dump();
    EXPECT_EQ(1, valueAt(after, "/alive"));
    EXPECT_EQ(valueAt(before, "/max_hp"), valueAt(after, "/max_hp"));
    const json again = demo.ask("monster.attack", {"20417", 0});
    EXPECT_EQ(valueAt(after, "/hp"), valueAt(again, "/data/battle_data/base/opp/warrior_infos/5/hp"))
        << "the next fight starts where the last left it";
}

// A sea monster's attacks are spent as its page counts them, one an attack and three for the
// triple attack, which also costs the table's price in cash; more than are left is refused
// (error 2) and changes nothing.
TEST(ScenarioRules, ASeaMonsterAttackSpendsThePlayersAttacks)
{
    DemoRecord demo;
    ASSERT_TRUE(demo.started()) << demo.error();
    const auto attacksLeft = [&demo] {
        return valueAt(demo.ask("monster.get_monster", {"20417"}), "/data/monster_role_info/fight_times");
    };
    ASSERT_EQ(5, attacksLeft());
    ASSERT_EQ(0, valueAt(demo.ask("monster.attack", {"20417", 0}), "/data/error"));
    EXPECT_EQ(4, attacksLeft());
    const long long cash = demo.holding("cash");
    ASSERT_EQ(0, valueAt(demo.ask("monster.attack", {"20417", 1}), "/data/error"));
    EXPECT_EQ(1, attacksLeft());
    EXPECT_EQ(-1200, demo.holding("cash") - cash);
    EXPECT_EQ(2, valueAt(demo.ask("monster.attack", {"20417", 1}), "/data/error")) << "three wanted, one left";
    ASSERT_EQ(0, valueAt(demo.ask("monster.attack", {"20417", 0}), "/data/error"));
    EXPECT_EQ(0, attacksLeft());
    const json refused = demo.ask("monster.attack", {"20417", 0});
    EXPECT_EQ(2, valueAt(refused, "/data/error"));
    EXPECT_FALSE(refused.contains("notice")) << refused.dump();
    EXPECT_EQ(5, valueAt(demo.ask("monster.get_monster", {"20008"}), "/data/monster_role_info/fight_times"))
        << "another owner's monster keeps its own count";
}

// The friends' list shows each monster as its page does once the player fought it: the hit
// points his fight left it, killed when none is left; a killed monster is fought no more.
TEST(ScenarioRules, TheFriendsMonsterListShowsAFoughtMonsterAsItsPageDoes)
{
    const json page = json::parse(R"({"monster_base_info": {"monster_key": "boss_kraken", "level": 1, "hp": 10,
        "max_hp": 60000, "cd": 600, "alive": 1, "is_kill": 0, "is_award": 0}, "monster_role_info": {"fight_times": 5}})");
    const json list = json::parse(R"([
        {"monster_key": "boss_kraken", "uid": "20417", "monster_hp": 10, "monster_max_hp": 60000, "monster_alive": 1},
        {"monster_key": "boss_kraken", "uid": "20008", "monster_hp": 30000, "monster_max_hp": 120000,
         "monster_alive": 1}])");
    const json pageEntry = {{"$rule", "sea_monster"}, {"code", 0}, {"data", page}};
    const json listEntry = {{"$rule", "sea_monster"}, {"code", 0}, {"data", {{"monster_list", list}}}};
    const json attackEntry = {
        {"$rule", {{"name", "fight"}, {"fight", "monster"}}}, {"code", 0}, {"data", json::object()}};
    RulesRun run(
        json::object(),
        {{"monster.get_monster", pageEntry}, {"rfriend.get_monster_list", listEntry}, {"monster.attack", attackEntry}});
    ASSERT_TRUE(run.started()) << run.error();
    ASSERT_EQ(0, run.ask("rplayer.init")["code"]);
    EXPECT_EQ(list, valueAt(run.ask("rfriend.get_monster_list"), "/data/monster_list")) << "as the server gives it";
    run.ask("monster.get_monster", {"20417"});
    const json fight = run.ask("monster.attack", {"20417", 0});
    ASSERT_EQ(1, valueAt(fight, "/data/battle_data/base/result/result")) << "his line-up fells a monster of 10";

    const json shown = valueAt(run.ask("monster.get_monster", {"20417"}), "/data");
    EXPECT_EQ(0, valueAt(shown, "/monster_base_info/hp"));
    EXPECT_EQ(0, valueAt(shown, "/monster_base_info/alive"));
    EXPECT_EQ(1, valueAt(shown, "/monster_base_info/is_kill"));
    EXPECT_EQ(4, valueAt(shown, "/monster_role_info/fight_times"));
    json expected = list;
    expected[0]["monster_hp"] = 0;
    expected[0]["monster_alive"] = 0;
    EXPECT_EQ(expected, valueAt(run.ask("rfriend.get_monster_list"), "/data/monster_list"));
    EXPECT_EQ(1, valueAt(run.ask("monster.attack", {"20417", 0}), "/data/error")) << "killed: nothing to fight";
}

// The friends' list shows whom the player helped and whom he duelled, and a friend is helped once:
// the batch helps only those not helped yet.
TEST(ScenarioRules, TheFriendsListShowsWhomHeHelpedAndDuelled)
{
    DemoRecord demo;
    ASSERT_TRUE(demo.started()) << demo.error();
    const auto friendEntry = [&demo](const std::string& uid) {
        for (const json& entry : valueAt(demo.ask("rfriend.get_list"), "/data/friend_list")) {
            if (entry.value("uid", "") == uid) {
                return entry;
            }
        }
        return json();
    };
    ASSERT_EQ(0, valueAt(friendEntry("20008"), "/is_help"));
    ASSERT_EQ(0, valueAt(friendEntry("20001"), "/is_try"));
    ASSERT_EQ(0, valueAt(demo.ask("rfriend.help", {"20008"}), "/data/error"));
    EXPECT_NE(0, valueAt(demo.ask("rfriend.help", {"20008"}), "/data/error")) << "helped once";
    ASSERT_EQ(0, valueAt(demo.ask("rfriend.match", {"20001"}), "/data/error"));
    EXPECT_EQ(1, valueAt(friendEntry("20008"), "/is_help"));
    EXPECT_EQ(0, valueAt(friendEntry("20008"), "/is_try"));
    EXPECT_EQ(1, valueAt(friendEntry("20001"), "/is_try"));
    EXPECT_EQ(0, valueAt(friendEntry("20001"), "/is_help"));
    ASSERT_EQ(0, valueAt(demo.ask("rfriend.help", {"20001"}), "/data/error"));
    EXPECT_EQ(json({"20002", "20004"}), valueAt(demo.ask("rfriend.batch_help"), "/data/help_ids"));
    EXPECT_EQ(json::array(), valueAt(demo.ask("rfriend.batch_help"), "/data/help_ids"));
}

// A change below an entry the client takes whole (a login day of the opening bag) tells the whole
// entry as the record holds it after the change, a cool-down in it as the seconds left and never
// the time it was served.
TEST(ScenarioRules, AChangeInAnEntryTheClientTakesWholeTellsTheEntryWhole)
{
    const json entry = {{"$rule", {{"name", "price"}, {"for", "login_day"}}}, {"code", 0}, {"data", {{"error", 0}}}};
    RulesRun run(json::parse(R"({"act": {"login_bag": {"3": {"status": 1, "day": 3, "box_cd": 600}}}})"),
                 {{"ract.login_reward", entry}});
    ASSERT_TRUE(run.started()) << run.error();
    run.setClock(kDemoStart);
    ASSERT_EQ(0, run.ask("rplayer.init")["code"]);
    run.setClock(kDemoStart + 100);
    const json reply = run.ask("ract.login_reward", {3});
    EXPECT_EQ(json::parse(R"({"status": 2, "day": 3, "box_cd": 500})"), valueAt(reply, "/notice/act/login_bag/3"))
        << reply.dump();
}

// The compass regains a point a period up to its maximum, and its countdowns run only below it.
TEST(ScenarioRules, TheCompassGainsAPointAPeriodUpToItsMaximum)
{
    DemoRecord demo;
    ASSERT_TRUE(demo.started()) << demo.error();
    struct Beat {
        long long at;  // seconds after the load
        long long compass, next, full;
    };
    // The returning player loads at 8 of 10 with a point due: it comes with the first beat.
    const Beat beats[] = {{0, 9, 600, 600}, {300, 9, 300, 300}, {600, 10, 0, 0}, {5000, 10, 0, 0}};
    for (const Beat& beat : beats) {
        SCOPED_TRACE(beat.at);
        demo.setClock(kDemoStart + beat.at);
        const json reply = demo.ask("game.hello");
        ASSERT_EQ(0, reply["code"]) << reply.dump();
        EXPECT_EQ(beat.compass, demo.holding("compass"));
        EXPECT_EQ(beat.next, recordAt(demo, "/base/next_compass_cd"));
        EXPECT_EQ(beat.full, recordAt(demo, "/base/finish_compass_cd"));
    }
    // A point spent from a full compass starts the countdown again.
    ASSERT_EQ(0, demo.ask("rmission.attack", {"1001"})["data"].value("error", 0));
    EXPECT_EQ(9, demo.holding("compass"));
    EXPECT_EQ(600, recordAt(demo, "/base/next_compass_cd"));
    demo.setClock(kDemoStart + 5600);
    demo.ask("game.hello");
    EXPECT_EQ(10, demo.holding("compass"));
}

// The compass over periods below its maximum: each beat regains the points that fell due since
// its countdown was told, never beyond the maximum, and tells both countdowns as they stand.
TEST(ScenarioRules, TheCompassRegainsEveryPeriodGoneByAndStopsAtItsMaximum)
{
    struct Case {
        const char* name;
        long long compass;  // at the load, of 10, its next point due at once
        long long at;       // seconds after the load
        long long regained, next, full;
    };
    const Case cases[] = {
        // Due at the load, then two more periods and a half: three points, half a period to the
        // next, three more periods to the full compass.
        {"several periods below the maximum", 3, 1500, 6, 300, 2100},
        {"an hour of periods fills the compass and no more", 8, 3600, 10, 0, 0},
        {"a full compass has no countdown", 10, 3600, 10, 0, 0},
    };
    const long long loaded = 1800000000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RulesRun run(json{{"base", {{"compass", c.compass}, {"next_compass_cd", 0}}}},
                     {{"game.hello", {{"$rule", {{"name", "price"}, {"for", "compass"}}}, {"code", 0}, {"data", {}}}}});
        ASSERT_TRUE(run.started()) << run.error();
        run.setClock(loaded);
        ASSERT_EQ(0, run.ask("rplayer.init")["code"]);
        run.setClock(loaded + c.at);
        const json base = valueAt(run.ask("game.hello"), "/notice/base");
        ASSERT_TRUE(base.is_object()) << "the beat tells no base";
        EXPECT_EQ(c.regained, base.value("compass", c.compass)) << base.dump();
        EXPECT_EQ(c.next, valueAt(base, "/next_compass_cd")) << base.dump();
        EXPECT_EQ(c.full, valueAt(base, "/finish_compass_cd")) << base.dump();
    }
}

// A level risen in a reply raises the compass's maximum, and the reply's countdowns count to the
// new maximum: a compass full before starts its countdown, a running one runs on.
TEST(ScenarioRules, TheCompassCountdownsFollowTheMaximumALevelRaisesInTheSameReply)
{
    const json upgrade = {{"$rule", {{"name", "price"}, {"for", "upgrade"}}}, {"code", 0}, {"data", {{"error", 0}}}};
    const json attack = {{"$rule", {{"name", "fight"}, {"fight", "mission"}}}, {"code", 0}, {"data", {{"error", 0}}}};
    struct Case {
        const char* name;
        const char* changes;  // laid over the base player, at level 12 of 26000 experience
        const char* request;
        json params;
        long long compass, next, full;  // of the new maximum, 15
    };
    const Case cases[] = {
        {"the castle raised from a full compass",
         R"({"base": {"compass": 10}})",
         "rbuild.up_level",
         {"castle"},
         10,
         600,
         3000},
        {"a win's experience after a point spent from a full compass",
         R"({"base": {"compass": 10, "exp": 25990}})",
         "rmission.attack",
         {"1002"},
         9,
         600,
         3600},
        {"a win's experience while the next point runs",
         R"({"base": {"compass": 9, "exp": 25990, "next_compass_cd": 300}})",
         "rmission.attack",
         {"1002"},
         8,
         300,
         3900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RulesRun run(json::parse(c.changes), {{"rbuild.up_level", upgrade}, {"rmission.attack", attack}});
        ASSERT_TRUE(run.started()) << run.error();
        run.setClock(1800000000);
        ASSERT_EQ(0, run.ask("rplayer.init")["code"]);
        const json reply = run.ask(c.request, c.params);
        const json base = valueAt(reply, "/notice/base");
        ASSERT_TRUE(base.is_object()) << reply.dump().substr(0, 600);
        ASSERT_EQ(13, valueAt(base, "/level")) << reply.dump().substr(0, 600);
        EXPECT_EQ(15, valueAt(base, "/max_compass"));
        EXPECT_EQ(c.compass, base.value("compass", 10LL));
        EXPECT_EQ(c.next, valueAt(base, "/next_compass_cd"));
        EXPECT_EQ(c.full, valueAt(base, "/finish_compass_cd"));
    }
}

// The room of the copper islands of grade 1 as the list shows it now; null when it lists none.
json islandRoom(DemoRecord& demo, const char* id)
{
    const json rooms = demo.ask("island.get_list", {1, "copper"})["data"]["room_list"];
    for (const json& room : rooms) {
        if (room["room_id"] == id) {
            return room;
        }
    }
    return json();
}

TEST(ScenarioRules, AnIslandWonIsThePlayersOnTheMapUntilHeLeavesIt)
{
    DemoRecord demo;
    ASSERT_TRUE(demo.started()) << demo.error();
    // A free island is guarded, and the guard is the enemy the fight names.
    EXPECT_EQ("Black Finn", islandRoom(demo, "4")["capture_name"]);
    const json fight = demo.ask("island.do_fight", {0, 1, "4", "copper"});
    const json& battle = fight["data"]["battle_data"]["base"];
    EXPECT_EQ("Black Finn", battle["opp"]["group_info"]["username"]);
    ASSERT_EQ(1, battle["result"]["result"]);
    EXPECT_EQ(1, fight["data"]["add_num"] == 1500 ? 1 : 0);

    const json held = islandRoom(demo, "4");
    EXPECT_EQ(1, held["status"]);
    EXPECT_EQ(0, held["capture_second"]);
    EXPECT_EQ("Captain Mara", held["capture_name"]);
    EXPECT_EQ(0, demo.ask("island.get_list", {1, "copper"})["data"]["garrison_cd"]);
    // The garrison card guards it for its time; the list tells what is left of it.
    EXPECT_EQ(7200, demo.ask("island.use_garrison_card")["data"]["garrison_cd"]);
    demo.setClock(kDemoStart + 100);
    EXPECT_EQ(7100, demo.ask("island.get_list", {1, "copper"})["data"]["garrison_cd"]);
    EXPECT_EQ(100, islandRoom(demo, "4")["capture_second"]);
    EXPECT_EQ(1, islandRoom(demo, "4")["card_status"]);
    // Another island is not his to leave; his own is, and then it is free.
    EXPECT_EQ(1, demo.ask("island.leave", {"5", "copper"})["data"]["error"]);
    EXPECT_EQ(0, demo.ask("island.leave", {"4", "copper"})["data"]["error"]);
    EXPECT_EQ(0, islandRoom(demo, "4")["status"]);
    EXPECT_EQ(1, demo.ask("island.leave", {"4", "copper"})["data"]["error"]) << "left once";
    EXPECT_EQ(2, demo.ask("island.use_garrison_card")["data"]["error"]) << "no island to guard";
}

// What a won island pays is counted by the stand-in's clock from the win, through the record the
// win's reply left: the list tells the seconds held, the leave pays the room's 50 copper a whole
// minute.
TEST(ScenarioRules, AnIslandHeldPaysItsRateForEveryWholeMinuteOfIt)
{
    struct HeldCase {
        long long seconds;
        long long paid;
    };
    const HeldCase cases[] = {{59, 0}, {60, 50}, {92, 50}, {139, 100}, {14399, 11950}};
    for (const HeldCase& c : cases) {
        SCOPED_TRACE(c.seconds);
        DemoRecord demo;
        ASSERT_TRUE(demo.started()) << demo.error();
        const json fight = demo.ask("island.do_fight", {0, 1, "4", "copper"});
        ASSERT_EQ(1, fight["data"]["battle_data"]["base"]["result"]["result"]);
        demo.setClock(kDemoStart + c.seconds);
        const json held = islandRoom(demo, "4");
        EXPECT_EQ(1, held["status"]);
        EXPECT_EQ(c.seconds, held["capture_second"]);
        const long long before = demo.holding("copper");
        const json left = demo.ask("island.leave", {"4", "copper"});
        EXPECT_EQ(json({{"error", 0}, {"add_type", "copper"}, {"add_num", c.paid}}), left["data"]);
        EXPECT_EQ(c.paid, demo.holding("copper") - before);
    }
}

// A clock file that tells no time leaves the machine's clock to count: the win is stamped by it.
TEST(ScenarioRules, AClockFileWithoutAWholeNumberLeavesTheMachinesClock)
{
    DemoRecord demo;
    ASSERT_TRUE(demo.started()) << demo.error();
    demo.writeClock(R"("soon")");
    const long long before = static_cast<long long>(std::time(nullptr));
    ASSERT_EQ(0, demo.ask("island.do_fight", {0, 1, "4", "copper"})["data"]["error"]);
    const long long after = static_cast<long long>(std::time(nullptr));
    demo.setClock(after + 92);
    const long long held = islandRoom(demo, "4")["capture_second"].get<long long>();
    EXPECT_GE(held, 92);
    EXPECT_LE(held, 92 + (after - before));
}

// A raid after the pending spoils are collected, straight on a slot of the list the collect
// left: the encounter and the spoils are those of the ship at that slot.
TEST(ScenarioRules, ARaidIsOnTheShipOfTheSlotChosenAndPaysHerCargo)
{
    struct SlotCase {
        int slot;
        const char* key;    // the ship raided; null: the raid is refused
        const char* cargo;  // what her spoils pay, the encounter passed
    };
    const SlotCase cases[] = {
        {1, nullptr, nullptr},  // the ship just collected is sunk
        {2, "2", R"({"copper": 4000, "box_supply": 1})"},
        {3, "3", R"({"rum": 120, "windbottle": 1})"},
    };
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(c.slot);
        DemoRecord demo;
        ASSERT_TRUE(demo.started()) << demo.error();
        ASSERT_EQ(0, demo.ask("rdock.gain_raid")["data"]["error"]);
        const json raid = demo.ask("rdock.raid", {c.slot});
        if (c.key == nullptr) {
            EXPECT_EQ(1, raid["data"]["error"]);
            EXPECT_FALSE(raid.contains("notice"));
            continue;
        }
        ASSERT_EQ(0, raid["data"]["error"]) << raid.dump();
        const json& dock = demo.record()["building"]["dock"];
        const std::string slot = std::to_string(c.slot);
        EXPECT_EQ(c.key, dock["raid_target_key"]);
        EXPECT_EQ(dock["raid_targets"][slot]["key"], dock["raid_target_key"]);
        EXPECT_EQ(1, dock["raid_targets"][slot]["status"]);
        EXPECT_EQ(1, dock["meet_player"]) << "the demo's raids meet enemy ships";
        EXPECT_EQ(0, dock["raid_battle_result"]);

        ASSERT_EQ(0, demo.ask("rdock.accelerate_raid")["data"]["error"]);
        const json cargo = json::parse(c.cargo);
        std::map<std::string, long long> before;
        for (const auto& what : cargo.items()) {
            before[what.key()] = demo.holding(what.key());
        }
        const json spoils = demo.ask("rdock.gain_raid");
        ASSERT_EQ(0, spoils["data"]["error"]) << spoils.dump();
        for (const auto& what : cargo.items()) {
            EXPECT_EQ(what.value().get<long long>(), demo.holding(what.key()) - before[what.key()]) << what.key();
        }
        EXPECT_EQ(cargo.size(), spoils["data"]["award_list"].size());
        EXPECT_EQ(2, demo.record()["building"]["dock"]["raid_targets"][slot]["status"]);
    }
}

TEST(ScenarioRules, EveryKindOfFightListsTheCardsThatFought)
{
    DemoRecord demo;
    ASSERT_TRUE(demo.started()) << demo.error();
    demo.ask("rarena.enter");
    demo.ask("rmatch.init");
    demo.ask("rfriend.get_list");
    demo.ask("monster.get_monster", {"20008"});
    demo.ask("rdock.gain_raid");
    demo.ask("rdock.raid", {2});
    demo.ask("island.get_list", {1, "copper"});
    const std::pair<const char*, json> fights[] = {{"rmission.attack", {"1001"}},
                                                   {"rmission.sweep", {"1001", 0}},
                                                   {"rarena.fight", {1}},
                                                   {"rmatch.attack", {"30111"}},
                                                   {"rfriend.match", {"20417"}},
                                                   {"monster.attack", {"20008", 0}},
                                                   {"rdock.attack_raid", {"20417"}},
                                                   {"island.do_fight", {0, 3, "4", "copper"}}};
    const std::set<int> lineUp = {1, 2, 3};
    for (const auto& [request, params] : fights) {
        SCOPED_TRACE(request);
        const json reply = demo.ask(request, params);
        const json& cards = reply["data"]["battle_data"]["base"]["result"]["cards"];
        ASSERT_TRUE(cards.is_array() && !cards.empty()) << reply.dump().substr(0, 400);
        std::set<int> fought;
        for (const json& card : cards) {
            fought.insert(card["id"].get<int>());
            EXPECT_EQ(card["now_level"], demo.record()["cards"][card["id"].dump()]["level"]);
            EXPECT_FALSE(card["card_key"].get<std::string>().empty());
        }
        EXPECT_EQ(std::string(request) == "island.do_fight" ? std::set<int>{3} : lineUp, fought);
    }
}

TEST(ScenarioRules, ThePlayerStandsInTheArenaAndLadderListsAsHeIsNow)
{
    DemoRecord demo;
    ASSERT_TRUE(demo.started()) << demo.error();
    auto own = [](const json& list) {
        for (const json& entry : list) {
            if (entry["uid"] == "10001") {
                return entry;
            }
        }
        return json();
    };
    // He rises a level and wins his way up both boards.
    demo.ask("rbuild.up_level", {"castle"});
    demo.ask("rarena.enter");
    demo.ask("rarena.fight", {1});
    demo.ask("rmatch.init");
    demo.ask("rmatch.attack", {"30111"});

    const json arena = own(demo.ask("rarena.enter")["data"]["opp_list"]);
    EXPECT_EQ(13, arena["level"]);
    EXPECT_EQ(497, arena["rank"]);
    EXPECT_EQ(demo.record()["arena"]["win_rate"], arena["win_rate"]);
    EXPECT_EQ(13, own(demo.ask("rarena.refurbish")["data"]["opp_list"])["level"]);

    const json ladder = demo.ask("rmatch.init")["data"]["opp_list"];
    EXPECT_EQ(13, own(ladder)["level"]);
    EXPECT_EQ(36, own(ladder)["rank"]);
    // The ladder stays in rank order, one player to a rank.
    std::set<long long> ranks;
    for (std::size_t i = 0; i < ladder.size(); ++i) {
        ranks.insert(ladder[i]["rank"].get<long long>());
        if (i > 0) {
            EXPECT_LT(ladder[i - 1]["rank"].get<long long>(), ladder[i]["rank"].get<long long>());
        }
    }
    EXPECT_EQ(ladder.size(), ranks.size());

    // His strength is that of the line-up he stands in now, though its change told no strength.
    const json lineup = demo.ask("rplayer.set_lineup", {"f1", {1, 4, 0, 0, 0}, "base"});
    ASSERT_EQ(0, lineup["data"]["error"]) << lineup.dump();
    EXPECT_FALSE(lineup["notice"]["base"].contains("fight")) << lineup.dump();
    const json& cards = demo.record()["cards"];
    EXPECT_EQ(cards["1"]["score"].get<long long>() + cards["4"]["score"].get<long long>(),
              own(demo.ask("rarena.enter")["data"]["opp_list"])["fight"]);
}

}  // namespace
