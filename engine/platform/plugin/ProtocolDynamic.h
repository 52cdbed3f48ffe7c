#pragma once

#include <map>
#include <string>

#include "engine/platform/plugin/PluginProtocol.h"

namespace tide::plugin {

// The base of the plug-ins found by name at run time, with a default for every operation,
// so a plug-in overrides only what its service offers. The listeners are borrowed: their
// owners clear them before they go. Main thread only.
class ProtocolDynamic : public PluginProtocol {
public:
    ProtocolDynamic();
    ~ProtocolDynamic() override;

    // Called once by the plug-in's factory; false makes the factory give up.
    virtual bool init();
    // Null for the base.
    virtual const char* getPluginName();
    virtual const char* getPluginVersion();
    virtual void extensionHookA();
    virtual void configDeveloperInfo(const std::map<std::string, std::string>& info);
    virtual void extensionHookB();
    // Opens the service's login; the result comes back later.
    virtual void login();
    virtual void logout();
    virtual void enterUserCenter();
    virtual void setOptionFlag(bool flag);
    virtual void extensionHookC();
    virtual const char* getNotice();
    virtual int getPluginTypeCode();

    // The receiver of dispatched results; null detaches the current one.
    void setLoginListener(LoginResultListener* listener);
    LoginResultListener* getLoginListener() const { return loginResultListener; }
    // Hands a result to the login listener as {"param1", "param2"}; dropped without one.
    // Code 0 (a login) ends the pending login. Null texts count as empty.
    void dispatchResult(int code, const char* message, const char* param1, const char* param2);
    // True until a login result (code 0) is dispatched.
    bool isLoginPending() const { return loginPending; }

protected:
    void* reservedPointer = nullptr;
    bool loginPending = true;
    std::map<std::string, std::string> developerInfo;
    ShareResultListener* shareResultListener = nullptr;
    LoginResultListener* loginResultListener = nullptr;
    SplashListener* splashListener = nullptr;
    LogoutListener* logoutListener = nullptr;
};

}  // namespace tide::plugin
