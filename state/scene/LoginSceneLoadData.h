#pragma once

#include "net/LoginState.h"
#include "state/scene/SceneLoadDataBase.h"

// The load step of the login scene and the login state the whole client shares: the game
// service's address, the chosen server, the account's credentials, the server lists and the
// version and update information (net/LoginState.h). Before the login scene shows, it asks
// the router for the game service, the game service whether this version may play, and for
// the list of servers with a default choice. Four steps: router 1, version 1, servers 2.
class LoginSceneLoadData : public SceneLoadDataBase, public LoginState {
public:
    // Created on first use and registered as the request road's login state; lives until
    // the process ends; never null.
    static LoginSceneLoadData* sharedLoginSceneLoadData();

    // Counts from zero again and sends the router lookup ("service_gateway").
    void startLoading() override;
    void onRouterReply(GameServiceResponse* response);
    void onSystemLoad(GameServiceResponse* response);
    void onAccountLoad(GameServiceResponse* response);
    // The update dialog's buttons: open the update address and end the game / go on.
    void onUpgradeConfirmed(tide::TDObject* dialog);
    void onUpgradeSkipped(tide::TDObject* dialog);

    // Back to the logged-out state (the reload step calls it); tableLoadRequested and
    // totalCount stay.
    void reset();

private:
    // Reads the stored account e-mail ("player_email").
    LoginSceneLoadData();
    void requestAccountList();
};
