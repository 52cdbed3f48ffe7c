/*
 * Loads the player's state as a chain in which one step's handler starts the next: the table
 * stages if they are asked for, then the player, the guide progress where needed, and the board.
 * Progress is doneCount against totalCount, so a path that misses a step leaves the count short.
 * The record filled here is also the one the level source and the reply merge reach through the
 * shared object.
 */
#include "state/scene/PlayerLoadData.h"

#include <string>

#include "base/TDLog.h"
#include "data/GuideTables.h"
#include "data/PlayerLevelSource.h"
#include "engine/platform/device/DeviceModule.h"
#include "net/GameServiceHooks.h"
#include "net/RecordView.h"
#include "state/player/RecordReading.h"
#include "state/player/ReplyMerge.h"
#include "state/replies/DeclaredReplies.h"
#include "state/scene/LoginSceneLoadData.h"
#include "state/scene/TransitionScene.h"

using record_reading::memberOf;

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

}  // namespace

PlayerLoadData* PlayerLoadData::sharedPlayerLoadData()
{
    // Never deleted: screens may read the record until the process ends.
    static PlayerLoadData* shared = new PlayerLoadData();
    return shared;
}

// Runs inside the first-use initialisation of the shared object, so nothing called here may ask
// for sharedPlayerLoadData(). The two registered helpers ask for it only when they are used.
PlayerLoadData::PlayerLoadData()
{
    totalCount = gameTableStageCount + kOwnSteps;
    setPlayerLevelSource(&g_liveRecordLevel);
    connectRepliesToPlayerRecord();
}

// Runs at start-up and again when the record is created, so both calls here have to bear being
// repeated.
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
            // Cleared only once the stages have been started: a load that finds no transition
            // scene leaves the tables asked for, and the next load tries again.
            login->tableLoadRequested = false;
            return;
        }
        // The stages tick on the transition scene; without one the player still gets in.
        tide::logMessage("player load: no transition scene is loading; the tables are not loaded");
    }
    // No table stage reports on this path, so only the four own steps count; with the stages left
    // in the total, the count would stop short of it.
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
    const JsonCore::Value& data = replyData(response);
    loadPlayerInitReply(record, data, response != nullptr ? response->getNotice() : JsonCore::Value());
    ++doneCount;
    if (record.isGuide != 0) {
        // No guide request is sent for this player, so the guide's step is counted here and the
        // board follows at once.
        ++doneCount;
        requestBoard();
    } else {
        // Every guide in the table starts at 0 and the reply then overwrites those it names, so
        // one the reply leaves out stays at 0.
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
    const RecordView data(replyData(response));
    if (data["error"].asInt() != 0) {
        // The guide step stays uncounted here. The board is still requested, but without table
        // stages the count ends at 3 of 4: request, reply and board.
        showStepDialog("@connect_error_8", callfuncO_selector(PlayerLoadData::onReturnToLoginPressed));
    } else {
        const RecordView guides = data.required("guide_info");
        for (auto it = guides.asObject().getBegin(); it != guides.asObject().getEnd(); ++it) {
            record.guideProgress[it->first] = JsonCore::Value(guides[it->first].asInt());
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
    if (RecordView(data)["error"].asInt() == 0) {
        // A refused board leaves record.boardInfo as it was; the step below counts either way, so
        // a refusal does not hold up the load.
        keepBoard(data);
    }
    ++doneCount;
}

void PlayerLoadData::keepBoard(const JsonCore::Value& replyData)
{
    RecordView(replyData)["board_info"]["base"]["base"].expectList();
    // Stored before the list check, so a "board_info" without a readable list still replaces the
    // earlier board.
    record.boardInfo = memberOf(replyData, "board_info");
    // The notices' texts are read now, while the reply is in hand: the board shows them later.
    if (memberOf(memberOf(record.boardInfo, "base"), "base").getType() != JsonCore::kArray) {
        return;
    }
    JsonCore::Value& list = record.boardInfo["base"]["base"];
    for (unsigned i = 0; i < list.getArray().getSize(); ++i) {
        JsonCore::Value& notice = list[i];
        if (notice.getType() != JsonCore::kObject) {
            continue;  // the list's own check told of it
        }
        const RecordView read = RecordView::inReply(notice, "data \"board_info\" \"base\" \"base\"[]");
        for (const char* key : {"date", "title_sc", "board_sc"}) {
            // A text that reads as null is left alone; the others are replaced in the record by
            // their text form.
            if (!read[key].isNull()) {
                notice[key] = JsonCore::Value(read[key].asText());
            }
        }
    }
}

void PlayerLoadData::onBoardDropped(GameServiceResponse* /*response*/)
{
    tide::logMessage("player load: the notice board could not be fetched; going on without it");
    ++doneCount;
}

void PlayerLoadData::reset()
{
    doneCount = 0;
    // The full count again, which startLoading() lowers to 4 when the tables are not loaded.
    // startLoading() does not zero doneCount itself, so a repeated load needs this reset first.
    totalCount = gameTableStageCount + kOwnSteps;
    record = PlayerRecord();
}
