/*
 * Runs the background polling as a chain of requests hung on one repeating timer. A tick sends the
 * first request, and each further one goes out from the callback of the answer before it, so a
 * link that is held back ends the chain until the next tick. The single instance lives in
 * g_schedule, which the constructor sets and purge clears, while the count of list answers stands
 * beside it and outlasts a single chain. Call start before relying on sharedGlobalSchedule, which
 * is null until then.
 */
#include "shell/kit/GlobalSchedule.h"

#include <string>

#include "engine/core/TDDirector.h"
#include "engine/core/TDScheduler.h"
#include "engine/layouts/HGListGuideDoor.h"
#include "net/GameService.h"
#include "net/GameServiceRequest.h"
#include "shell/kit/RunningScene.h"
#include "shell/kit/StartupDoors.h"
#include "state/player/RecordReading.h"
#include "state/scene/PlayerLoadData.h"

namespace {

GlobalSchedule* g_schedule = nullptr;
// Message-list answers over the whole process, 0 to 3.
int g_messageListReplies = 0;

// The scene kinds in which the heartbeat keeps quiet: login, player load, reload.
bool isQuietSceneKind(int kind)
{
    return kind == 1 || kind == 2 || kind == 11;
}

// With a null handler the request carries no callback and its answer moves nothing on here; target
// counts only together with a handler.
void sendPoll(const char* name, JsonCore::Array params, GlobalSchedule* target, GameServiceResponseHandler handler)
{
    auto* request = new GameServiceRequest();
    request->setName(name);
    request->getParams() = std::move(params);
    request->setShowLoading(false);
    if (handler != nullptr) {
        request->setCallback(target, handler, true);
    }
    GameService::sharedGameService()->sendRequest(request);
}

}  // namespace

GlobalSchedule::GlobalSchedule(float interval, float delay)
{
    tide::TDDirector::sharedDirector()->getScheduler()->scheduleSelector(schedule_selector(GlobalSchedule::tick), this,
                                                                         interval, tide::kRepeatForever, delay, false);
    g_schedule = this;
}

GlobalSchedule::~GlobalSchedule()
{
    // Only the instance that g_schedule names may clear it. After purge the pointer is already
    // null or names a newer heartbeat, which the late destruction of the old one must not wipe
    // out.
    if (g_schedule == this) {
        g_schedule = nullptr;
    }
}

void GlobalSchedule::start(float interval, float delay)
{
    if (g_schedule == nullptr) {
        new GlobalSchedule(interval, delay);  // the singleton's reference
    }
    // Stands outside the chain: it has no callback, so its answer is not counted in
    // g_messageListReplies, and it goes out without asking isPollingAllowed.
    requestMessageList();
    g_schedule->tick(0);
}

GlobalSchedule* GlobalSchedule::sharedGlobalSchedule()
{
    return g_schedule;
}

void GlobalSchedule::purge()
{
    g_messageListReplies = 0;
    if (g_schedule == nullptr) {
        return;
    }
    GlobalSchedule* schedule = g_schedule;
    // The pointer is cleared first, so the destructor finds nothing to undo; the local variable
    // still reaches the object to take it off the timer before the reference made in start is
    // given up.
    g_schedule = nullptr;
    schedule->getScheduler()->unscheduleSelector(schedule_selector(GlobalSchedule::tick), schedule);
    schedule->release();
}

void GlobalSchedule::requestMessageList()
{
    sendPoll("rmsg.get_list", JsonCore::Array(1, JsonCore::Value(0)), nullptr, nullptr);
}

bool GlobalSchedule::isPollingAllowed()
{
    return !isTransitionSceneRunning() && !isNewbieGuideShown();
}

void GlobalSchedule::tick(float /*dt*/)
{
    if (isQuietSceneKind(door<SceneFlowDoor>()->currentSceneKind()) || !isPollingAllowed()) {
        return;
    }
    sendPoll("game.hello", JsonCore::Array(), this, gameservice_selector(GlobalSchedule::onHelloResponse));
}

void GlobalSchedule::onHelloResponse(GameServiceResponse* /*response*/)
{
    // Asked again here because a scene switch or the guide may have begun while the answer was on
    // its way.
    if (isPollingAllowed()) {
        sendPoll("rmsg.get_list", JsonCore::Array(1, JsonCore::Value(1)), this,
                 gameservice_selector(GlobalSchedule::onMessageListResponse));
    }
}

void GlobalSchedule::onMessageListResponse(GameServiceResponse* /*response*/)
{
    // The count goes 0, 1, 2, 3 over three answers, which stop here; the fourth finds 3, resets it
    // and asks for the board. The reset comes before the polling check, so a board request held
    // back then waits for four more answers.
    if (g_messageListReplies != 3) {
        ++g_messageListReplies;
        return;
    }
    g_messageListReplies = 0;
    if (isPollingAllowed()) {
        sendPoll("operator.board", JsonCore::Array(1, JsonCore::Value(1)), this,
                 gameservice_selector(GlobalSchedule::onBoardResponse));
    }
}

void GlobalSchedule::onBoardResponse(GameServiceResponse* response)
{
    // A refusal, an "error" that did not read among them, leaves the board as it was.
    const JsonCore::Value& data = response->getData();
    if (record_reading::intOf(data, "error") == 0) {
        PlayerLoadData::sharedPlayerLoadData()->keepBoard(data);
    }
}
