#include "state/scene/PlayerLoadData.h"

#include <string>

#include "base/TDLog.h"
#include "data/GuideTables.h"
#include "data/PlayerLevelSource.h"
#include "engine/platform/device/DeviceModule.h"
#include "net/GameServiceHooks.h"
#include "state/player/RecordReading.h"
#include "state/player/ReplyMerge.h"
#include "state/replies/DeclaredReplies.h"
#include "state/scene/LoginSceneLoadData.h"
#include "state/scene/TransitionScene.h"

using record_reading::intOf;
using record_reading::memberOf;
using record_reading::objectOf;

namespace {

// The card tables read the player's level through this; it follows the live record.
class LiveRecordLevel : public PlayerLevelSource {
public:
    int playerLevel() const override { return PlayerLoadData::sharedPlayerLoadData()->record.level; }
};

LiveRecordLevel g_liveRecordLevel;

// Every successful game reply is merged into the live record before its callback runs.
class LiveRecordMerge : public ReplyMergeTarget {
public:
    void mergeReply(const JsonCore::Value& data, const JsonCore::Value& notice) override
    {
        applyReplyChanges(PlayerLoadData::sharedPlayerLoadData()->record, data, notice);
    }
};

LiveRecordMerge g_liveRecordMerge;

// Request sent, its reply, the guide and the board.
constexpr int kOwnSteps = 4;

PlayerLoadData* g_shared = nullptr;

}  // namespace

PlayerLoadData* PlayerLoadData::sharedPlayerLoadData()
{
    // Never deleted: screens may read the record until the process ends.
    static PlayerLoadData* shared = new PlayerLoadData();
    return shared;
}

const PlayerRecord* PlayerLoadData::liveRecord()
{
    return g_shared != nullptr ? &g_shared->record : nullptr;
}

PlayerLoadData::PlayerLoadData()
{
    g_shared = this;
    totalCount = gameTableStageCount + kOwnSteps;
    setPlayerLevelSource(&g_liveRecordLevel);
    connectRepliesToPlayerRecord();
}

void connectRepliesToPlayerRecord()
{
    declareAllReplies();
    setReplyMergeTarget(&g_liveRecordMerge);
}

void PlayerLoadData::startLoading()
{
    LoginSceneLoadData* login = LoginSceneLoadData::sharedLoginSceneLoadData();
    if (login->tableLoadRequested) {
        TransitionScene* loading = TransitionScene::loadingScene();
        if (loading != nullptr) {
            setTableLoadListener(this);
            startGameTableLoading(loading->getStageTickNode());
            login->tableLoadRequested = false;
            return;
        }
        // The stages tick on the transition scene; without one the player still gets in.
        tide::logMessage("player load: no transition scene is loading; the tables are not loaded");
    }
    totalCount = kOwnSteps;
    requestPlayerInit();
}

void PlayerLoadData::addLoadStep()
{
    ++doneCount;
}

void PlayerLoadData::onTablesLoaded()
{
    requestPlayerInit();
}

void PlayerLoadData::requestPlayerInit()
{
    ++doneCount;
    sendStepRequest("rplayer.init", {}, gameservice_selector(PlayerLoadData::onPlayerInit));
}

void PlayerLoadData::onPlayerInit(GameServiceResponse* response)
{
    loadPlayerInitReply(record, replyData(response), response != nullptr ? response->getNotice() : JsonCore::Value());
    ++doneCount;
    if (record.isGuide != 0) {
        ++doneCount;
        requestBoard();
    } else {
        for (auto it = GuideTable.getBegin(); it != GuideTable.getEnd(); ++it) {
            record.guideProgress[it->first] = JsonCore::Value(0);
        }
        sendStepRequest("rguide.init", {}, gameservice_selector(PlayerLoadData::onGuideInit));
    }
    const LoginSceneLoadData* login = LoginSceneLoadData::sharedLoginSceneLoadData();
    DeviceModule::sharedDeviceModule()->trackAccountLogin(record.roleId, login->storedEmail, record.level,
                                                          std::to_string(login->selectedServerId));
}

void PlayerLoadData::onGuideInit(GameServiceResponse* response)
{
    const JsonCore::Value& data = replyData(response);
    if (intOf(data, "error") != 0) {
        showStepDialog("@connect_error_8", callfuncO_selector(PlayerLoadData::onReturnToLoginPressed));
    } else {
        const JsonCore::Object& guides = objectOf(data, "guide_info");
        for (auto it = guides.getBegin(); it != guides.getEnd(); ++it) {
            record.guideProgress[it->first] = JsonCore::Value(it->second.getInt());
        }
        ++doneCount;
    }
    requestBoard();
}

void PlayerLoadData::requestBoard()
{
    sendStepRequest("operator.board", {}, gameservice_selector(PlayerLoadData::onBoardInfo),
                    gameservice_selector(PlayerLoadData::onBoardDropped));
}

void PlayerLoadData::onBoardInfo(GameServiceResponse* response)
{
    const JsonCore::Value& data = replyData(response);
    if (intOf(data, "error") == 0) {
        keepBoard(data);
    }
    ++doneCount;
}

void PlayerLoadData::keepBoard(const JsonCore::Value& replyData)
{
    record.boardInfo = memberOf(replyData, "board_info");
}

void PlayerLoadData::onBoardDropped(GameServiceResponse* /*response*/)
{
    tide::logMessage("player load: the notice board could not be fetched; going on without it");
    ++doneCount;
}

void PlayerLoadData::reset()
{
    doneCount = 0;
    totalCount = gameTableStageCount + kOwnSteps;
    record = PlayerRecord();
}
