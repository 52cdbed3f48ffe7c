#pragma once

#include "engine/core/TDObject.h"
#include "engine/platform/device/ShareService.h"

class GameServiceResponse;
struct RefusedReply;

// The day's share award. Every completed share (the share service's code 0) asks the server for
// it ("share.day_award" [], the loading indicator shown) and its reply shows wherever the player
// is by then: one line an award, or the thanks "@share_ok" when none came or the server refused.
// The service lives for the whole process and owns the request and its reply, so a share the
// messaging app completes after the share pop-up has gone still pays. Main thread.
class ShareAwardService : public tide::TDObject, public ShareResponseListener {
public:
    // The one service, made on first use and never destroyed.
    static ShareAwardService* sharedShareAwardService();

    // How a share ended: 0 (sent) asks for the day's award; any other code does nothing.
    void onShareResponse(int errorCode) override;
    void requestDayAward();

private:
    ShareAwardService() = default;
    void onDayAward(GameServiceResponse* response);
    void showShareOk(const RefusedReply& reply);
};

// Puts the service behind the share service's answers. Once at start-up; again changes nothing.
void installShareAwards();
