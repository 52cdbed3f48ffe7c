#pragma once

#include <string>

#include "engine/core/TDScene.h"
#include "engine/platform/plugin/PluginProtocol.h"
#include "engine/render/TDLabelTTF.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"

class UpgradeDataLoader;

// The login scene: the first real scene of the game and the one every return to login
// builds. It holds the login screen, whose opening timeline makes it ready.
class LoginScene : public tide::TDScene {
public:
    static LoginScene* create();
    // Loads the login screen; true even when its layout did not load (an empty scene).
    bool init() override;
    void onEnter() override;
};

// The login screen ("0_0xindenglu"): the account state, the chosen server and the version;
// Start logs in with the channel platform's token ("account.login_cb"), then the screen hides,
// runs the hot update behind the loading screen and leaves for the player load.
class LoginLayer : public GameLayer<LoginLayer, SecondZOrderBaseLayer>, public tide::plugin::LoginResultListener {
public:
    static constexpr char kLayout[] = "0_0xindenglu";
    static void bindings(Bindings<LoginLayer>& b);

    ~LoginLayer() override;

    // The loaded login screen alive now, or null.
    static LoginLayer* sharedLoginLayer();
    // The channel platform's token: kept in the login data and, when a login screen is alive,
    // shown as known. Nothing is sent until Start.
    static void deliverPlatformToken(const std::string& token);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    void refreshLoginState();
    // The selected server's name, when the list has it.
    void showCurrentServerName();
    void setPlatformToken(const std::string& token);
    void onLoginResult(int code, const char* message, const JsonCore::Value& params) override;

    // The end of the opening timeline: the buttons work from now on.
    void onIntroFinished();
    // The end of the hide timeline.
    void onHideFinished();
    // What the hide timeline leads to: 0 the update and the game, 1 the account login.
    void setNextStep(int step) { nextStep = step; }
    void onLoginReply(GameServiceResponse* response);

    bool isReady() const { return ready; }
    bool isLoggedIn() const { return loggedIn; }
    tide::TDNode* getLoadingLayer() const { return loadingLayer; }
    UpgradeDataLoader* getUpdateLoader() const { return updateLoader; }
    tide::TDLabelTTF* getLoginStateLabel() const { return m_loginStateLabel; }
    tide::TDLabelTTF* getServerNameLabel() const { return m_serverNameLabel; }
    tide::TDLabelTTF* getVersionLabel() const { return m_versionLabel; }

private:
    void onSwitchAccount(tide::TDObject* sender);
    void onChooseServer(tide::TDObject* sender);
    void onStartGame(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void requestPlatformLogin();
    void openChannelLogin();
    void startUpdate();
    void pollUpdate(float dt);
    void enterGame();
    // The game service's address from the selected server's "gateway", when listed.
    void useSelectedGateway();

    UpgradeDataLoader* updateLoader = nullptr;  // owned from the update's start
    tide::TDNode* loadingLayer = nullptr;       // a child while shown, else null
    int nextStep = 0;
    bool ready = false;
    bool loggedIn = false;
    Retained<tide::TDLabelTTF> m_serverNameLabel;
    Retained<tide::TDLabelTTF> m_versionLabel;
    Retained<tide::TDLabelTTF> m_loginStateLabel;
};
DEFINE_LAYER_LOADER(LoginLayer);

// The channel login plug-in's registered name.
constexpr char kChannelPluginName[] = "DynamicPP";
// The version text the login screen shows: the application's version, marked "-beta" or
// "-qa" when the built-in router address names one of them (beta first).
std::string loginVersionText(const std::string& appVersion, const std::string& routerUrl);
