// The battle record's reading on arbitrary JSON: the bytes as a record the load data holds
// and as a local record file. Whatever the input, the record read must keep the promises the
// step player relies on: one per-unit entry per unit, and only ids that name a unit.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "battle/BattleRecord.h"
#include "battle/JsonMembers.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void check(const BattleRecord& record)
{
    for (const BattleStep& step : record.steps) {
        if (step.targetSkills.size() != step.targets.size() || step.targetSkillNames.size() != step.targets.size() ||
            step.targetHpChanges.size() != step.targets.size() || step.actorHpChanges.size() != step.actors.size()) {
            abort();
        }
        for (const auto* units : {&step.actors, &step.targets}) {
            for (const std::string& id : *units) {
                if (!id.empty() && record.findUnit(id) == nullptr) {
                    abort();
                }
            }
        }
        step.actingSide();
    }
    for (const BattleSide& side : record.sides) {
        for (const BattleWarrior& warrior : side.warriors) {
            if (warrior.slot < 1 || warrior.slot > kFormationSlotCount || warrior.maxHp < warrior.hp ||
                (!warrior.unitId.empty() && record.findUnit(warrior.unitId) != &warrior)) {
                abort();
            }
        }
        side.leader();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tide::fuzz::quietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);

    JsonCore::Value value;
    value.loadFromString(text);
    check(BattleRecord::fromValue(value));
    battleOutcomeOf(value);

    // The result screen's drops: a second look at the record they were stored into adds nothing.
    const JsonCore::Array drops = battleDropsWithHoliday(value);
    if (jsonMember(value, "base").getType() == JsonCore::kObject) {
        value["base"]["awards"] = JsonCore::Value(drops);
        if (!(battleDropsWithHoliday(value) == drops)) {
            abort();
        }
    }

    JsonCore::Value battleData;
    if (readBattleRecordText(text, "fuzz", battleData)) {
        JsonCore::Value record;
        if (!storeBattleRecord(record, battleData, kBattleTypeOpeningDemo)) {
            abort();
        }
        check(BattleRecord::fromValue(record));
    }
    return 0;
}
