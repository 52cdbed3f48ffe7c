/*
 * Checks the stored battles against the descriptions that generate them, against the stored
 * tables, and for the range of cases they are meant to cover. storedBattles supplies the
 * descriptions; recordOf turns one into the value a battle would load, and BattleRecord::fromValue
 * reads that into the record under test. Tests that look up cards, troops or skills first put the
 * stored tables into the sandbox and then load them, in that order. The last test reduces one
 * battle to a set of labels and compares it with a list of required paths.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "battle/BattleRecord.h"
#include "data/CardTables.h"
#include "data/TroopTables.h"
#include "tests/battle/BattleTestSupport.h"
#include "tests/data/JsonText.h"
#include "tests/fixtures/battles/BattleFixtures.h"
#include "tests/support/LogCapture.h"

namespace tide::test {
namespace {

// Begins with a semicolon because it is appended to the name of the file that differs.
const char* const kRegenerate = "; run make_battle_fixtures <repository root> after changing a description";

class BattleFixturesTest : public TableTest {
protected:
    // The record a stored battle plays, as the battle load data would hold it.
    JsonCore::Value recordOf(const StoredBattle& battle)
    {
        // A battle that is not a local file is used straight from its description; a local one
        // goes through the file loader, so that path is tested too.
        if (!battle.localFile) {
            return battle.value;
        }
        sandbox.write(sandbox.bundlePath() + "download/json/" + battle.file,
                      FileSandbox::read(storedBattlesPath() + "/" + battle.file));
        JsonCore::Value record;
        // Cuts the five characters of ".json", as the loader takes the bare name: "loss.json" has
        // 9 characters and gives "loss". Each stored file name must therefore end in that
        // extension.
        const std::string name = battle.file.substr(0, battle.file.size() - 5);
        // This is an EXPECT because an ASSERT cannot be used in a function that returns a value;
        // after a failure the record goes back as the loader left it.
        EXPECT_TRUE(loadLocalBattleRecord(name, record, battle.type)) << battle.file;
        return record;
    }
};

// Non-fatal checks let one run report every file that is out of date.
TEST_F(BattleFixturesTest, TheStoredFilesAreWhatTheirDescriptionsMake)
{
    for (const StoredBattle& battle : storedBattles()) {
        JsonCore::Value stored;
        stored.loadFromString(FileSandbox::read(storedBattlesPath() + "/" + battle.file));
        // Both sides go through jsonText, so the comparison is of the parsed values and not of the
        // file's layout. The tables and seeds below are compared byte for byte.
        EXPECT_EQ(jsonText(stored), jsonText(battle.value)) << battle.file << kRegenerate;
    }
    for (const StoredFile& table : storedBattleTables()) {
        EXPECT_EQ(FileSandbox::read(storedBattlesPath() + "/data/" + table.file), table.bytes)
            << table.file << kRegenerate;
    }
    for (const StoredFile& seed : battleRecordSeeds()) {
        EXPECT_EQ(FileSandbox::read(fixturesPath() + "/../fuzz/corpus/battle_record/" + seed.file), seed.bytes)
            << seed.file << kRegenerate;
    }
}

TEST_F(BattleFixturesTest, EveryStoredBattleReadsCleanlyAgainstTheStoredTables)
{
    useStoredBattleTables(sandbox);
    loadBattleTables();
    for (const StoredBattle& battle : storedBattles()) {
        SCOPED_TRACE(battle.file);
        const JsonCore::Value value = recordOf(battle);
        // The capture starts after recordOf and is new for each battle, so it holds only what
        // reading this record logs.
        LogCapture log;
        const BattleRecord record = BattleRecord::fromValue(value);
        EXPECT_FALSE(log.contains("battle record:")) << log.text();
        EXPECT_EQ(record.type, battle.type);
        for (const BattleSide& side : record.sides) {
            EXPECT_NE(side.leader(), nullptr);
            for (const BattleWarrior& warrior : side.warriors) {
                EXPECT_NE(CardTable.find(warrior.cardKey), nullptr) << warrior.cardKey;
                EXPECT_NE(TroopTable.find(warrior.troopKey), nullptr) << warrior.troopKey;
            }
        }
        // Fatal, unlike the checks around it: a battle without steps ends the test here.
        ASSERT_FALSE(record.steps.empty());
        for (const BattleStep& step : record.steps) {
            EXPECT_LE(step.turn, record.maxTurns());
            // Both lists are walked by pointer, which avoids copying them; every unit a step names
            // must exist in the record.
            for (const auto* units : {&step.actors, &step.targets}) {
                for (const std::string& id : *units) {
                    EXPECT_NE(record.findUnit(id), nullptr) << id;
                }
            }
        }
    }
}

TEST_F(BattleFixturesTest, TheStoredBattlesWinLoseRunToTheTurnLimitAndShowEachBackground)
{
    useStoredBattleTables(sandbox);
    loadBattleTables();
    std::set<int> types;
    for (const StoredBattle& battle : storedBattles()) {
        const BattleRecord record = BattleRecord::fromValue(recordOf(battle));
        types.insert(record.type);
        // The expectations go by file name, so renaming a stored battle means renaming its branch
        // here as well.
        if (battle.file == "plain_win.json") {
            EXPECT_TRUE(record.outcome.won());
            EXPECT_EQ(record.outcome.rank, 3);
            EXPECT_FALSE(record.holidayAwards.empty());
        } else if (battle.file == "loss.json") {
            EXPECT_FALSE(record.outcome.won());
        } else if (battle.file == "turn_limit.json") {
            EXPECT_EQ(record.maxTurns(), 12);
            // The last step lies in turn 12 itself, so the battle used up its turns, and that
            // counts as not won.
            EXPECT_EQ(record.steps.back().turn, record.maxTurns());
            EXPECT_FALSE(record.outcome.won());
        }
    }
    // The background tells raids, the opening demonstration and sea monsters apart from
    // the rest, which take their mission's picture.
    for (int type : {kBattleTypeMission, kBattleTypeRaid, kBattleTypeOpeningDemo, kBattleTypeSeaMonster}) {
        EXPECT_EQ(types.count(type), 1u) << "no stored battle of type " << type;
    }
}

TEST_F(BattleFixturesTest, TheSkillBattleTakesEveryPath)
{
    useStoredBattleTables(sandbox);
    loadBattleTables();
    BattleRecord record;
    for (const StoredBattle& battle : storedBattles()) {
        if (battle.file == "every_skill.json") {
            // Taken from the description and not through recordOf; the first test already ties the
            // stored file to it.
            record = BattleRecord::fromValue(battle.value);
        }
    }
    auto rowOf = [](const std::string& key) -> JsonCore::Value {
        // A leading minus marks a suppressed skill and is not part of the table key, so "-x" is
        // looked up as "x".
        const std::string bare = !key.empty() && key[0] == '-' ? key.substr(1) : key;
        auto it = SkillTable.find(bare);
        // An unknown key gives a null value, which note reports as "no row".
        return it != SkillTable.getEnd() ? it->second : JsonCore::Value();
    };
    std::set<std::string> seen;
    // Adds the label "<where> <kind>" for a key. An empty key gives "empty" and a leading minus
    // "suppressed", whatever the table says; other keys give their row's effect_type, so an actor
    // key of type normal adds "actor normal".
    auto note = [&](const std::string& where, const std::string& key) {
        const JsonCore::Value row = rowOf(key);
        // A row that exists must have an effect member, since the result of find is used
        // unchecked. A null effect ends up as "no row" too.
        const JsonCore::Value effect = row.isNull() ? JsonCore::Value() : row.getObject().find("effect")->second;
        const std::string type =
            effect.isNull() ? "no row" : effect.getObject().find("effect_type")->second.getString();
        seen.insert(where + " " + (key.empty() ? "empty" : !key.empty() && key[0] == '-' ? "suppressed" : type));
        if (!effect.isNull()) {
            for (const char* member : {"efa", "efb", "efc"}) {
                const std::string value = effect.getObject().find(member)->second.getString();
                // Only 0 and 1 are kept as they are; any other value becomes "id", so "efa id"
                // stands for all of them. Suppressed keys count here too, because their row is
                // still found.
                seen.insert(std::string(member) + " " + (value == "0" || value == "1" ? value : "id"));
            }
        }
    };
    for (const BattleStep& step : record.steps) {
        const BattleActingSide acting = step.actingSide();
        if (acting != kBattleActingNone) {
            const int side = acting == kBattleActingSide0 ? 0 : 1;
            seen.insert("action side " + std::to_string(side));
            // Records that the other side had skills as well, although only the acting side's list
            // is examined below.
            if (!step.sideSkills[0].empty() && !step.sideSkills[1].empty()) {
                seen.insert("both sides listed");
            }
            for (const std::string& key : step.sideSkills[side]) {
                note("action", key);
            }
            // A side's action is examined for its side skills alone; actors, targets and hit point
            // changes are read from the other steps.
            continue;
        }
        for (const std::string& key : step.actorSkills) {
            note("actor", key);
        }
        for (const auto& keys : step.targetSkills) {
            for (const std::string& key : keys) {
                note("target", key);
            }
        }
        for (const std::string& key : step.actorSkillCandidates) {
            note("candidate", key);
            // Needs an sp key that differs from the last candidate, so a list of just one sp key
            // does not count.
            if (key.compare(0, 2, "sp") == 0 && step.actorSkillCandidates.back() != key) {
                seen.insert("sp candidate before others");
            }
        }
        // The first match wins: a step without actors is never counted by its targets, and "one
        // target" also takes in a step with none.
        seen.insert(step.actors.empty() ? "no actors" : step.targets.size() > 1 ? "several targets" : "one target");
        if (step.turn == 0) {
            seen.insert("no turn");
        }
        for (int change : step.targetHpChanges) {
            seen.insert(change == 0 ? "zero damage" : "damage");
        }
        for (int change : step.actorHpChanges) {
            seen.insert(change > 0 ? "actor healed" : change < 0 ? "actor hurt" : "actor unchanged");
        }
    }
    // Lists what has to be present, not all that may be: labels such as "damage" or "one target"
    // can be seen without being required. A new kind of effect is only enforced once its label is
    // added here.
    for (const char* path : {"action side 0",
                             "action side 1",
                             "both sides listed",
                             "action normal",
                             "action special",
                             "action nothing",
                             "action passive",
                             "action no row",
                             "action suppressed",
                             "action empty",
                             "actor normal",
                             "actor nothing",
                             "actor suppressed",
                             "actor passive",
                             "actor no row",
                             "target special",
                             "target nothing",
                             "target suppressed",
                             "target passive",
                             "target no row",
                             "candidate normal",
                             "candidate special",
                             "candidate nothing",
                             "candidate suppressed",
                             "sp candidate before others",
                             "efa 0",
                             "efa 1",
                             "efa id",
                             "efb 0",
                             "efb 1",
                             "efb id",
                             "efc 0",
                             "efc 1",
                             "efc id",
                             "no actors",
                             "several targets",
                             "no turn",
                             "zero damage",
                             "actor healed",
                             "actor hurt",
                             "actor unchanged"}) {
        EXPECT_EQ(seen.count(path), 1u) << "the skill battle lacks: " << path;
    }
}

}  // namespace
}  // namespace tide::test
