#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/TDNode.h"
#include "engine/core/TDWeakRef.h"
#include "net/GameServiceRequest.h"

namespace tide::extension {
class TDHttpClient;
class TDHttpResponse;
}  // namespace tide::extension

// Why a request failed, as the error rules tell the cases apart.
enum class RequestErrorKind {
    kBadReply = 1,     // not JSON, no non-null "data" or "code", or a field its declaration cannot do without
    kServerError = 2,  // "code" 1 or more
    kHttpFailure = 3,  // no transfer, or a status the client does not accept
};

// The node that performs every exchange with the game service and the router: signs and
// posts requests, matches replies, merges them into the player record, calls back, and
// applies the error and retry rules. Never added to a scene; HTTP requests retain it as
// their target. Main thread only. Reached through GameService.
class ReleaseService : public tide::TDNode {
public:
    ReleaseService();
    ~ReleaseService() override;

    // Raises the loading indicator when the request asks for it, then posts the request.
    // Takes the caller's reference.
    virtual void sendGameRequest(GameServiceRequest* request);
    // The router lookup: a GET on the router address with the channel (params[1]) and the
    // version (params[0]). Takes the caller's reference.
    virtual void sendRouterRequest(GameServiceRequest* request);
    // The completion callback of every HTTP request the service sends.
    virtual void onHttpResponse(tide::extension::TDHttpClient* client, tide::extension::TDHttpResponse* response);

    // Builds the header, signs, envelopes and posts one game request; registers it as pending.
    void postGameRequest(GameServiceRequest* request);
    // The error rules; takes over the service's reference to the request. message is the
    // server's own text of a server error.
    void handleRequestError(GameServiceRequest* request, RequestErrorKind kind, int serverCode, int httpCode,
                            const std::string& message);
    // Checks a successful reply against its request's declaration, merges it into the player
    // record, then calls the request's callback if its target still exists. False, with nothing
    // merged or called, where a field the reply cannot do without does not read: a reply the
    // road could not read.
    static bool dispatchResponse(GameServiceResponse* response);

    // The error dialogs' buttons; the dialog is what showErrorDialog returned.
    void onRetryClicked(tide::TDObject* dialog);
    void onReturnToLoginClicked(tide::TDObject* dialog);
    void onExitGameClicked(tide::TDObject* dialog);

    // Forgets every pending request and every request parked in a retry dialog: their late
    // replies and buttons find nothing.
    void cancelAllRequests();

    int getLoadingCount() const { return m_loadingCount; }
    std::size_t getPendingCount() const { return m_pendingRequests.size(); }
    // Requests parked in retry dialogs that are still open.
    std::size_t getParkedCount();

private:
    struct ParkedRequest {
        tide::TDWeakRef dialog;
        GameServiceRequest* request;  // owned reference
    };

    // Enters request under key, releasing a request that held the key before.
    void addPending(const std::string& key, GameServiceRequest* request);
    void showError(GameServiceRequest* request, const std::string& text, tide::SEL_CallFuncO button, bool park);
    // Calls the drop callback of a request that ends without a dialog, then releases it.
    static void dropSilently(GameServiceRequest* request);
    // Releases the requests whose dialogs have gone without a press.
    void sweepParked();
    std::string nextRequestKey(const std::string& sendTime);
    std::string deviceIdForRequest();

    int m_loadingCount = 0;
    // One reference per request. Game requests are keyed by their send time and a sequence
    // number, so requests of the same second stay apart; the router lookup by its name.
    std::map<std::string, GameServiceRequest*> m_pendingRequests;
    std::vector<ParkedRequest> m_parkedRequests;
    unsigned long m_requestSequence = 0;
};
