/*
 * Load steps of the city, the battle and the chapter. The first two finish without a request,
 * while the chapter sends two in sequence, the second from the first one's handler, and counts
 * each reply. The counters live in singletons and must be back at zero before a load starts: the
 * transition zeroes them after a load, and reset does it at a reload.
 */
#include "state/scene/SceneLoadSteps.h"

#include "foundation/ScreenGlobals.h"

#include "foundation/GameUtils.h"
#include "net/RecordView.h"
#include "state/scene/ChapterLoad.h"
#include "state/scene/PlayerLoadData.h"
#include "state/scene/SceneFlowDoors.h"
#include "state/scene/SceneKind.h"

// The singletons are never deleted: screens read what they keep until the process ends.

MainSceneLoadData* MainSceneLoadData::sharedMainSceneLoadData()
{
    static MainSceneLoadData* shared = new MainSceneLoadData();
    return shared;
}

void MainSceneLoadData::reset()
{
    // The total of this step stays 0, so a count of 0 already means loaded.
    doneCount = 0;
    resetScreenGlobals(ScreenGlobalsGroup::MainCity);
    startupNoticesPending = 0;
}

BattleSceneLoadData* BattleSceneLoadData::sharedBattleSceneLoadData()
{
    static BattleSceneLoadData* shared = new BattleSceneLoadData();
    return shared;
}

BattleSceneLoadData::BattleSceneLoadData()
{
    totalCount = 1;
}

void BattleSceneLoadData::startLoading()
{
    totalCount = 1;
    // Set at each start because the transition zeroes it after each load; 1 of 1 then passes the
    // first poll.
    doneCount = 1;
}

void BattleSceneLoadData::reset()
{
    doneCount = 0;
    battleRecord.setNull();
    battleResult.setNull();
}

ChapterSceneLoadData* ChapterSceneLoadData::sharedChapterSceneLoadData()
{
    static ChapterSceneLoadData* shared = new ChapterSceneLoadData();
    return shared;
}

ChapterSceneLoadData::ChapterSceneLoadData()
{
    totalCount = 2;
}

void ChapterSceneLoadData::startLoading()
{
    // Emptied up front: a reply whose error is neither 0 nor 1 stores nothing, and the last
    // visit's data would otherwise remain.
    monsterInfo.clear();
    happyEncounters.clear();
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(PlayerLoadData::sharedPlayerLoadData()->record.roleId));
    params.pushBack(JsonCore::Value("base"));
    sendStepRequest("monster.get_monster", params, gameservice_selector(ChapterSceneLoadData::onMonsterInfo));
}

void ChapterSceneLoadData::onMonsterInfo(GameServiceResponse* response)
{
    const RecordView data(replyData(response));
    const int error = data["error"].asInt();
    if (error == 1) {
        chapter_load::keepNoSeaMonster();
    } else if (error == 0) {
        chapter_load::keepSeaMonster(data["monster_base_info"]);
    }
    // Counted whatever the error code, so a refused query does not hold up the chapter.
    ++doneCount;
    sendStepRequest("rencounter.get_happy_encounter_list", {},
                    gameservice_selector(ChapterSceneLoadData::onHappyEncounters));
}

void ChapterSceneLoadData::onHappyEncounters(GameServiceResponse* response)
{
    const RecordView data(replyData(response));
    if (data["error"].asInt() == 0) {
        chapter_load::keepHappyEncounters(data["happy_encounter"].asObject());
    }
    ++doneCount;
}

void ChapterSceneLoadData::reset()
{
    doneCount = 0;
    monsterInfo.clear();
    happyEncounters.clear();
    resetScreenGlobals(ScreenGlobalsGroup::Chapter);
}
