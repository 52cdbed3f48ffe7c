/*
 * Asks the server for an award after a successful share and shows the outcome as a tip. The share
 * service calls onShareResponse on the listener that installShareAwards sets; code 0 leads to
 * requestDayAward, and its reply comes back to onDayAward. From there the flow ends in the award
 * tip, or in showShareOk for a refusal or an empty list.
 */
#include "shell/kit/ShareAwardService.h"

#include "foundation/TextLookup.h"
#include "net/GameService.h"
#include "net/GameServiceRequest.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"

ShareAwardService* ShareAwardService::sharedShareAwardService()
{
    // Never released: a reply may come at any time until the process ends.
    static ShareAwardService* service = new ShareAwardService();
    return service;
}

void ShareAwardService::onShareResponse(int errorCode)
{
    if (errorCode == 0) {
        requestDayAward();
    }
}

void ShareAwardService::requestDayAward()
{
    auto* request = new GameServiceRequest();
    request->setName("share.day_award");
    request->setCallback(this, gameservice_selector(ShareAwardService::onDayAward), true);
    GameService::sharedGameService()->sendRequest(request);
}

void ShareAwardService::onDayAward(GameServiceResponse* response)
{
    // A refusal reads as a share without award.
    static const auto replies = ReplyTable<ShareAwardService>().otherwise(&ShareAwardService::showShareOk);
    if (!replies.accept(response, this)) {
        return;
    }
    const RecordView awards = RecordView(replyData(response))["award_list"];
    if (awards.size() > 0) {
        showAwardsTip(JsonCore::Value(awards.asArray()), 0);
    } else {
        // This reply was accepted, so the RefusedReply is built by hand only to fit the handler's
        // signature; showShareOk ignores it.
        showShareOk(RefusedReply{response, 0, nullptr});
    }
}

void ShareAwardService::showShareOk(const RefusedReply& /*reply*/)
{
    showTip(lookUpText("@share_ok"));
}

void installShareAwards()
{
    ShareService::setResponseListener(ShareAwardService::sharedShareAwardService());
}
