#pragma once

#include <string>
#include <vector>

#include "json/JsonValue.h"

// The login state every game request reads: where the game service is, which server the
// player plays on and the account's credentials, with the server lists and the version and
// update information the login road brings. The login load step holds it (and registers
// itself with setLoginState); the request road only reads it. Main thread.
struct LoginState {
    virtual ~LoginState() = default;

    // The player load must load the static tables first; cleared once, never set again.
    bool tableLoadRequested = true;
    // The game service's address ("url" of the router reply); every game request goes there.
    std::string gameServiceUrl;
    // The chosen game server; sent in every request header.
    int selectedServerId = -1;
    // The account list has been loaded; before that a failed request offers only a retry.
    bool accountLoaded = false;
    // "upgrade" of the version reply: 1 the update is required, 0 offered.
    int upgradeMode = -1;
    std::string serverVersion;
    std::string upgradeUrl;
    // The account's user id and game token from the login reply; sent in every header.
    std::string uid;
    std::string gameToken;
    int recommendedServerId = -1;
    JsonCore::Array loggedInServerIds;
    // Every server, keyed by its id in decimal text.
    JsonCore::Object allServers;
    // The e-mail of the account stored on the device ("player_email").
    std::string storedEmail;
    std::vector<std::string> channelLoginParams;
    std::string platformToken;
    std::string cdnUrl;
    // The file server's data version; the last login field of every request header.
    std::string cdnVersion;
    std::string cdnChecksumName;

    // Back to the logged-out state; tableLoadRequested stays as it is.
    void resetLoginFields();
};

// The server the login road offers first: the last one entered ("player_TopServerID") while the
// list still has it, else the recommended one while listed, else the list's first key in text
// order. found is false for an empty list (id then stays -1).
struct DefaultServer {
    int id = -1;
    bool found = false;
    bool lastEntered = false;
};
DefaultServer pickDefaultServer(const LoginState& login);

// The entry of the server with that id in the all-server list, or null.
const JsonCore::Value* findServer(const LoginState& login, int id);

// The registered login state, or a built-in one when none is registered; never null.
LoginState* loginState();
// Borrowed, not owned; null goes back to the built-in state. The state must outlive its
// registration.
void setLoginState(LoginState* state);
