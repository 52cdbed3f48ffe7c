#include "battle/BattleHandOff.h"

#include "base/TDLog.h"
#include "battle/BattleRecord.h"
#include "state/player/RecordReading.h"
#include "state/scene/SceneKind.h"
#include "state/scene/SceneLoadSteps.h"
#include "state/scene/TransitionScene.h"

namespace {

JsonCore::Value& battleRecord()
{
    return BattleSceneLoadData::sharedBattleSceneLoadData()->battleRecord;
}

// The stored record gets the screen's members, its type kept, and the battle comes in.
void completeAndSwitch(JsonCore::Value& record, int battleType, const JsonCore::Object& extras)
{
    for (auto it = extras.getBegin(); it != extras.getEnd(); ++it) {
        record[it->first] = it->second;
    }
    record["type"] = battleType;
    runSceneSwitch(kSceneKindBattle, -1, std::string());
}

// The battle of the view as the record; false when it is no object (the record is then empty).
bool storeBattle(const RecordView& battleData, int battleType)
{
    // A copy taken before the record empties: the battle may be the record itself.
    const JsonCore::Value data = battleData.expectObject() ? JsonCore::Value(battleData.asObject()) : JsonCore::Value();
    return storeBattleRecord(battleRecord(), data, battleType);
}

// A battle fought at once is shown without being played, so the battle's reader never sees its
// drops: their counts are read now, through the view of the reply in hand, and kept as read.
void keepDropCounts(const RecordView& battleData)
{
    JsonCore::Value& record = battleRecord();
    for (const char* list : {"awards", "holiday_awards"}) {
        if (record_reading::memberOf(record_reading::memberOf(record, "base"), list).getType() != JsonCore::kArray) {
            continue;
        }
        const RecordView given = battleData["base"][list];
        JsonCore::Value& drops = record["base"][list];
        for (unsigned i = 0; i < drops.getArray().getSize(); ++i) {
            if (record_reading::isPresent(drops[i], "num")) {
                drops[i]["num"] = given.at(i)["num"].asCount();
            }
        }
    }
}

}  // namespace

bool startFight(const RecordView& battleData, int battleType, const JsonCore::Object& extras)
{
    if (!storeBattle(battleData, battleType)) {
        tide::logMessage("fight of type %d: no battle to start; the screen stays", battleType);
        return false;
    }
    completeAndSwitch(battleRecord(), battleType, extras);
    return true;
}

bool keepFoughtBattle(const RecordView& battleData, int battleType)
{
    if (!storeBattle(battleData, battleType)) {
        tide::logMessage("battle of type %d: nothing to show", battleType);
        return false;
    }
    keepDropCounts(battleData);
    return true;
}

bool startRecordedFight(const std::string& name, int battleType, const JsonCore::Object& extras)
{
    JsonCore::Value& record = battleRecord();
    if (!loadLocalBattleRecord(name, record, battleType)) {
        tide::logMessage("fight of type %d: no recorded battle '%s'; the screen stays", battleType, name.c_str());
        return false;
    }
    completeAndSwitch(record, battleType, extras);
    return true;
}
