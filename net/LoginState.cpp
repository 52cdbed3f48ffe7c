/*
 * Picks the server the login road offers first and hands out the login state in use.
 * pickDefaultServer tests its candidates through findServer, so an id the list no longer holds is
 * passed over. loginState prefers the state given to setLoginState and otherwise falls back on one
 * static object that lives as long as the program.
 */
#include "net/LoginState.h"

#include <cstdlib>

#include "engine/core/TDUserDefault.h"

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

DefaultServer pickDefaultServer(const LoginState& login)
{
    DefaultServer picked;
    const int top = tide::TDUserDefault::sharedUserDefault()->getIntegerForKey("player_TopServerID");
    // A stored id below 1 counts as no last server, so the choice moves on to the recommended one.
    if (top >= 1 && findServer(login, top) != nullptr) {
        picked.id = top;
        picked.found = true;
        picked.lastEntered = true;
    } else if (findServer(login, login.recommendedServerId) != nullptr) {
        picked.id = login.recommendedServerId;
        picked.found = true;
    } else if (login.allServers.getSize() > 0) {
        // Key order is text order: "10" comes before "9".
        picked.id = std::atoi(login.allServers.getBegin()->first.c_str());
        picked.found = true;
    }
    return picked;
}

const JsonCore::Value* findServer(const LoginState& login, int id)
{
    // The key is plain decimal text: id 7 finds "7" but not "07". The pointer returned leads into
    // login.allServers, so it lasts no longer than that entry.
    const auto found = login.allServers.find(std::to_string(id));
    return found != login.allServers.getEnd() ? &found->second : nullptr;
}
