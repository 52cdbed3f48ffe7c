/*
 * Takes the player from the login screen to the loading of the player's data. Start enters with an
 * account already in the login data, trades a channel token for one, or opens the channel's login.
 * Entering plays the hide timeline, runs an update that pollUpdate watches, then switches scene.
 * The flags ready and loggedIn decide together whether Start answers, and nextStep tells the end
 * of the hide timeline where to go. Account, token and chosen server live in the shared login data
 * and so outlast the screen.
 */
#include "shell/login/LoginLayer.h"

#include "base/TDLog.h"
#include "engine/core/TDUserDefault.h"
#include "engine/platform/device/DeviceModule.h"
#include "engine/platform/plugin/ChannelAccountService.h"
#include "engine/platform/plugin/PluginManager.h"
#include "engine/platform/plugin/ProtocolDynamic.h"
#include "foundation/GameSound.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "net/RouterAddress.h"
#include "shell/common/ChannelPlugin.h"
#include "shell/kit/LinkDataManager.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/login/AccountScreen.h"
#include "shell/login/AdminiLoginLayer.h"
#include "shell/login/ChooseServerLayer.h"
#include "shell/login/LoginRoad.h"
#include "state/scene/LoginSceneLoadData.h"
#include "state/scene/SceneFlowDoors.h"
#include "state/scene/SceneKind.h"
#include "state/scene/TransitionScene.h"
#include "state/update/UpgradeDataLoader.h"

namespace {

constexpr float kUpdatePollInterval = 0.1f;
// The server's name fits its bar.
constexpr float kLoginServerNameWidth = 280.0f;
const tide::tdColor3B kKnownColour = tide::tdc3(0, 200, 0);
const tide::tdColor3B kUnknownColour = tide::tdc3(255, 0, 0);

// The loaded login screen alive now; cleared when it goes.
LoginLayer* g_liveLoginLayer = nullptr;
// A token handed over while no login screen shows, for the next one: after a log-off the channel
// hands its new token over before the return to the login has emptied the login data.
std::string g_tokenForNextScreen;

// The desktop's local account service logs in from its configuration and shows nothing: a
// player asking to change accounts there means the game server's e-mail account.
bool channelHasLoginView()
{
    // The local service is recognised by its type. Any other service counts as having a login
    // view, and so does a null one, since the cast then gives null as well.
    return dynamic_cast<tide::plugin::LocalChannelAccountService*>(tide::plugin::channelAccountService()) == nullptr;
}

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

}  // namespace

// ---- LoginScene ----

LoginScene* LoginScene::create()
{
    // A failed init releases the only reference, which frees the scene. On success the reference
    // goes to the autorelease pool, so the caller has to run or retain the scene to keep it.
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
    if (LoginLayer* layer = openScreen<LoginLayer>(this)) {
        // The end of the intro is what makes the screen ready, so it has to be hooked up here;
        // replaceByLoginLayer does the same for a login screen that replaces another. A layer that
        // fails to open does not fail the scene.
        if (tide::extension::TDBAnimationManager* manager = layer->getAnimationManager()) {
            manager->setAnimationCompletedCallback(layer, callfunc_selector(LoginLayer::onIntroFinished));
        }
    }
    return true;
}

void LoginScene::onEnter()
{
    TDScene::onEnter();
    // A jump begun in the last session has no way back from here; left pending, it would keep
    // its screen alive and turn the next session's first jump away.
    LinkDataManager* links = LinkDataManager::sharedLinkDataManager();
    if (!links->isEmpty()) {
        links->clearIfBackAtOrigin();
    }
}

// ---- LoginLayer ----

void LoginLayer::bindings(Bindings<LoginLayer>& b)
{
    b.path("ConnectingMark", {0, 10, 0});
    b.path("ReadyMark", {0, 10, 1});
    b.member("CurServerNameLabel", &LoginLayer::m_serverNameLabel);
    b.member("GameVersionNumLabel", &LoginLayer::m_versionLabel);
    b.member("LoginStateLabel", &LoginLayer::m_loginStateLabel);
    b.menu("RegisterBtn", &LoginLayer::onSwitchAccount);
    b.menu("ChooseServerBtn", &LoginLayer::onChooseServer);
    b.control("StartGameBtn", &LoginLayer::onStartGame);
}

LoginLayer::~LoginLayer()
{
    // A newer login screen may have registered itself before this one is destroyed. Here and for
    // the plug-in's listener, only a pointer that still names this screen is cleared, so the newer
    // one stays registered.
    if (g_liveLoginLayer == this) {
        g_liveLoginLayer = nullptr;
    }
    if (tide::plugin::ProtocolDynamic* plugin = channelLoginPlugin()) {
        if (plugin->getLoginListener() == this) {
            plugin->setLoginListener(nullptr);
        }
    }
    // Gives back the reference that new made in startUpdate.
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
    // A live screen takes the token at once and shows the change.
    if (g_liveLoginLayer != nullptr) {
        g_liveLoginLayer->setPlatformToken(token);
        return;
    }
    // The token is kept twice: the login data may be emptied before the next screen loads, and
    // onNodeLoaded then puts the second copy back.
    LoginSceneLoadData::sharedLoginSceneLoadData()->platformToken = token;
    g_tokenForNextScreen = token;
}

void LoginLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    g_liveLoginLayer = this;
    // This has to come before the waiting token is applied. In the other order, a player with a
    // token but no stored e-mail would be shown as unknown.
    refreshLoginState();
    if (!g_tokenForNextScreen.empty()) {
        setPlatformToken(g_tokenForNextScreen);
        // The token is handed on once; left here, it would be given to each later login screen,
        // over any newer one.
        g_tokenForNextScreen.clear();
    }
    if (tide::plugin::ProtocolDynamic* plugin = channelLoginPlugin()) {
        plugin->setLoginListener(this);
    }
    showCurrentServerName();
    if (m_versionLabel) {
        m_versionLabel->setString(
            loginVersionText(DeviceModule::sharedDeviceModule()->getAppVersion(), getDefaultRouterUrl()).c_str());
    }
    // Start stays shut until onIntroFinished opens it.
    setReady(false);
}

void LoginLayer::refreshLoginState()
{
    if (!m_loginStateLabel) {
        return;
    }
    // This drives only the colour and text of the label. Start does not consult it and looks at
    // the login data instead.
    const bool known = !tide::TDUserDefault::sharedUserDefault()->getStringForKey("player_email").empty();
    m_loginStateLabel->setColor(known ? kKnownColour : kUnknownColour);
    m_loginStateLabel->setString(lookUpText(known ? "@pop_login_state_3" : "@pop_login_state_1").c_str());
}

void LoginLayer::showCurrentServerName()
{
    const LoginSceneLoadData* login = LoginSceneLoadData::sharedLoginSceneLoadData();
    const JsonCore::Value* server = findServer(*login, login->selectedServerId);
    // When the selected id is not in the list, the label keeps the text it had.
    if (server != nullptr && m_serverNameLabel) {
        m_serverNameLabel->setString(RecordView(*server)["name"].asText().c_str());
        fitNodeWidth(m_serverNameLabel, kLoginServerNameWidth);
    }
}

// Stores the token and shows the player as known, but sends nothing: the token is used at the next
// press of Start.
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
    if (!startAnswers()) {
        return;
    }
    playSoundEffect("sound_008.mp3", false);
    requestPlatformLogin();
}

void LoginLayer::requestPlatformLogin()
{
    const LoginSceneLoadData* login = LoginSceneLoadData::sharedLoginSceneLoadData();
    // Both halves of the account are needed; with either one empty the token is tried instead.
    if (!login->uid.empty() && !login->gameToken.empty()) {
        // An account screen has just logged in: the player plays that account.
        hideAndEnter();
        return;
    }
    // This press ends with the channel's login. Once setPlatformToken has stored a token, the next
    // press gets past this point and sends it.
    if (login->platformToken.empty()) {
        openChannelLogin();
        return;
    }
    setLoggedIn(false);
    JsonCore::Array params;
    params.pushBack(JsonCore::Value("pp"));
    params.pushBack(JsonCore::Value(login->platformToken));
    sendRequest("account.login_cb", params, &LoginLayer::onLoginReply);
}

void LoginLayer::openChannelLogin()
{
    // A missing plug-in is logged and nothing else changes, so the player can press again.
    if (tide::plugin::ProtocolDynamic* plugin = channelLoginPlugin()) {
        plugin->login();
    } else {
        tide::logMessage("login: the channel login plug-in \"%s\" is missing", kChannelPluginName);
    }
}

void LoginLayer::onLoginReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<LoginLayer>()
                                    .refuseWithoutError()
                                    .dialog(1, "@pop_login_2")
                                    .dialog(2, "@pop_login_3")
                                    .dialog(3, "@pop_login_4")
                                    .dialog(4, "@pop_login_17");
    if (!replies.accept(response, this)) {
        return;
    }
    // An accepted reply may still name no account. Reading into locals first leaves the login data
    // untouched until both values are known to be there.
    std::string uid;
    std::string gameToken;
    if (!readAccount(response, uid, gameToken)) {
        showRequestErrorTip(response, kMalformedReply);
        return;
    }
    LoginSceneLoadData* login = LoginSceneLoadData::sharedLoginSceneLoadData();
    login->uid = uid;
    login->gameToken = gameToken;
    hideAndEnter();
    tide::TDUserDefault::sharedUserDefault()->setStringForKey("player_email", login->uid);
}

void LoginLayer::hideAndEnter()
{
    // Shuts Start before the timeline begins, so a second press cannot enter again while the
    // screen is hiding.
    setLoggedIn(true);
    nextStep = 0;
    if (!runTimeline("xiaoshi", &LoginLayer::onHideFinished)) {
        // Without its hide timeline the screen goes on at once rather than stay stuck.
        onHideFinished();
    }
}

void LoginLayer::onHideFinished()
{
    // The callback is taken off before moving on, so that a later timeline of the same manager
    // does not run this step again.
    if (tide::extension::TDBAnimationManager* manager = getAnimationManager()) {
        manager->setAnimationCompletedCallback(nullptr, nullptr);
    }
    // Step 0 enters the game and step 1 gives way to the account login. The server is remembered
    // on the device only in step 0, so looking through the list without entering does not change
    // what is stored.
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
    loadingLayer = openNamed("BigLoadingLayer", this);
    // The address is set before the loader starts, so that it already names the selected server
    // when the update begins.
    useSelectedGateway();
    updateLoader = new UpgradeDataLoader();
    updateLoader->startLoading();
    // The loader is watched by polling: pollUpdate asks it for progress and for its end at each
    // interval.
    schedule(schedule_selector(LoginLayer::pollUpdate), kUpdatePollInterval);
}

void LoginLayer::pollUpdate(float /*dt*/)
{
    if (updateLoader == nullptr) {
        return;
    }
    if (loadingLayer != nullptr) {
        const int total = updateLoader->totalCount;
        // Until a total is known the bar stands at 0, which also avoids dividing by zero. With 3
        // of 12 done it shows 0.25; the cast keeps the division from dropping the fraction.
        const float ratio = total > 0 ? static_cast<float>(updateLoader->progressCount()) / total : 0.0f;
        // The overlay was opened by name, so its type is tested here. One that shows no progress
        // simply stays up until the update ends.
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
    // Stops the polling before the game is entered; otherwise the next tick would find the loader
    // finished and enter a second time.
    unschedule(schedule_selector(LoginLayer::pollUpdate));
    if (loadingLayer != nullptr) {
        loadingLayer->removeFromParentAndCleanup(true);
        // Removal may destroy the overlay, so the pointer is dropped with it.
        loadingLayer = nullptr;
    }
    enterGame();
}

void LoginLayer::enterGame()
{
    // Applied again after the update, so the player's data is requested from the selected server
    // whatever happened to the address meanwhile.
    useSelectedGateway();
    runSceneSwitch(kSceneKindPlayerLoad, -1, "");
}

void LoginLayer::useSelectedGateway()
{
    LoginSceneLoadData* login = LoginSceneLoadData::sharedLoginSceneLoadData();
    const JsonCore::Value* server = findServer(*login, login->selectedServerId);
    // With no matching server the current address stays in use.
    if (server == nullptr) {
        return;
    }
    // A server that names no gateway leaves the requests where the router sent them: an empty
    // address would lose every one of them.
    const std::string gateway = RecordView(*server)["gateway"].asText();
    if (gateway.empty()) {
        tide::logMessage("login: server %d names no gateway; requests stay on %s", login->selectedServerId,
                         login->gameServiceUrl.c_str());
        return;
    }
    login->gameServiceUrl = gateway;
}

void LoginLayer::onSwitchAccount(tide::TDObject* /*sender*/)
{
    if (!startAnswers()) {
        return;
    }
    // Where the channel has its own login view, that view changes the account and this screen
    // stays. Otherwise the screen hides and the game's e-mail login follows.
    if (channelHasLoginView()) {
        openChannelLogin();
        return;
    }
    // The screen hides and the account login takes its place; nothing else answers meanwhile.
    setReady(false);
    // Set before the timeline is tried, since onHideFinished reads it whether the timeline's end
    // calls it or the line below does.
    nextStep = 1;
    if (!runTimeline("xiaoshi", &LoginLayer::onHideFinished)) {
        onHideFinished();
    }
}

void LoginLayer::onChooseServer(tide::TDObject* /*sender*/)
{
    if (!ready) {
        return;
    }
    openForResult<ChooseServerLayer>(this, resultTo(this, &LoginLayer::onServerListClosed));
}

void LoginLayer::onServerListClosed(const ServerListClosed& closed)
{
    // A list closed without a choice sends -1, which leaves the selected server as it was.
    if (closed.serverId >= 0) {
        LoginSceneLoadData::sharedLoginSceneLoadData()->selectedServerId = closed.serverId;
    }
    showCurrentServerName();
}

void LoginLayer::onIntroFinished()
{
    // Takes itself off the manager first, so that the end of the hide timeline, played later on
    // the same manager, does not make the screen ready again.
    if (tide::extension::TDBAnimationManager* manager = getAnimationManager()) {
        manager->setAnimationCompletedCallback(nullptr, nullptr);
    }
    setReady(true);
}

// Start and the account button both ask this. A screen whose intro has ended but which is already
// entering has both flags set, and so does not answer.
bool LoginLayer::startAnswers() const
{
    return ready && !loggedIn;
}

// Goes with setLoggedIn: each sets its flag and redraws the marks. A flag written directly would
// leave the marks showing the old state.
void LoginLayer::setReady(bool isReady)
{
    ready = isReady;
    showStartReadiness();
}

void LoginLayer::setLoggedIn(bool isLoggedIn)
{
    loggedIn = isLoggedIn;
    showStartReadiness();
}

void LoginLayer::showStartReadiness()
{
    const bool answers = startAnswers();
    // The two marks are opposites, so one answer drives both and they cannot show together.
    setNodeVisible(pathNode("ConnectingMark"), !answers);
    setNodeVisible(pathNode("ReadyMark"), answers);
}

void LoginLayer::onLoginResult(int code, const char* /*message*/, const JsonCore::Value& params)
{
    if (code == 2) {
        return;  // the platform's page was closed
    }
    std::vector<std::string>& kept = LoginSceneLoadData::sharedLoginSceneLoadData()->channelLoginParams;
    // Emptied before the code is tested, so that a failed login does not leave the parameters of
    // an earlier one behind. Only code 2, the closed page, keeps them.
    kept.clear();
    if (code != 0) {
        return;
    }
    setLoggedIn(false);
    const RecordView result(params);
    // Reads "param1", "param2" and so on up to the first one missing. With 1, 2 and 4 present, two
    // are kept and the fourth is not reached.
    for (int i = 1;; ++i) {
        const RecordView param = result["param" + std::to_string(i)];
        if (param.isNull()) {
            break;
        }
        kept.push_back(param.asText());
    }
}

// The router address decides the suffix: version "1.2.0" with "beta" anywhere in the address gives
// "1.2.0-beta". "beta" is tried before "qa", so an address holding both reads as beta, and one
// with neither gives the bare version.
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

LoginLayer* replaceByLoginLayer(tide::TDNode* leaving)
{
    LoginLayer* login = replaceByScreen<LoginLayer>(leaving);
    if (login != nullptr) {
        // This screen did not come through LoginScene::init, so its intro is hooked up here.
        // Without this, ready would stay false and Start would not answer.
        if (tide::extension::TDBAnimationManager* manager = login->getAnimationManager()) {
            manager->setAnimationCompletedCallback(login, callfunc_selector(LoginLayer::onIntroFinished));
        }
    }
    return login;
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
    // The chosen id is that of the entry just added, so showCurrentServerName finds a name to put
    // on the bar.
    login->selectedServerId = 1;
    return openScreen<LoginLayer>(parent);
}

}  // namespace

REGISTER_SCREEN(LoginLayer, openLoginFixture);
