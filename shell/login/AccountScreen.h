#pragma once

#include <string>

#include "engine/editbox/TDEditBoxDelegate.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/ReplyTable.h"
#include "shell/login/LoginRoad.h"

class GameServiceResponse;

// The account a login reply names: its "uid" and "game_token". False, logged, when either reads
// empty: every later request carries both, so such a reply is taken as none.
bool readAccount(GameServiceResponse* response, std::string& uid, std::string& gameToken);
// Keeps the account the server has just taken: the login data gets the reply's "uid" and
// "game_token", the device the typed e-mail and password ("player_email", "player_pwd",
// flushed at once). False, keeping nothing, when the reply names no account (readAccount).
bool keepAccount(GameServiceResponse* response, const std::string& email, const std::string& password);
// A new account starts on the server the login road offers first (pickDefaultServer), whatever
// was chosen before; with no server listed the choice stays.
void chooseDefaultServer();

// The base of the e-mail account screens (account login, registration): a modal page with text
// fields which, once the server has taken the account, keeps it, plays its hide timeline
// ("xiaoshi") and gives way to a fresh login screen, where Start then enters the game with
// that account.
template <typename Screen>
class AccountScreen : public GameLayer<Screen, SecondZOrderBaseLayer>, public tide::extension::TDEditBoxDelegate {
public:
    // A fresh login screen takes this one's place (the end of the hide timeline).
    void backToLogin() { replaceByLoginLayer(this); }

protected:
    // The server took the account: keep it and leave for the login screen. A reply naming no
    // account is told as a failed request, and the page stays.
    void acceptAccount(GameServiceResponse* response, const std::string& email, const std::string& password)
    {
        if (!keepAccount(response, email, password)) {
            showRequestErrorTip(response, kMalformedReply);
            return;
        }
        leaveForLogin();
    }
    // Plays the hide timeline, then backToLogin; at once without the timeline.
    void leaveForLogin()
    {
        if (!this->runTimeline("xiaoshi", &AccountScreen::backToLogin)) {
            backToLogin();
        }
    }
};
