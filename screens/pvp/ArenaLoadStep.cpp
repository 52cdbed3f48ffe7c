/*
 * Sends the arena's one load request and keeps the season from its reply. An error reply leaves
 * the count at 0 of 1 and shows a dialog that leads back to the login.
 */
#include "screens/pvp/ArenaLoadStep.h"

#include "shell/kit/RecordView.h"

ArenaLoadStep* ArenaLoadStep::shared()
{
    // Never deleted: the transition may start it again at any entry of the arena.
    static ArenaLoadStep* step = new ArenaLoadStep();
    return step;
}

ArenaLoadStep::ArenaLoadStep()
{
    totalCount = 1;
}

void ArenaLoadStep::startLoading()
{
    season = JsonCore::Value();
    totalCount = 1;
    doneCount = 0;
    sendStepRequest("rarena.init", {}, gameservice_selector(ArenaLoadStep::onArenaInit));
}

void ArenaLoadStep::onArenaInit(GameServiceResponse* response)
{
    const RecordView data(replyData(response));
    if (data["error"].asInt() != 0) {
        showStepDialog("@connect_error_8", callfuncO_selector(ArenaLoadStep::onErrorConfirmed));
        return;
    }
    // The season is stored before the count rises, so a count of 1 comes with its season.
    season = JsonCore::Value(data["arean_base_info"].asObject());
    ++doneCount;
}

void ArenaLoadStep::onErrorConfirmed(tide::TDObject* dialog)
{
    onReturnToLoginPressed(dialog);
}

void ArenaLoadStep::reset()
{
    doneCount = 0;
    season = JsonCore::Value();
}
