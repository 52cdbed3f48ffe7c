/*
 * Links the account service to the game: requests go out to the service, and its answers come back
 * through the delegate callbacks. Once initialized, a passed update check opens the login view, a
 * login hands its token to the login game, and a log-off sends the game back to login. One adapter
 * is shared through a global pointer.
 */
#include "engine/platform/plugin/DynamicPPImpl.h"

#include "base/TDLog.h"
#include "engine/platform/plugin/ChannelLoginGame.h"
#include "engine/platform/plugin/ProtocolDynamic.h"

namespace tide::plugin {

namespace {

// Issued by the channel platform; the local account service takes any.
constexpr int kChannelAppId = 4821;
constexpr char kChannelAppKey[] = "6f8b309df04a86844e32c2ace87bfc9b";

DynamicPPImpl* g_channelAdapter = nullptr;

// The desktop has no native alert: the alert the service's login would raise is logged.
void showAlert(const char* title)
{
    logMessage("alert \"%s\" [ok]", title);
}

}  // namespace

DynamicPPImpl* channelAdapter()
{
    return g_channelAdapter;
}

DynamicPPImpl* createChannelAdapter()
{
    if (g_channelAdapter == nullptr) {
        g_channelAdapter = new DynamicPPImpl();
    }
    return g_channelAdapter;
}

// The destructor asks for the account service, which makes a local one if none exists, so purge
// the adapter before the local service.
void purgeChannelAdapter()
{
    delete g_channelAdapter;
    g_channelAdapter = nullptr;
}

DynamicPPImpl::~DynamicPPImpl()
{
    // Whatever the service still has to say must not reach a deleted adapter.
    channelAccountService()->setDelegate(nullptr);
}

void DynamicPPImpl::initialize()
{
    ChannelAccountService* service = channelAccountService();
    // The delegate is set before checkGameUpdate, whose answer starts the login.
    service->setDelegate(this);
    _bInLoginInterface = true;
    service->setAppIdAndKey(kChannelAppId, kChannelAppKey);
    service->setLoggingEnabled(false);
    service->setLongConnection(true);
    service->setShowLoginAfterLogout(true);
    service->checkGameUpdate();
    service->setAllowedOrientations(kChannelLandscapeLeft | kChannelLandscapeRight | kChannelPortrait |
                                    kChannelPortraitUpsideDown);
}

void DynamicPPImpl::login()
{
    channelAccountService()->showLoginView();
}

void DynamicPPImpl::logout() {}

void DynamicPPImpl::enterUserCenter()
{
    channelAccountService()->showUserCenter();
}

// The map is borrowed and must outlive its use here. Looking up "zoneId" adds an empty entry when
// the key is absent, so the caller's map can change.
void DynamicPPImpl::configUserInfo(std::map<std::string, std::string>* info)
{
    _userServerInfo = info;
    if (info == nullptr) {
        logMessage("configUserInfo =%s", "");
        return;
    }
    logMessage("configUserInfo =%s", (*info)["zoneId"].c_str());
}

void DynamicPPImpl::onUpdateCheckPassed()
{
    logMessage("验证游戏版本完毕回调");
    channelAccountService()->showLoginView();
}

void DynamicPPImpl::onLoginSucceeded(const std::string& token)
{
    channelAccountService()->requestSecurityInfo();
    channelLoginGame()->setPlatformToken(token);
    showAlert("登录成功");
}

void DynamicPPImpl::onPageClosed(int code)
{
    logMessage("当前关闭的VIEW页面回调是%d", code);
    // Codes 1 and 3 report result 2 to the plug-in; other codes are only logged. The plug-in
    // pointer is null once its plug-in has been destroyed.
    if ((code == 1 || code == 3) && _curProtocol != nullptr) {
        _curProtocol->dispatchResult(2, "", "", "");
    }
}

void DynamicPPImpl::onWebPageClosed(int code)
{
    logMessage("当前关闭的WEB页面回调是%d", code);
}

void DynamicPPImpl::onLoggedOff()
{
    logMessage("注销的回调");
    channelLoginGame()->returnToLogin();
}

}  // namespace tide::plugin
