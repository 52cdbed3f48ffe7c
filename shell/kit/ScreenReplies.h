#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "net/GameServiceRequest.h"

class ScreenReplies;

// One reply a screen waits for. The request holds it weakly; the screen's list holds the
// only reference, so once the list lets go of it the reply finds nobody to call.
class PendingReply : public tide::TDObject {
public:
    PendingReply(ScreenReplies* owner, tide::TDObject* screen, GameServiceResponseHandler handler);

    // The request's callback: hands the reply to the screen unless it was cancelled.
    void onReply(GameServiceResponse* response);
    // The screen is closing: nothing is called from now on.
    void cancel();

private:
    ScreenReplies* m_pOwner;    // null once cancelled or answered
    tide::TDObject* m_pScreen;  // borrowed; null once cancelled
    GameServiceResponseHandler m_handler;
};

// The replies one screen is waiting for. A screen that closes (is cleaned up) or goes cancels
// them all, so a late reply calls nothing of it. Main thread only.
class ScreenReplies {
public:
    ScreenReplies() = default;
    ~ScreenReplies();
    ScreenReplies(const ScreenReplies&) = delete;
    ScreenReplies& operator=(const ScreenReplies&) = delete;

    // A new request (owned by the caller, who fills its parameters and hands it to the game
    // service) whose reply calls (screen->*handler)(response) while it is pending.
    GameServiceRequest* newRequest(tide::TDObject* screen, GameServiceResponseHandler handler, const std::string& name,
                                   bool showLoading);
    // Every pending reply calls nothing any more.
    void cancelAll();
    std::size_t pendingCount() const { return m_pending.size(); }

private:
    friend class PendingReply;
    // The reply has come: the list lets go of it.
    void forget(PendingReply* reply);

    std::vector<PendingReply*> m_pending;  // each retained
};
