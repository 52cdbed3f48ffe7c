#pragma once

#include "net/LoginState.h"
#include "tests/support/StandinServer.h"

namespace shell_test {

// The login state of a player logged in to the stand-in server, so that game requests reach it.
inline void logInTo(const tide::test::StandinServer& server)
{
    LoginState* login = loginState();
    login->gameServiceUrl = server.gameUrl();
    login->selectedServerId = 3;
    login->uid = "u1001";
    login->gameToken = "token-abc";
    login->accountLoaded = true;
}

}  // namespace shell_test
