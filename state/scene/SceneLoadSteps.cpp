#include "state/scene/SceneLoadSteps.h"

#include "foundation/ScreenGlobals.h"

#include "engine/core/TDUserDefault.h"
#include "foundation/GameUtils.h"
#include "state/player/RecordReading.h"
#include "state/scene/PlayerLoadData.h"
#include "state/scene/SceneFlowDoors.h"
#include "state/scene/SceneKind.h"
#include "state/scene/TransitionScene.h"

using record_reading::arrayOf;
using record_reading::intOf;
using record_reading::memberOf;
using record_reading::objectOf;

namespace {

// The ladder's "you cannot fight now" answer: the player is sent to the city, not the login.
constexpr int kLadderUnavailable = 9;

}  // namespace

// The singletons are never deleted: screens read what they keep until the process ends.

MainSceneLoadData* MainSceneLoadData::sharedMainSceneLoadData()
{
    static MainSceneLoadData* shared = new MainSceneLoadData();
    return shared;
}

void MainSceneLoadData::reset()
{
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
    doneCount = 1;
}

void BattleSceneLoadData::reset()
{
    doneCount = 0;
    battleRecord.setNull();
    battleResult.setNull();
}

ArenaSceneLoadData* ArenaSceneLoadData::sharedArenaSceneLoadData()
{
    static ArenaSceneLoadData* shared = new ArenaSceneLoadData();
    return shared;
}

ArenaSceneLoadData::ArenaSceneLoadData()
{
    totalCount = 1;
}

void ArenaSceneLoadData::startLoading()
{
    arenaInfo.clear();
    totalCount = 1;
    doneCount = 0;
    sendStepRequest("rarena.init", {}, gameservice_selector(ArenaSceneLoadData::onArenaInit));
}

void ArenaSceneLoadData::onArenaInit(GameServiceResponse* response)
{
    const JsonCore::Value& data = replyData(response);
    if (intOf(data, "error") != 0) {
        showStepDialog("@connect_error_8", callfuncO_selector(ArenaSceneLoadData::onErrorConfirmed));
        return;
    }
    arenaInfo["arean_base_info"] = memberOf(data, "arean_base_info");
    ++doneCount;
}

void ArenaSceneLoadData::onErrorConfirmed(tide::TDObject* dialog)
{
    onReturnToLoginPressed(dialog);
}

void ArenaSceneLoadData::reset()
{
    doneCount = 0;
    arenaInfo.clear();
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
    monsterInfo.clear();
    happyEncounters.clear();
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(PlayerLoadData::sharedPlayerLoadData()->record.roleId));
    params.pushBack(JsonCore::Value("base"));
    sendStepRequest("monster.get_monster", params, gameservice_selector(ChapterSceneLoadData::onMonsterInfo));
}

void ChapterSceneLoadData::onMonsterInfo(GameServiceResponse* response)
{
    const JsonCore::Value& data = replyData(response);
    const int error = intOf(data, "error");
    if (error == 1) {
        monsterInfo["error"] = JsonCore::Value(1);
    } else if (error == 0) {
        const JsonCore::Value& monster = memberOf(data, "monster_base_info");
        monsterInfo["error"] = JsonCore::Value(0);
        for (const char* key : {"alive", "is_kill", "is_award"}) {
            monsterInfo[key] = JsonCore::Value(intOf(monster, key));
        }
    }
    ++doneCount;
    sendStepRequest("rencounter.get_happy_encounter_list", {},
                    gameservice_selector(ChapterSceneLoadData::onHappyEncounters));
}

void ChapterSceneLoadData::onHappyEncounters(GameServiceResponse* response)
{
    const JsonCore::Value& data = replyData(response);
    if (intOf(data, "error") == 0) {
        happyEncounters = objectOf(data, "happy_encounter");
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

HighLadderSceneLoadData* HighLadderSceneLoadData::sharedHighLadderSceneLoadData()
{
    static HighLadderSceneLoadData* shared = new HighLadderSceneLoadData();
    return shared;
}

HighLadderSceneLoadData::HighLadderSceneLoadData()
{
    totalCount = 1;
}

void HighLadderSceneLoadData::startLoading()
{
    sendStepRequest("rmatch.init", {}, gameservice_selector(HighLadderSceneLoadData::onMatchInit));
}

void HighLadderSceneLoadData::onMatchInit(GameServiceResponse* response)
{
    const JsonCore::Value& data = replyData(response);
    const int error = intOf(data, "error");
    if (error == kLadderUnavailable) {
        showStepDialog("@pop_arena_1", callfuncO_selector(HighLadderSceneLoadData::onErrorConfirmed));
    } else if (error == 0) {
        matchInfo["opp_list"] = JsonCore::Value(arrayOf(data, "opp_list"));
        ++doneCount;
    } else {
        showStepDialog("@connect_error_8", callfuncO_selector(HighLadderSceneLoadData::onReturnToLoginPressed));
    }
}

void HighLadderSceneLoadData::onErrorConfirmed(tide::TDObject* /*dialog*/)
{
    runSceneSwitch(kSceneKindMainCity, -1, std::string());
}

void HighLadderSceneLoadData::reset()
{
    doneCount = 0;
    matchInfo.setNull();
}

ContestIslandSceneLoadData* ContestIslandSceneLoadData::sharedContestIslandSceneLoadData()
{
    static ContestIslandSceneLoadData* shared = new ContestIslandSceneLoadData();
    return shared;
}

ContestIslandSceneLoadData::ContestIslandSceneLoadData()
{
    totalCount = 1;
}

void ContestIslandSceneLoadData::startLoading()
{
    const int room = tide::TDUserDefault::sharedUserDefault()->getIntegerForKey("IslandRoomIndex");
    islandKind = screenGlobals().mainCity.contestIslandKind;
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(room));
    params.pushBack(JsonCore::Value(islandKind));
    sendStepRequest("island.get_list", params, gameservice_selector(ContestIslandSceneLoadData::onIslandList));
}

void ContestIslandSceneLoadData::onIslandList(GameServiceResponse* response)
{
    const JsonCore::Value& data = replyData(response);
    if (intOf(data, "error") == 0) {
        roomList = arrayOf(data, "room_list");
        garrisonEndTime = secondsFromNow(intOf(data, "garrison_cd"));
    }
    ++doneCount;
}

void ContestIslandSceneLoadData::reset()
{
    doneCount = 0;
    roomList.clear();
    garrisonEndTime = 0;
    islandKind.clear();
    resetScreenGlobals(ScreenGlobalsGroup::Island);
}
