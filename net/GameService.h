#pragma once

#include <string>

#include "net/GameServiceRequest.h"

class ReleaseService;

// The channel this client belongs to: in every request header and in the router lookup.
constexpr char kChannelTag[] = "rgldiewtw_ypb_lf";

// The one entry to the game service. Senders build a GameServiceRequest, set its callback
// (target unretained) and hand it over here; the reply comes back on the main thread after
// it has been merged into the player record, or a failure ends in the error rules, never in
// the callback. Main thread only.
class GameService {
public:
    // The holder, created with its ReleaseService on first use.
    static GameService* sharedGameService();
    // Drops the holder and its service (pending requests are released without callbacks).
    // Tests between cases; the game never calls it.
    static void purgeSharedGameService();

    // Posts a game request and marks a request in flight. Takes the caller's reference: the
    // caller neither releases nor touches the request afterwards.
    void sendRequest(GameServiceRequest* request);
    // Sends the router lookup ("service_gateway"). Takes the caller's reference.
    void sendRouterRequest(GameServiceRequest* request);
    // Empties the chapter selection, cancels every pending request and switches to the
    // reload scene, which starts the login road again.
    static void returnToLogin();

    ReleaseService* getReleaseService() const { return m_pService; }

private:
    GameService();
    ~GameService();

    ReleaseService* m_pService;  // owned
};
