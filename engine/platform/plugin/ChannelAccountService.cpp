/*
 * Picks the account service in use and supplies a local one that answers by itself. Requests and
 * injected answers go into one queue, and the scheduler's update hands them to the delegate on a
 * later turn, oldest first, so no callback runs inside the request that caused it. A log-off can
 * queue a login in its turn. The installed service is borrowed, while the local one is made on
 * demand and kept until it is purged.
 */
#include "engine/platform/plugin/ChannelAccountService.h"

#include "base/TDLog.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDScheduler.h"
#include "engine/platform/device/DeviceSettings.h"

namespace tide::plugin {

namespace {
ChannelAccountService* g_installedService = nullptr;
LocalChannelAccountService* g_localService = nullptr;
}  // namespace

// The choice is made afresh on each call, so a newly installed service takes over from the next
// call on. A delegate set on the previous service is not carried over.
ChannelAccountService* channelAccountService()
{
    if (g_installedService != nullptr) {
        return g_installedService;
    }
    return LocalChannelAccountService::sharedLocalService();
}

void setChannelAccountService(ChannelAccountService* service)
{
    g_installedService = service;
}

LocalChannelAccountService* LocalChannelAccountService::sharedLocalService()
{
    if (g_localService == nullptr) {
        g_localService = new LocalChannelAccountService();
    }
    return g_localService;
}

void LocalChannelAccountService::purgeSharedLocalService()
{
    if (g_localService == nullptr) {
        return;
    }
    // The scheduler may still hold it for a turn: nothing may reach the old delegate.
    g_localService->m_delegate = nullptr;
    g_localService->m_pending.clear();
    if (TDDirector* director = TDDirector::peekSharedDirector()) {
        director->getScheduler()->unscheduleUpdateForTarget(g_localService);
    }
    g_localService->release();
    // With the pointer cleared, the next request for the local service makes a new one, with no
    // delegate and its view counts back at zero.
    g_localService = nullptr;
}

LocalChannelAccountService::~LocalChannelAccountService() = default;

void LocalChannelAccountService::checkGameUpdate()
{
    queue({Answer::UpdateCheckPassed, std::string(), 0});
}

void LocalChannelAccountService::showLoginView()
{
    // Counted even when no token is configured and no answer follows.
    ++m_loginViewsShown;
    const std::string& token = deviceSettings().channelToken;
    if (!token.empty()) {
        queue({Answer::LoginSucceeded, token, 0});
    }
}

void LocalChannelAccountService::showUserCenter()
{
    ++m_userCentresShown;
    // The desktop has no account pages: its user centre's one offer, leaving the account, is
    // taken at once, so the settings' account entry leads back to the login.
    queue({Answer::LoggedOff, std::string(), 0});
}

void LocalChannelAccountService::injectLoginSucceeded(const std::string& token)
{
    queue({Answer::LoginSucceeded, token, 0});
}

void LocalChannelAccountService::injectPageClosed(int code)
{
    queue({Answer::PageClosed, std::string(), code});
}

void LocalChannelAccountService::injectWebPageClosed(int code)
{
    queue({Answer::WebPageClosed, std::string(), code});
}

void LocalChannelAccountService::injectLoggedOff()
{
    queue({Answer::LoggedOff, std::string(), 0});
}

void LocalChannelAccountService::queue(Pending pending)
{
    m_pending.push_back(std::move(pending));
    // Asking again is harmless: a target keeps its one update.
    TDDirector::sharedDirector()->getScheduler()->scheduleUpdateForTarget(this, 0, false);
}

void LocalChannelAccountService::update(float /*dt*/)
{
    // The swap empties m_pending, so the update is unscheduled before any answer goes out. An
    // answer queued by a delegate during the loop lands in m_pending and schedules the update
    // again for a later turn; unscheduling after the loop would cancel that and strand it.
    std::deque<Pending> due;
    due.swap(m_pending);
    if (m_pending.empty()) {
        TDDirector::sharedDirector()->getScheduler()->unscheduleUpdateForTarget(this);
    }
    for (const Pending& pending : due) {
        // The delegate may go away while an earlier answer is handled.
        if (m_delegate == nullptr) {
            logMessage("channel account service: an answer without a delegate is dropped");
            continue;
        }
        switch (pending.answer) {
            case Answer::UpdateCheckPassed:
                m_delegate->onUpdateCheckPassed();
                break;
            case Answer::LoginSucceeded:
                m_delegate->onLoginSucceeded(pending.token);
                break;
            case Answer::PageClosed:
                m_delegate->onPageClosed(pending.code);
                break;
            case Answer::WebPageClosed:
                m_delegate->onWebPageClosed(pending.code);
                break;
            case Answer::LoggedOff:
                m_delegate->onLoggedOff();
                // The delegate hears of the log-off first. With a token configured, showUserCenter
                // thus leads to onLoggedOff in one update and onLoginSucceeded in a later one.
                if (m_showLoginAfterLogout) {
                    showLoginView();
                }
                break;
        }
    }
}

}  // namespace tide::plugin
