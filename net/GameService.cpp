/*
 * Passes requests to one ReleaseService, owned by a holder that is created on demand, and clears
 * the session for a new login. Both send functions turn away a null request with a log line.
 * sendRequest also sets the shared requestInFlight flag, which a request's destructor clears
 * again.
 */
#include "net/GameService.h"

#include "foundation/ScreenGlobals.h"

#include "base/TDLog.h"
#include "net/GameServiceHooks.h"
#include "net/ReleaseService.h"
#include "net/ReplyFaults.h"

namespace {
GameService* g_sharedGameService = nullptr;
}

GameService* GameService::sharedGameService()
{
    if (g_sharedGameService == nullptr) {
        g_sharedGameService = new GameService();
    }
    return g_sharedGameService;
}

void GameService::purgeSharedGameService()
{
    delete g_sharedGameService;
    // Nulling the pointer lets the next sharedGameService call build a fresh holder.
    g_sharedGameService = nullptr;
}

GameService::GameService() : m_pService(new ReleaseService()) {}

GameService::~GameService()
{
    // Cancelling comes before release, because release may destroy the service.
    m_pService->cancelAllRequests();
    m_pService->release();
}

void GameService::sendRequest(GameServiceRequest* request)
{
    if (request == nullptr) {
        tide::logMessage("GameService: sendRequest was given no request");
        return;
    }
    m_pService->sendGameRequest(request);
    requestInFlight = true;
}

void GameService::sendRouterRequest(GameServiceRequest* request)
{
    if (request == nullptr) {
        tide::logMessage("GameService: sendRouterRequest was given no request");
        return;
    }
    // Leaves requestInFlight as it was: a router lookup does not set it.
    m_pService->sendRouterRequest(request);
}

void GameService::returnToLogin()
{
    screenGlobals().session.currentChapterKey.clear();
    screenGlobals().session.selectedMissionKey.clear();
    screenGlobals().session.pendingClearMissionKey.clear();
    // The function is static, so it goes through the shared holder, creating it if there is none.
    sharedGameService()->m_pService->cancelAllRequests();
    // The next login logs the faults of its replies afresh.
    forgetReplyFaults();
    gameServiceScreens()->switchToReloadScene();
}
