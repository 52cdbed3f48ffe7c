#include "screens/pvp/ArenaLoadStep.h"

#include "state/player/RecordReading.h"

ArenaLoadStep* ArenaLoadStep::shared()
{
    // Never deleted: the arena's screens read its state until the process ends.
    static ArenaLoadStep* step = new ArenaLoadStep();
    return step;
}

ArenaLoadStep::ArenaLoadStep()
{
    totalCount = 1;
}

void ArenaLoadStep::startLoading()
{
    state = ArenaState();
    totalCount = 1;
    doneCount = 0;
    sendStepRequest("rarena.init", {}, gameservice_selector(ArenaLoadStep::onArenaInit));
}

void ArenaLoadStep::onArenaInit(GameServiceResponse* response)
{
    const JsonCore::Value& data = replyData(response);
    if (record_reading::intOf(data, "error") != 0) {
        showStepDialog("@connect_error_8", callfuncO_selector(ArenaLoadStep::onErrorConfirmed));
        return;
    }
    state.season = record_reading::memberOf(data, "arean_base_info");
    ++doneCount;
}

void ArenaLoadStep::onErrorConfirmed(tide::TDObject* dialog)
{
    onReturnToLoginPressed(dialog);
}

void ArenaLoadStep::reset()
{
    doneCount = 0;
    state = ArenaState();
}

ArenaState& arenaState()
{
    return ArenaLoadStep::shared()->state;
}
