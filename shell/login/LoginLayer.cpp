#include "shell/login/LoginLayer.h"

#include "engine/core/TDDirector.h"
#include "engine/core/TDUserDefault.h"
#include "engine/platform/TDLog.h"
#include "engine/platform/device/DeviceModule.h"
#include "engine/platform/plugin/PluginManager.h"
#include "engine/platform/plugin/ProtocolDynamic.h"
#include "net/RouterAddress.h"
#include "shell/common/GameSound.h"
#include "shell/common/GameUtils.h"
#include "shell/common/ScreenFacets.h"
#include "shell/common/TextLookup.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/login/AdminiLoginLayer.h"
#include "shell/login/ChooseServerLayer.h"
#include "shell/login/LoginOverlays.h"
#include "shell/login/LoginRoad.h"
#include "state/player/RecordReading.h"
#include "state/scene/LoginSceneLoadData.h"
#include "state/scene/SceneFlowDoors.h"
#include "state/scene/SceneKind.h"
#include "state/scene/TransitionScene.h"
#include "state/update/UpgradeDataLoader.h"

namespace {

constexpr float kUpdatePollInterval = 0.1f;
const tide::tdColor3B kKnownColour = tide::tdc3(0, 200, 0);
const tide::tdColor3B kUnknownColour = tide::tdc3(255, 0, 0);

// The loaded login screen alive now; cleared when it goes.
LoginLayer* g_liveLoginLayer = nullptr;

const ReplyErrorText kLoginErrors[] = {
    {1, "@pop_login_2", 0},
    {2, "@pop_login_3", 0},
    {3, "@pop_login_4", 0},
    {4, "@pop_login_17", 0},
};

tide::plugin::ProtocolDynamic* channelPlugin()
{
    return dynamic_cast<tide::plugin::ProtocolDynamic*>(
        tide::plugin::PluginManager::sharedPluginManager()->loadPlugin(kChannelPluginName));
}

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

}  // namespace

// ---- LoginScene ----

LoginScene* LoginScene::create()
{
    auto* scene = new LoginScene();
    if (!scene->init()) {
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool LoginScene::init()
{
    if (!TDScene::init()) {
        return false;
    }
    LoginLayer* layer = loadScreen<LoginLayer>(this);
    if (layer != nullptr) {
        if (tide::extension::TDBAnimationManager* manager = layer->getAnimationManager()) {
            manager->setAnimationCompletedCallback(layer, callfunc_selector(LoginLayer::onIntroFinished));
        }
        addChild(layer);
    }
    return true;
}

void LoginScene::onEnter()
{
    TDScene::onEnter();
    // The jump links' kept origin is not built yet; nothing to clear here until it is.
}

// ---- LoginLayer ----

void LoginLayer::bindings(Bindings<LoginLayer>& b)
{
    b.member("CurServerNameLabel", &LoginLayer::m_serverNameLabel);
    b.member("GameVersionNumLabel", &LoginLayer::m_versionLabel);
    b.member("LoginStateLabel", &LoginLayer::m_loginStateLabel);
    b.menu("RegisterBtn", &LoginLayer::onSwitchAccount);
    b.menu("ChooseServerBtn", &LoginLayer::onChooseServer);
    b.control("StartGameBtn", &LoginLayer::onStartGame);
}

LoginLayer::~LoginLayer()
{
    if (g_liveLoginLayer == this) {
        g_liveLoginLayer = nullptr;
    }
    if (tide::plugin::ProtocolDynamic* plugin = channelPlugin()) {
        if (plugin->getLoginListener() == this) {
            plugin->setLoginListener(nullptr);
        }
    }
    if (updateLoader != nullptr) {
        updateLoader->release();
    }
}

LoginLayer* LoginLayer::sharedLoginLayer()
{
    return g_liveLoginLayer;
}

void LoginLayer::deliverPlatformToken(const std::string& token)
{
    if (g_liveLoginLayer != nullptr) {
        g_liveLoginLayer->setPlatformToken(token);
        return;
    }
    LoginSceneLoadData::sharedLoginSceneLoadData()->platformToken = token;
}

void LoginLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    g_liveLoginLayer = this;
    refreshLoginState();
    if (tide::plugin::ProtocolDynamic* plugin = channelPlugin()) {
        plugin->setLoginListener(this);
    }
    showCurrentServerName();
    if (m_versionLabel) {
        m_versionLabel->setString(
            loginVersionText(DeviceModule::sharedDeviceModule()->getAppVersion(), getDefaultRouterUrl()).c_str());
    }
    ready = false;
    tide::TDNode* indicators = getChildByTag(0) != nullptr ? getChildByTag(0)->getChildByTag(10) : nullptr;
    if (indicators != nullptr) {
        if (tide::TDNode* off = indicators->getChildByTag(0)) {
            off->setVisible(false);
        }
        if (tide::TDNode* on = indicators->getChildByTag(1)) {
            on->setVisible(true);
        }
    }
}

void LoginLayer::refreshLoginState()
{
    if (!m_loginStateLabel) {
        return;
    }
    const bool known = !tide::TDUserDefault::sharedUserDefault()->getStringForKey("player_email").empty();
    m_loginStateLabel->setColor(known ? kKnownColour : kUnknownColour);
    m_loginStateLabel->setString(lookUpText(known ? "@pop_login_state_3" : "@pop_login_state_1").c_str());
}

void LoginLayer::showCurrentServerName()
{
    LoginSceneLoadData* login = LoginSceneLoadData::sharedLoginSceneLoadData();
    const JsonCore::Value* server = findServer(*login, login->selectedServerId);
    if (server != nullptr && m_serverNameLabel) {
        m_serverNameLabel->setString(record_reading::stringOf(*server, "name").c_str());
    }
}

void LoginLayer::setPlatformToken(const std::string& token)
{
    LoginSceneLoadData::sharedLoginSceneLoadData()->platformToken = token;
    if (m_loginStateLabel) {
        m_loginStateLabel->setColor(kKnownColour);
        m_loginStateLabel->setString(lookUpText("@pop_login_state_3").c_str());
    }
}

void LoginLayer::onStartGame(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (!ready || loggedIn) {
        return;
    }
    playSoundEffect("sound_008.mp3", false);
    requestPlatformLogin();
}

void LoginLayer::requestPlatformLogin()
{
    LoginSceneLoadData* login = LoginSceneLoadData::sharedLoginSceneLoadData();
    if (login->platformToken.empty()) {
        openChannelLogin();
        return;
    }
    loggedIn = false;
    JsonCore::Array params;
    params.pushBack(JsonCore::Value("pp"));
    params.pushBack(JsonCore::Value(login->platformToken));
    sendRequest("account.login_cb", params, &LoginLayer::onLoginReply);
}

void LoginLayer::openChannelLogin()
{
    if (tide::plugin::ProtocolDynamic* plugin = channelPlugin()) {
        plugin->login();
    } else {
        tide::logMessage("login: the channel login plug-in \"%s\" is missing", kChannelPluginName);
    }
}

void LoginLayer::onLoginReply(GameServiceResponse* response)
{
    const int error = replyErrorCode(response);
    if (error != 0) {
        if (const ReplyErrorText* row = findReplyError(kLoginErrors, 4, error)) {
            door<LoginOverlaysDoor>()->showAlert(lookUpText(row->key), nullptr, nullptr);
        } else {
            door<LoginOverlaysDoor>()->showRequestError(response, error);
        }
        return;
    }
    LoginSceneLoadData* login = LoginSceneLoadData::sharedLoginSceneLoadData();
    login->uid = replyString(response, "uid");
    login->gameToken = replyString(response, "game_token");
    loggedIn = true;
    nextStep = 0;
    if (!runTimeline("xiaoshi", &LoginLayer::onHideFinished)) {
        // Without its hide timeline the screen goes on at once rather than stay stuck.
        onHideFinished();
    }
    tide::TDUserDefault::sharedUserDefault()->setStringForKey("player_email", login->uid);
}

void LoginLayer::onHideFinished()
{
    if (tide::extension::TDBAnimationManager* manager = getAnimationManager()) {
        manager->setAnimationCompletedCallback(nullptr, nullptr);
    }
    if (nextStep == 0) {
        tide::TDUserDefault::sharedUserDefault()->setIntegerForKey(
            "player_TopServerID", LoginSceneLoadData::sharedLoginSceneLoadData()->selectedServerId);
        startUpdate();
    } else if (nextStep == 1) {
        replaceByScreen<AdminiLoginLayer>(this);
    }
}

void LoginLayer::startUpdate()
{
    if (updateLoader != nullptr) {
        return;  // one update per screen
    }
    loadingLayer = loadNamed("BigLoadingLayer", this);
    if (loadingLayer != nullptr) {
        addChild(loadingLayer);
    }
    useSelectedGateway();
    updateLoader = new UpgradeDataLoader();
    updateLoader->startLoading();
    schedule(schedule_selector(LoginLayer::pollUpdate), kUpdatePollInterval);
}

void LoginLayer::pollUpdate(float /*dt*/)
{
    if (updateLoader == nullptr) {
        return;
    }
    if (loadingLayer != nullptr) {
        const int total = updateLoader->totalCount;
        const float ratio = total > 0 ? static_cast<float>(updateLoader->progressCount()) / total : 0.0f;
        if (auto* progress = dynamic_cast<ProgressScreen*>(loadingLayer)) {
            progress->setProgress(ratio);
            std::string tip = lookUpText("@connect_error_9");
            replaceLineBreakMarks(tip);
            progress->setTipText(tip);
        }
    }
    if (!updateLoader->isLoaded()) {
        return;
    }
    unschedule(schedule_selector(LoginLayer::pollUpdate));
    if (loadingLayer != nullptr) {
        loadingLayer->removeFromParentAndCleanup(true);
        loadingLayer = nullptr;
    }
    enterGame();
}

void LoginLayer::enterGame()
{
    useSelectedGateway();
    runSceneSwitch(kSceneKindPlayerLoad, -1, "");
}

void LoginLayer::useSelectedGateway()
{
    LoginSceneLoadData* login = LoginSceneLoadData::sharedLoginSceneLoadData();
    if (const JsonCore::Value* server = findServer(*login, login->selectedServerId)) {
        login->gameServiceUrl = record_reading::stringOf(*server, "gateway");
    }
}

void LoginLayer::onSwitchAccount(tide::TDObject* /*sender*/)
{
    if (ready && !loggedIn) {
        openChannelLogin();
    }
}

void LoginLayer::onChooseServer(tide::TDObject* /*sender*/)
{
    if (!ready) {
        return;
    }
    if (ChooseServerLayer* servers = loadScreen<ChooseServerLayer>(this)) {
        addChild(servers);
    }
}

void LoginLayer::onIntroFinished()
{
    if (tide::extension::TDBAnimationManager* manager = getAnimationManager()) {
        manager->setAnimationCompletedCallback(nullptr, nullptr);
    }
    ready = true;
}

void LoginLayer::onLoginResult(int code, const char* /*message*/, const JsonCore::Value& params)
{
    if (code == 2) {
        return;  // the platform's page was closed
    }
    std::vector<std::string>& kept = LoginSceneLoadData::sharedLoginSceneLoadData()->channelLoginParams;
    kept.clear();
    if (code != 0) {
        return;
    }
    loggedIn = false;
    for (int i = 1;; ++i) {
        const std::string key = "param" + std::to_string(i);
        if (!record_reading::isPresent(params, key)) {
            break;
        }
        kept.push_back(record_reading::stringOf(params, key));
    }
}

std::string loginVersionText(const std::string& appVersion, const std::string& routerUrl)
{
    if (contains(routerUrl, "beta")) {
        return appVersion + "-beta";
    }
    if (contains(routerUrl, "qa")) {
        return appVersion + "-qa";
    }
    return appVersion;
}

namespace {

// The login screen over a plain list of two servers, the first chosen.
tide::TDNode* openLoginFixture(tide::TDNode* parent)
{
    LoginSceneLoadData* login = LoginSceneLoadData::sharedLoginSceneLoadData();
    JsonCore::Value server{JsonCore::Object()};
    server["server_id"] = JsonCore::Value(1);
    server["name"] = JsonCore::Value("Saltmarsh Quay");
    server["status"] = JsonCore::Value(1);
    login->allServers["1"] = server;
    login->selectedServerId = 1;
    return openScreen<LoginLayer>(parent);
}

}  // namespace

REGISTER_SCREEN(LoginLayer, openLoginFixture);
