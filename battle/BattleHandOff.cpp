#include "battle/BattleHandOff.h"

#include "base/TDLog.h"
#include "battle/BattleRecord.h"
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

// The battle of the view as the record; false when there is none (a reply's declaration reads a
// battle that is no object as none), and the record stays as it was: a finished battle still has
// its way back to take.
bool storeBattle(const RecordView& battleData, int battleType)
{
    // A fight reply that always brings its battle reaches it with required(): one left out is
    // logged as the reply's fault.
    if (!battleData.expectObject()) {
        return false;
    }
    // A copy taken before the record empties: the battle may be the record itself.
    const JsonCore::Value data(battleData.asObject());
    return storeBattleRecord(battleRecord(), data, battleType);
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
