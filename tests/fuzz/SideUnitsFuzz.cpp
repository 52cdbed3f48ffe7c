// The battle sides built from arbitrary record JSON, over empty tables: whatever the input, a
// side builds exactly the units the record's reading lists, in slot order and under the same
// lineup indexes, so every unit id a step may name has its unit; hp shown stays within max hp.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "battle/BattleRecord.h"
#include "battle/CorpUnit.h"
#include "battle/HeroUnit.h"
#include "battle/JsonMembers.h"
#include "engine/core/TDPoolManager.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void checkSide(const JsonCore::Value& base, const BattleSide& read, int side)
{
    const JsonCore::Value& sections = jsonMember(base, side == 0 ? "player" : "opp");
    CorpUnit* corp = CorpUnit::create(nullptr);
    const int built = corp->buildUnits(jsonMember(sections, "group_info"), jsonMember(sections, "warrior_infos"),
                                       jsonMember(sections, "basic_info"), side);
    if (built != static_cast<int>(read.warriors.size()) || built != corp->getUnitCount()) {
        abort();
    }
    for (int i = 0; i < built; ++i) {
        SamuriUnit* unit = corp->getUnitAt(i);
        const BattleWarrior& warrior = read.warriors[static_cast<size_t>(i)];
        if (unit == nullptr || unit->getIndex() != i || unit->getWarriorId() != std::to_string(warrior.slot) ||
            unit->getLineupIndex() != warrior.lineupIndex || unit->getTag() != warrior.nodeTag ||
            unit->getHp() > unit->getMaxHp() || unit->getSoldierTotal() != 0) {
            abort();
        }
        unit->setHp(unit->getHp() - 1);
        unit->refreshTroop(true);
        unit->playAction(kUnitActionSkillEffect);
    }
    corp->refreshTotals(1);
    if (corp->getHp() > corp->getMaxHp()) {
        abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tide::fuzz::quietLog();
    tide::TDPoolManager::sharedPoolManager()->push();
    JsonCore::Value record;
    record.loadFromString(std::string(reinterpret_cast<const char*>(data), size));
    const BattleRecord read = BattleRecord::fromValue(record);
    const JsonCore::Value& base = jsonMember(record, "base");
    for (int side = 0; side < kBattleSideCount; ++side) {
        checkSide(base, read.sides[side], side);
    }
    tide::TDPoolManager::sharedPoolManager()->pop();
    return 0;
}
