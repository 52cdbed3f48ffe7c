#pragma once

#include "json/JsonValue.h"

namespace tide::plugin {

// The base of every plug-in: what the manager hands out. Callers turn it into the protocol
// they expect with a dynamic down-cast and skip the call when that fails.
class PluginProtocol {
public:
    virtual ~PluginProtocol() = default;
};

// Receives a plug-in's login results (the login screen). params is a JSON object with the
// members "param1" and "param2".
class LoginResultListener {
public:
    virtual ~LoginResultListener() = default;
    virtual void onLoginResult(int code, const char* message, const JsonCore::Value& params) = 0;
};

// Told when the channel account logs out (the application object).
class LogoutListener {
public:
    virtual ~LogoutListener() = default;
    virtual void onLogout() = 0;
};

// Listener kinds a plug-in keeps a slot for; nothing implements them yet.
class ShareResultListener;
class SplashListener;

}  // namespace tide::plugin
