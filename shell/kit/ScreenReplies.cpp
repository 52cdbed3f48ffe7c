/*
 * Tracks replies that are still awaited, so that each ends in exactly one of two ways: answered,
 * which takes it off the list and then calls the screen, or cancelled, which clears its pointers.
 * Both paths drop the list's reference.
 */
#include "shell/kit/ScreenReplies.h"

#include <algorithm>

// ---- PendingReply ----

PendingReply::PendingReply(ScreenReplies* owner, tide::TDObject* screen, GameServiceResponseHandler handler)
    : m_pOwner(owner), m_pScreen(screen), m_handler(handler)
{
}

void PendingReply::onReply(GameServiceResponse* response)
{
    if (m_pOwner == nullptr || m_pScreen == nullptr) {
        return;
    }
    // The list's reference goes now; this call keeps the reply alive to its end.
    retain();
    // Clearing m_pOwner first marks the reply as answered, so a second call returns early. Leaving
    // the list before the handler runs means a handler that closes the screen finds nothing of
    // this reply to cancel. The count goes from 1 to 2 at retain, 1 after forget and 0 at release.
    ScreenReplies* owner = m_pOwner;
    m_pOwner = nullptr;
    owner->forget(this);
    (m_pScreen->*m_handler)(response);
    release();
}

void PendingReply::cancel()
{
    m_pOwner = nullptr;
    m_pScreen = nullptr;
}

// ---- ScreenReplies ----

ScreenReplies::~ScreenReplies()
{
    cancelAll();
}

GameServiceRequest* ScreenReplies::newRequest(tide::TDObject* screen, GameServiceResponseHandler handler,
                                              const std::string& name, bool showLoading)
{
    auto* reply = new PendingReply(this, screen, handler);  // the list's reference
    m_pending.push_back(reply);
    auto* request = new GameServiceRequest();
    request->setName(name);
    request->setShowLoading(showLoading);
    request->setCallback(reply, gameservice_selector(PendingReply::onReply), true);
    return request;
}

void ScreenReplies::cancelAll()
{
    std::vector<PendingReply*> pending;
    // The swap empties the member first, so the loop walks a list that nothing else can change.
    pending.swap(m_pending);
    for (PendingReply* reply : pending) {
        reply->cancel();
        reply->release();
    }
}

void ScreenReplies::forget(PendingReply* reply)
{
    auto found = std::find(m_pending.begin(), m_pending.end(), reply);
    if (found != m_pending.end()) {
        m_pending.erase(found);
        reply->release();
    }
}
