#pragma once

#include "net/LoginState.h"

// The login state the whole client shares: the game service's address, the chosen server,
// the account's credentials, the server lists and the version and update information.
// Every game request reads it (net/LoginState.h). Only the holding of the state lives here
// so far: the login load step itself (router, version and account requests, the upgrade
// dialogs) is still to be added.
class LoginSceneLoadData : public LoginState {
public:
    // Created on first use and registered as the request road's login state; lives until
    // the process ends; never null.
    static LoginSceneLoadData* sharedLoginSceneLoadData();

    // Back to the logged-out state (the reload step calls it); tableLoadRequested stays.
    void reset();

private:
    // Reads the stored account e-mail ("player_email").
    LoginSceneLoadData();
};
