#pragma once

#include <string>

#include "engine/platform/editbox/TDEditBoxDelegate.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameEditBox.h"
#include "shell/kit/GameLayer.h"

// The account login ("0_0zhanghaodenglu"): an e-mail and a password kept by the game
// server, pre-filled from the user defaults; "account.login" stores them on success and hands
// back to a fresh login screen. Registration opens from here.
class AdminiLoginLayer : public GameLayer<AdminiLoginLayer, SecondZOrderBaseLayer>,
                         public tide::extension::TDEditBoxDelegate {
public:
    static constexpr char kLayout[] = "0_0zhanghaodenglu";
    static void bindings(Bindings<AdminiLoginLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    void onTextChanged(tide::extension::TDEditBox* editBox, const std::string& text) override;

    void onLoginReply(GameServiceResponse* response);
    // Shows both boxes again once a dialog has gone.
    void showEditBoxes(tide::TDObject* dialog = nullptr);
    // The end of "xiaoshi": a new login screen takes this one's place.
    void backToLogin();

    GameEditBox* getEmailBox() const { return emailBox; }
    GameEditBox* getPasswordBox() const { return passwordBox; }

private:
    void onLogin(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onRegister(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onModifyPassword(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onBack(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void hideEditBoxes();
    // A box over the template label at the tag path 0/templateTag, or null.
    GameEditBox* makeBox(int templateTag, const std::string& text, bool password);

    GameEditBox* emailBox = nullptr;     // a child of the layout
    GameEditBox* passwordBox = nullptr;  // a child of the layout
};
DEFINE_LAYER_LOADER(AdminiLoginLayer);

// The word that, typed alone into the e-mail box, shows the router address.
constexpr char kRouterDebugWord[] = "qomtavsed";

// Replaces leaving by a new login screen on the running scene whose opening timeline makes it
// ready, as the login scene does; the new screen, or null.
class LoginLayer;
LoginLayer* replaceByLoginLayer(tide::TDNode* leaving);
