/*
 * Fetches the island room list before the contest scene is built and keeps the answer for it.
 * startLoading sends the saved room and the chosen kind, onIslandList stores the reply, and the
 * scene then reads the public fields of the one shared object.
 */
#include "screens/pvp/ContestIslandLoadStep.h"

#include "engine/core/TDUserDefault.h"
#include "foundation/GameUtils.h"
#include "screens/pvp/IslandRules.h"
#include "shell/kit/ContestIslandChoice.h"
#include "shell/kit/RecordView.h"

ContestIslandLoadStep* ContestIslandLoadStep::shared()
{
    // Never deleted: the island's screens read what it keeps until the process ends.
    static ContestIslandLoadStep* step = new ContestIslandLoadStep();
    return step;
}

ContestIslandLoadStep::ContestIslandLoadStep()
{
    // One request makes up this step; doneCount reaches this total when its reply is handled.
    totalCount = 1;
}

void ContestIslandLoadStep::startLoading()
{
    const int room = tide::TDUserDefault::sharedUserDefault()->getIntegerForKey("IslandRoomIndex");
    islandKind = contest_island_choice::chosen();
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(room));
    params.pushBack(JsonCore::Value(islandKind));
    sendStepRequest("island.get_list", params, gameservice_selector(ContestIslandLoadStep::onIslandList));
}

void ContestIslandLoadStep::onIslandList(GameServiceResponse* response)
{
    const RecordView data(replyData(response));
    // A reply with an error leaves the list and the end time untouched.
    if (data["error"].asInt() == 0) {
        roomList = data["room_list"].asArray();
        garrisonEndTime = secondsFromNow(data["garrison_cd"].asInt());
    }
    // Counted for a failed reply as well, so that an error does not keep the step from completing.
    ++doneCount;
}

void ContestIslandLoadStep::reset()
{
    doneCount = 0;
    roomList.clear();
    garrisonEndTime = 0;
    islandKind.clear();
}

void ContestIslandLoadStep::resetIslandView()
{
    // These are the keys ContestIslandScene::saveIslandView writes, so a key changed in one place
    // must be changed in the other.
    tide::TDUserDefault* defaults = tide::TDUserDefault::sharedUserDefault();
    defaults->setIntegerForKey("IslandRoomIndex", 1);
    defaults->setFloatForKey("Island_Scale", 0.75f);
    defaults->setFloatForKey("Island_XPos", 0.0f);
    defaults->setFloatForKey("Island_YPos", 0.0f);
    defaults->flush();
}
