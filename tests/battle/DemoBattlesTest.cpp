// The demo's battles as a player watches them: the shipped opening demonstration and every
// battle record the stand-in's demo scenario answers with, played over the built bundle with the
// demo's tables and generated figures. Each is a real fight whose end agrees with its result.
#include <cctype>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "battle/BattleCore.h"
#include "battle/BattleEffects.h"
#include "battle/BattleRecord.h"
#include "battle/HeroUnit.h"
#include "battle/JsonMembers.h"
#include "tests/battle/BattleStage.h"
#include "tests/fixtures/battles/BattleFixtures.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"

namespace tide::test {
namespace {

const std::string kContent = HARBOUR_CONTENT_DIR;

struct DemoBattle {
    std::string name;
    JsonCore::Value record;
};

void PrintTo(const DemoBattle& battle, std::ostream* out)
{
    *out << battle.name;
}

JsonCore::Value readJson(const std::string& path)
{
    JsonCore::Value value;
    value.loadFromString(FileSandbox::read(path));
    return value;
}

// The shipped demonstration, and each reply of the demo scenario that carries a battle, as the
// battle load data would hold them.
std::vector<DemoBattle> demoBattles()
{
    std::vector<DemoBattle> battles;
    JsonCore::Value shipped =
        jsonMember(jsonMember(readJson(kContent + "/data/json/battle_show_model.json"), "data"), "battle_data");
    shipped["type"] = JsonCore::Value(kBattleTypeOpeningDemo);
    battles.push_back({"opening_demonstration", shipped});
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(kContent + "/scenarios/demo")) {
        if (entry.path().extension() == ".json") {
            files.push_back(entry.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        const JsonCore::Value replies = readJson(file);
        const JsonCore::Array& list = replies.getType() == JsonCore::kArray ? replies.getArray() : JsonCore::Array();
        std::vector<JsonCore::Value> each(list.getBegin(), list.getEnd());
        if (replies.getType() == JsonCore::kObject) {
            each.push_back(replies);
        }
        for (size_t i = 0; i < each.size(); ++i) {
            JsonCore::Value record = jsonMember(jsonMember(each[i], "data"), "battle_data");
            if (record.getType() != JsonCore::kObject) {
                continue;
            }
            record["type"] = JsonCore::Value(kBattleTypeMission);
            // The reply's whole name, as two areas may each answer an "attack".
            std::string stem = std::filesystem::path(file).stem().string();
            std::replace_if(stem.begin(), stem.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) == 0; }, '_');
            battles.push_back({stem + "_" + std::to_string(i), record});
        }
    }
    return battles;
}

class DemoBattlesTest : public DemoBattleStageTest, public ::testing::WithParamInterface<DemoBattle> {};

TEST_P(DemoBattlesTest, TheFightEndsAsItsResultSays)
{
    const JsonCore::Value& played = GetParam().record;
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

TEST_F(DemoBattleStageTest, TheOpeningDemonstrationIsARealFightWithARealResult)
{
    const DemoBattle demonstration = demoBattles().front();
    const BattleRecord record = BattleRecord::fromValue(demonstration.record);
    EXPECT_EQ(kBattleTypeOpeningDemo, record.type);
    const JsonCore::Value& base = jsonMember(demonstration.record, "base");
    const JsonCore::Value& result = jsonMember(base, "result");
    EXPECT_EQ(1, jsonMember(result, "result").getInt());
    EXPECT_GT(jsonMember(result, "kill").getInt(), 0);
    EXPECT_GT(jsonMember(result, "add_exp").getInt(), 0);
    EXPECT_FALSE(jsonMember(result, "cards").getArray().isEmpty());
    EXPECT_FALSE(jsonMember(base, "awards").getArray().isEmpty());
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

INSTANTIATE_TEST_SUITE_P(Demo, DemoBattlesTest, ::testing::ValuesIn(demoBattles()),
                         [](const ::testing::TestParamInfo<DemoBattle>& info) { return info.param.name; });

}  // namespace
}  // namespace tide::test
