#include "screens/pvp/HighLadderLoadStep.h"

#include "shell/kit/RecordView.h"
#include "state/scene/SceneKind.h"
#include "state/scene/TransitionScene.h"

namespace {

// The ladder's "you cannot fight now" answer: the player is sent to the city, not the login.
constexpr int kLadderUnavailable = 9;

}  // namespace

HighLadderLoadStep* HighLadderLoadStep::shared()
{
    // Never deleted: the transition may start it again at any entry of the ladder.
    static HighLadderLoadStep* step = new HighLadderLoadStep();
    return step;
}

HighLadderLoadStep::HighLadderLoadStep()
{
    totalCount = 1;
}

void HighLadderLoadStep::startLoading()
{
    sendStepRequest("rmatch.init", {}, gameservice_selector(HighLadderLoadStep::onMatchInit));
}

void HighLadderLoadStep::onMatchInit(GameServiceResponse* response)
{
    const RecordView data(replyData(response));
    const int error = data["error"].asInt();
    if (error == kLadderUnavailable) {
        showStepDialog("@pop_arena_1", callfuncO_selector(HighLadderLoadStep::onErrorConfirmed));
    } else if (error == 0) {
        opponents = data["opp_list"].asArray();
        ++doneCount;
    } else {
        showStepDialog("@connect_error_8", callfuncO_selector(HighLadderLoadStep::onReturnToLoginPressed));
    }
}

void HighLadderLoadStep::onErrorConfirmed(tide::TDObject* /*dialog*/)
{
    runSceneSwitch(kSceneKindMainCity, -1, std::string());
}

void HighLadderLoadStep::reset()
{
    doneCount = 0;
    opponents.clear();
}
