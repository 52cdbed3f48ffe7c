/*
 * Supplies the default plug-in operations, which do nothing or answer a fixed value, and passes
 * results on to the login listener. setLoginListener decides who receives them; dispatchResult
 * then packs its two texts into a JSON object, logs it and calls that listener directly, before it
 * returns.
 */
#include "engine/platform/plugin/ProtocolDynamic.h"

#include <sstream>

#include "base/TDLog.h"
#include "json/JsonWriter.h"

namespace tide::plugin {

ProtocolDynamic::ProtocolDynamic() = default;

ProtocolDynamic::~ProtocolDynamic() = default;

bool ProtocolDynamic::init()
{
    return true;
}

const char* ProtocolDynamic::getPluginName()
{
    return nullptr;
}

const char* ProtocolDynamic::getPluginVersion()
{
    return "ProtocolDynamic, v0.1.01 , subclass should override this interface!";
}

void ProtocolDynamic::extensionHookA() {}

void ProtocolDynamic::configDeveloperInfo(const std::map<std::string, std::string>& /*info*/) {}

void ProtocolDynamic::extensionHookB() {}

void ProtocolDynamic::login() {}

void ProtocolDynamic::logout() {}

void ProtocolDynamic::enterUserCenter() {}

void ProtocolDynamic::setOptionFlag(bool /*flag*/) {}

void ProtocolDynamic::extensionHookC() {}

const char* ProtocolDynamic::getNotice()
{
    return "Subclass should override this interface";
}

int ProtocolDynamic::getPluginTypeCode()
{
    return 0;
}

void ProtocolDynamic::setLoginListener(LoginResultListener* listener)
{
    loginResultListener = listener;
}

void ProtocolDynamic::dispatchResult(int code, const char* message, const char* param1, const char* param2)
{
    if (loginResultListener == nullptr) {
        return;
    }
    // Cleared before the listener runs, so a listener that asks isLoginPending() during the call
    // already sees false. Other codes leave the flag alone.
    if (code == 0) {
        loginPending = false;
    }
    JsonCore::Value params;
    params["param1"] = JsonCore::Value(param1);
    params["param2"] = JsonCore::Value(param2);
    std::ostringstream text;
    text << "params"
         << "=" << params;
    // Passed through "%s" because a percent sign inside a parameter would otherwise be read as a
    // format directive.
    logMessage("%s", text.str().c_str());
    loginResultListener->onLoginResult(code, message != nullptr ? message : "", params);
}

}  // namespace tide::plugin
