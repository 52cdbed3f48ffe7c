#include "net/LoginState.h"

namespace {
LoginState* g_registered = nullptr;

LoginState& builtInState()
{
    static LoginState state;
    return state;
}
}  // namespace

void LoginState::resetLoginFields()
{
    accountLoaded = false;
    gameServiceUrl.clear();
    serverVersion.clear();
    upgradeUrl.clear();
    uid.clear();
    gameToken.clear();
    storedEmail.clear();
    platformToken.clear();
    cdnUrl.clear();
    cdnVersion.clear();
    cdnChecksumName.clear();
    selectedServerId = -1;
    upgradeMode = -1;
    recommendedServerId = -1;
    loggedInServerIds.clear();
    allServers.clear();
    channelLoginParams.clear();
}

LoginState* loginState()
{
    return g_registered != nullptr ? g_registered : &builtInState();
}

void setLoginState(LoginState* state)
{
    g_registered = state;
}
