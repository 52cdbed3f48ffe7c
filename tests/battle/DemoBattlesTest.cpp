// The demo's battles as a player watches them: the shipped opening demonstration and every kind
// of fight the stand-in's demo scenario answers (its rules make each from the returning player's
// line-up), played over the built bundle with the demo's tables and generated figures. Each is a
// real fight whose end agrees with its result.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "battle/BattleCore.h"
#include "battle/BattleEffects.h"
#include "battle/BattleRecord.h"
#include "battle/HeroUnit.h"
#include "battle/JsonMembers.h"
#include "tests/battle/BattleStage.h"
#include "tests/fixtures/battles/BattleFixtures.h"
#include "tests/standin/StandinTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandinServer.h"

namespace tide::test {
namespace {

const std::string kContent = HARBOUR_CONTENT_DIR;

struct DemoBattle {
    std::string name;
    JsonCore::Value record;
};

JsonCore::Value readJson(const std::string& path)
{
    JsonCore::Value value;
    value.loadFromString(FileSandbox::read(path));
    return value;
}

// The shipped demonstration as the battle load data would hold it.
DemoBattle openingDemonstration()
{
    JsonCore::Value shipped =
        jsonMember(jsonMember(readJson(kContent + "/data/json/battle_show_model.json"), "data"), "battle_data");
    shipped["type"] = JsonCore::Value(kBattleTypeOpeningDemo);
    return {"opening_demonstration", shipped};
}

// A fight of the demo: the calls that show the player his enemy first, then the fight's.
struct DemoFight {
    const char* name;
    int type;
    std::vector<std::pair<const char*, const char*>> calls;  // request, parameters (JSON)
};

const DemoFight kDemoFights[] = {
    {"mission_lost", kBattleTypeMission, {{"rmission.attack", R"(["1003"])"}}},
    {"mission_won", kBattleTypeMission, {{"rmission.attack", R"(["1001"])"}}},
    {"sea_monster",
     kBattleTypeSeaMonster,
     {{"monster.get_monster", R"(["20008"])"}, {"monster.attack", R"(["20008", 0])"}}},
    {"arena", kBattleTypeArena, {{"rarena.enter", "[1]"}, {"rarena.fight", "[0]"}}},
    {"ladder", kBattleTypeLadder, {{"rmatch.init", "[]"}, {"rmatch.attack", R"(["20417"])"}}},
    {"duel", kBattleTypeFriendDuel, {{"rfriend.get_list", "[]"}, {"rfriend.match", R"(["20008"])"}}},
    {"raid", kBattleTypeRaid, {{"rdock.attack_raid", R"(["20417", ""])"}}},
    {"island",
     kBattleTypeIsland,
     {{"island.get_list", R"([1, "copper"])"}, {"island.do_fight", R"([0, 2, "4", "copper"])"}}},
};

void PrintTo(const DemoFight& fight, std::ostream* out)
{
    *out << fight.name;
}

// The fight as the stand-in answers the demo's returning player, as the battle load data would
// hold it; null when the server does not answer with one.
JsonCore::Value askFight(const DemoFight& fight)
{
    StandinServer server;
    server.options = {"--start-at", "rplayer.init=2"};
    if (!server.start(kContent + "/scenarios/demo", "")) {
        ADD_FAILURE() << server.error();
        return JsonCore::Value();
    }
    httplib::Client client("127.0.0.1", server.port());
    auto ask = [&client](const std::string& name, const standin_test::json& params) {
        auto result = client.Post("/game", standin_test::requestBody(name, params), "application/octet-stream");
        return result ? standin_test::decodeReply(result->body) : standin_test::json();
    };
    ask("rplayer.init", standin_test::json::array());
    standin_test::json reply;
    for (const auto& [request, params] : fight.calls) {
        reply = ask(request, standin_test::json::parse(params));
    }
    JsonCore::Value record;
    record.loadFromString(reply["data"]["battle_data"].dump());
    if (record.getType() == JsonCore::kObject) {
        record["type"] = JsonCore::Value(fight.type);
    }
    return record;
}

class DemoBattlesTest : public DemoBattleStageTest {
protected:
    // Plays the record to its end and holds what the playback shows to its result.
    void expectTheFightEndsAsItsResultSays(const JsonCore::Value& played);
};

class DemoFightsTest : public DemoBattlesTest, public ::testing::WithParamInterface<DemoFight> {};

void DemoBattlesTest::expectTheFightEndsAsItsResultSays(const JsonCore::Value& played)
{
    ASSERT_NE(stage(played), nullptr);
    LogCapture log;
    ASSERT_GE(ticksUntilResult(), 0) << finalState();
    // The figures and effects were all there, and every phase ended by its own reports.
    EXPECT_FALSE(log.contains("cannot be drawn")) << log.text();
    EXPECT_FALSE(log.contains("for a report; moved on")) << log.text();

    const JsonCore::Value& result = jsonMember(jsonMember(played, "base"), "result");
    int fallen[kBattleSideCount] = {0, 0};
    int standing[kBattleSideCount] = {0, 0};
    int hurt = 0;
    for (int side = 0; side < kBattleSideCount; ++side) {
        for (const BattleWarrior& warrior : core()->getBattle().sides[side].warriors) {
            SamuriUnit* unit = core()->unitById(warrior.unitId);
            ASSERT_NE(unit, nullptr) << warrior.unitId;
            // Each of its soldiers was made from the troop's generated figure.
            EXPECT_EQ(static_cast<int>(unit->getSoldiers().size()), unit->getSoldierTotal()) << warrior.unitId;
            fallen[side] += unit->getSoldierTotal() - unit->getLivingSoldiers();
            standing[side] += unit->getHp() > 0 ? 1 : 0;
            hurt += unit->getHp() < warrior.hp ? 1 : 0;
        }
    }
    EXPECT_GT(hurt, 0) << finalState();
    // A victory leaves no enemy standing; a defeat leaves one. The troops counted as lost and
    // slain are the soldiers seen to fall.
    EXPECT_EQ(jsonMember(result, "result").getInt() == 1, standing[1] == 0) << finalState();
    EXPECT_GT(standing[0] + standing[1], 0);
    EXPECT_EQ(jsonMember(result, "lost").getInt(), fallen[0]) << finalState();
    EXPECT_EQ(jsonMember(result, "kill").getInt(), fallen[1]) << finalState();
    EXPECT_GT(fallen[0] + fallen[1], 0) << finalState();
}

TEST_F(DemoBattlesTest, TheOpeningDemonstrationEndsAsItsResultSays)
{
    expectTheFightEndsAsItsResultSays(openingDemonstration().record);
}

TEST_P(DemoFightsTest, TheFightEndsAsItsResultSays)
{
    const JsonCore::Value played = askFight(GetParam());
    ASSERT_EQ(JsonCore::kObject, played.getType()) << "the stand-in answered no battle";
    expectTheFightEndsAsItsResultSays(played);
    // The result screen's cards are the player's that fought, whatever the kind of fight.
    std::vector<std::string> fielded;
    for (const BattleWarrior& warrior : BattleRecord::fromValue(played).sides[0].warriors) {
        fielded.push_back(warrior.cardKey);
    }
    std::vector<std::string> listed;
    for (const BattleCardExp& card : battleOutcomeOf(played).cards) {
        listed.push_back(card.cardKey);
        EXPECT_GT(card.id, 0) << card.cardKey;
    }
    std::sort(fielded.begin(), fielded.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_FALSE(listed.empty());
    EXPECT_EQ(fielded, listed);
}

TEST_F(DemoBattleStageTest, TheOpeningDemonstrationIsARealFightWithARealResult)
{
    const DemoBattle demonstration = openingDemonstration();
    const BattleRecord record = BattleRecord::fromValue(demonstration.record);
    EXPECT_EQ(kBattleTypeOpeningDemo, record.type);
    const JsonCore::Value& base = jsonMember(demonstration.record, "base");
    const JsonCore::Value& result = jsonMember(base, "result");
    EXPECT_EQ(1, jsonMember(result, "result").getInt());
    EXPECT_GT(jsonMember(result, "kill").getInt(), 0);
    EXPECT_GT(jsonMember(result, "add_exp").getInt(), 0);
    EXPECT_FALSE(jsonMember(result, "cards").getArray().isEmpty());
    // Nothing pays the demonstration's drops: it shows none.
    EXPECT_TRUE(jsonMember(base, "awards").getArray().isEmpty());
    // It shows a skill of each kind the battle shows: a card, a portrait and one without a show.
    std::vector<std::string> kinds;
    for (const BattleStep& step : record.steps) {
        std::vector<std::string> keys = step.actorSkillCandidates;
        keys.insert(keys.end(), step.sideSkills[0].begin(), step.sideSkills[0].end());
        for (const std::string& key : keys) {
            kinds.push_back(jsonMember(jsonMember(skillRow(key), "effect"), "effect_type").getString());
        }
    }
    for (const char* kind : {"normal", "special", "nothing"}) {
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << kind;
    }
}

TEST_F(BattleStageTest, ASeaMonsterStandsAloneInTheMonstersFormation)
{
    JsonCore::Value monster;
    for (const StoredBattle& battle : storedBattles()) {
        monster = battle.type == kBattleTypeSeaMonster ? battle.value : monster;
    }
    ASSERT_EQ(kBattleTypeSeaMonster, jsonMember(monster, "type").getInt());
    ASSERT_NE(stage(monster), nullptr);
    ASSERT_GE(ticksUntilPlaying(), 0);
    for (int side = 0; side < kBattleSideCount; ++side) {
        for (const BattleWarrior& warrior : core()->getBattle().sides[side].warriors) {
            SCOPED_TRACE(warrior.unitId);
            const SamuriUnit* unit = core()->unitById(warrior.unitId);
            ASSERT_NE(unit, nullptr);
            // The stored unit table: the default formation of five, the monster's of one.
            EXPECT_EQ(side == 1 ? 1 : 5, unit->getSoldierTotal());
            EXPECT_FLOAT_EQ(side == 1 ? 1.5f : 0.8f, unit->getUnitScale());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoFightsTest, ::testing::ValuesIn(kDemoFights),
                         [](const ::testing::TestParamInfo<DemoFight>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tide::test
