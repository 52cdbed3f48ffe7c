#pragma once

#include <string>

#include "shell/kit/GameEditBox.h"
#include "shell/login/AccountScreen.h"

// The account login ("0_0zhanghaodenglu"): an e-mail and a password kept by the game
// server, pre-filled from the user defaults; "account.login" keeps them on success and hands
// back to a fresh login screen. Registration opens from here. The login screen's account
// button opens it.
class AdminiLoginLayer : public AccountScreen<AdminiLoginLayer> {
public:
    static constexpr char kLayout[] = "0_0zhanghaodenglu";
    static void bindings(Bindings<AdminiLoginLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    void onTextChanged(tide::extension::TDEditBox* editBox, const std::string& text) override;

private:
    void onLogin(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onLoginReply(GameServiceResponse* response);
    void onRegister(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onModifyPassword(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onBack(tide::TDObject* sender, tide::extension::TDControlEvent event);
    // A box over the template label of that named path, or null.
    GameEditBox* makeBox(const char* templateLabel, const std::string& text, bool password);

    GameEditBox* emailBox = nullptr;     // a child of the layout
    GameEditBox* passwordBox = nullptr;  // a child of the layout
};
DEFINE_LAYER_LOADER(AdminiLoginLayer);

// The word that, typed alone into the e-mail box, shows the router address.
constexpr char kRouterDebugWord[] = "qomtavsed";
