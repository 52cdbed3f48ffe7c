/*
 * Reads, changes and clears two values held by the shared battle load object: the fight's record
 * and the encounter result.
 */
#include "state/scene/FinishedBattle.h"

#include "state/player/RecordReading.h"
#include "state/scene/SceneLoadSteps.h"

namespace finished_battle {

const JsonCore::Value& record()
{
    return BattleSceneLoadData::sharedBattleSceneLoadData()->battleRecord;
}

const JsonCore::Value& encounterResult()
{
    return BattleSceneLoadData::sharedBattleSceneLoadData()->battleResult;
}

void keepEncounterResult(const JsonCore::Value& result)
{
    BattleSceneLoadData::sharedBattleSceneLoadData()->battleResult = result;
}

void keepShownDrops(const JsonCore::Array& drops)
{
    JsonCore::Value& record = BattleSceneLoadData::sharedBattleSceneLoadData()->battleRecord;
    // Checked before the write below, which counts on a "base" object already being there.
    if (record_reading::memberOf(record, "base").getType() != JsonCore::kObject) {
        return;
    }
    record["base"]["awards"] = JsonCore::Value(drops);
}

void forget()
{
    BattleSceneLoadData* data = BattleSceneLoadData::sharedBattleSceneLoadData();
    // References handed out earlier by record() and encounterResult() point at these same values
    // and read null from here on.
    data->battleRecord.setNull();
    data->battleResult.setNull();
}

}  // namespace finished_battle
