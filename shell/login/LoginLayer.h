#pragma once

#include <string>

#include "engine/core/TDScene.h"
#include "engine/platform/plugin/PluginProtocol.h"
#include "engine/render/TDLabelTTF.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"

class UpgradeDataLoader;
struct ServerListClosed;

// The login scene: the first real scene of the game and the one every return to login
// builds. It holds the login screen, whose opening timeline makes it ready. Entering it ends a
// jump the last session left pending.
class LoginScene : public tide::TDScene {
public:
    static LoginScene* create();
    // Loads the login screen; true even when its layout did not load (an empty scene).
    bool init() override;
    void onEnter() override;
};

// The login screen ("0_0xindenglu"): the account state, the chosen server and the version.
// Start logs in with the channel platform's token ("account.login_cb"), or with the e-mail
// account an account screen has just logged in to; then the screen hides, runs the hot update
// behind the loading screen and leaves for the player load. The account button opens the
// channel's own login, or, for a channel without a login view of its own (the local one), the
// e-mail account login.
class LoginLayer : public GameLayer<LoginLayer, SecondZOrderBaseLayer>, public tide::plugin::LoginResultListener {
public:
    static constexpr char kLayout[] = "0_0xindenglu";
    static void bindings(Bindings<LoginLayer>& b);

    ~LoginLayer() override;

    // The loaded login screen alive now, or null.
    static LoginLayer* sharedLoginLayer();
    // The channel platform's token: kept in the login data and, when a login screen is alive,
    // shown as known; with none alive, the next login screen takes it too, whatever emptied the
    // login data meanwhile. Nothing is sent until Start.
    static void deliverPlatformToken(const std::string& token);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    // The selected server's name, when the list has it.
    void showCurrentServerName();
    void onLoginResult(int code, const char* message, const JsonCore::Value& params) override;
    // The end of the opening timeline: the buttons work from now on.
    void onIntroFinished();

private:
    // Whether Start and the account button answer: the intro has ended and no login is through.
    bool startAnswers() const;
    void setReady(bool isReady);
    void setLoggedIn(bool isLoggedIn);
    // The ready mark shows exactly while Start answers; the connecting mark otherwise.
    void showStartReadiness();
    void refreshLoginState();
    void setPlatformToken(const std::string& token);
    void onSwitchAccount(tide::TDObject* sender);
    void onChooseServer(tide::TDObject* sender);
    void onServerListClosed(const ServerListClosed& closed);
    void onStartGame(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void requestPlatformLogin();
    void openChannelLogin();
    void onLoginReply(GameServiceResponse* response);
    // Logged in: the screen hides, then the update and the game follow.
    void hideAndEnter();
    // The end of the hide timeline.
    void onHideFinished();
    void startUpdate();
    void pollUpdate(float dt);
    void enterGame();
    // The game service's address from the selected server's "gateway", when listed.
    void useSelectedGateway();

    UpgradeDataLoader* updateLoader = nullptr;  // owned from the update's start
    tide::TDNode* loadingLayer = nullptr;       // a child while shown, else null
    // What the hide timeline leads to: 0 the update and the game, 1 the account login.
    int nextStep = 0;
    bool ready = false;
    bool loggedIn = false;
    Retained<tide::TDLabelTTF> m_serverNameLabel;
    Retained<tide::TDLabelTTF> m_versionLabel;
    Retained<tide::TDLabelTTF> m_loginStateLabel;
};
DEFINE_LAYER_LOADER(LoginLayer);

// The version text the login screen shows: the application's version, marked "-beta" or
// "-qa" when the built-in router address names one of them (beta first).
std::string loginVersionText(const std::string& appVersion, const std::string& routerUrl);
