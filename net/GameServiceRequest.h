#pragma once

#include <string>

#include "engine/core/TDObject.h"
#include "engine/core/TDWeakRef.h"
#include "json/JsonValue.h"

class GameServiceResponse;

// The callback of a game request: a member function of the target taking the decoded reply.
typedef void (tide::TDObject::*GameServiceResponseHandler)(GameServiceResponse* response);
#define gameservice_selector(SELECTOR) static_cast<GameServiceResponseHandler>(&SELECTOR)

// True from a game request's hand-over until the next reply comes in or any request object is
// destroyed. A hint for screens that ignore a second tap while a request is out, not a count.
extern bool requestInFlight;

// One call of the game service: a name ("rcard.evolve"), its parameters, the callback and
// whether the small loading indicator shows while it is out. Built by the sender, handed to
// GameService (which takes the sender's reference) and never changed after sending.
class GameServiceRequest : public tide::TDObject {
public:
    // Attempt 1, no name or parameters, loading shown, no callback. The caller owns it.
    GameServiceRequest();
    ~GameServiceRequest() override;

    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }
    // The call's arguments in order; the sender appends to them before sending.
    JsonCore::Array& getParams() { return m_params; }
    const JsonCore::Array& getParams() const { return m_params; }
    void setShowLoading(bool show) { m_showLoading = show; }
    bool getShowLoading() const { return m_showLoading; }
    // Sends so far in the current round: silent resends add one, a retry from a dialog sets 1.
    void setAttemptCount(int count) { m_attemptCount = count; }
    int getAttemptCount() const { return m_attemptCount; }
    // Sends in all, silent resends and retries from dialogs alike: the attempt a failure is
    // logged as. The service counts each send.
    void countSend() { ++m_sendCount; }
    int getSendCount() const { return m_sendCount; }

    // The reply's callback. With keepTargetUnretained the request holds only a weak reference:
    // a target destroyed before the reply is skipped. Otherwise the target is retained until
    // the request goes.
    void setCallback(tide::TDObject* target, GameServiceResponseHandler handler, bool keepTargetUnretained);
    // Called instead of nothing when the request is dropped without a dialog (the silent
    // drops of heartbeat-like requests, server codes above 4), with a response whose data
    // and notice are null, so a load step waiting for the request can still finish. The
    // target is held weakly.
    void setDropCallback(tide::TDObject* target, GameServiceResponseHandler handler);

    // The callback target if it still exists, else null.
    tide::TDObject* getTarget() const;
    GameServiceResponseHandler getHandler() const { return m_handler; }
    bool keepsTargetUnretained() const { return m_keepTargetUnretained; }
    tide::TDObject* getDropTarget() const { return m_dropTarget.get(); }
    GameServiceResponseHandler getDropHandler() const { return m_dropHandler; }

    // The name followed by the parameters: ["rcard.evolve", 12, 3].
    JsonCore::Array buildCallArray() const;

private:
    int m_attemptCount = 1;
    int m_sendCount = 0;
    std::string m_name;
    JsonCore::Array m_params;
    bool m_keepTargetUnretained = false;
    bool m_showLoading = true;
    tide::TDObject* m_pTarget = nullptr;  // retained unless m_keepTargetUnretained
    tide::TDWeakRef m_weakTarget;         // used when m_keepTargetUnretained
    GameServiceResponseHandler m_handler = nullptr;
    tide::TDWeakRef m_dropTarget;
    GameServiceResponseHandler m_dropHandler = nullptr;
};

// One decoded successful reply, handed to the callback. Lives only for the call: a handler
// that keeps data copies the values.
class GameServiceResponse : public tide::TDObject {
public:
    GameServiceResponse() = default;

    // The request answered; not retained (the reply handler keeps it alive for the call).
    void setRequest(GameServiceRequest* request) { m_pRequest = request; }
    GameServiceRequest* getRequest() const { return m_pRequest; }
    // The reply's "data" and "notice" members (null when absent).
    JsonCore::Value& getData() { return m_data; }
    const JsonCore::Value& getData() const { return m_data; }
    JsonCore::Value& getNotice() { return m_notice; }
    const JsonCore::Value& getNotice() const { return m_notice; }
    void setData(const JsonCore::Value& data) { m_data = data; }
    void setNotice(const JsonCore::Value& notice) { m_notice = notice; }

private:
    GameServiceRequest* m_pRequest = nullptr;
    JsonCore::Value m_data;
    JsonCore::Value m_notice;
};
