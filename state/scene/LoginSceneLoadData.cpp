#include "state/scene/LoginSceneLoadData.h"

#include "base/TDLog.h"
#include "engine/core/TDUserDefault.h"
#include "engine/platform/device/DeviceModule.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "net/GameService.h"
#include "net/GameServiceHooks.h"
#include "net/RecordView.h"
#include "net/ReleaseService.h"
#include "net/ReplyFaults.h"
#include "state/scene/SceneFlowDoors.h"

namespace {

constexpr int kUpgradeRequired = 1;
constexpr int kUpgradeOffered = 0;

// The all-server list as its declaration passed it, each entry with every member it came with.
// An entry whose "server_id" is not its key is left out, in one line: the login sends the key,
// the server choice hands back the "server_id", and the two must name one server.
JsonCore::Object keptServers(const RecordView& list)
{
    JsonCore::Object servers = list.asObject();
    unsigned leftOut = 0;
    std::string first;
    for (auto it = servers.getBegin(); it != servers.getEnd();) {
        const std::string id = RecordView(it->second)["server_id"].asText();
        if (id != it->first) {
            if (leftOut++ == 0) {
                first = id + " under the key \"" + it->first + "\"";
            }
            it = servers.erase(it);
        } else {
            ++it;
        }
    }
    if (leftOut > 0) {
        reportReplyFault("", "data \"all_server_list\" \"server_id\"",
                         "left out " + std::to_string(leftOut) + (leftOut == 1 ? " entry" : " entries") +
                             " whose id is not its key (first: " + first + ")");
    }
    return servers;
}

// Hands a router reply that gave no address back to the request road as one it could not read:
// its silent resends and its retry dialog ask the router again.
void failRouterLookup(GameServiceResponse* response)
{
    GameServiceRequest* request = response != nullptr ? response->getRequest() : nullptr;
    if (request == nullptr) {
        return;
    }
    // The road releases its own reference once this handler returns: the error rules take another.
    request->retain();
    GameService::sharedGameService()->getReleaseService()->handleRequestError(request, RequestErrorKind::kBadReply, 0,
                                                                              0, std::string());
}

}  // namespace

LoginSceneLoadData* LoginSceneLoadData::sharedLoginSceneLoadData()
{
    // Never deleted: the request road reads it until the process ends.
    static LoginSceneLoadData* shared = new LoginSceneLoadData();
    setLoginState(shared);
    return shared;
}

LoginSceneLoadData::LoginSceneLoadData()
{
    totalCount = 4;
    storedEmail = tide::TDUserDefault::sharedUserDefault()->getStringForKey("player_email");
}

void LoginSceneLoadData::startLoading()
{
    // Every load counts from zero: a reload leaves the count at its end, and a later switch to
    // the login kind would otherwise read as loaded before any reply.
    doneCount = 0;
    auto* request = new GameServiceRequest();
    request->setName("service_gateway");
    request->getParams().pushBack(JsonCore::Value(deviceIdentity()->getAppVersion()));
    request->getParams().pushBack(JsonCore::Value(kChannelTag));
    request->setShowLoading(true);
    request->setCallback(this, gameservice_selector(LoginSceneLoadData::onRouterReply), true);
    GameService::sharedGameService()->sendRouterRequest(request);
}

void LoginSceneLoadData::onRouterReply(GameServiceResponse* response)
{
    const std::string url = RecordView(replyData(response))["url"].asTextOnly();
    if (url.empty()) {
        // No address is a lookup that failed: it is asked again as one, and nothing is sent
        // where the router sent no game.
        reportReplyFault("", "data \"url\"", "is empty; the reply fails");
        failRouterLookup(response);
        return;
    }
    gameServiceUrl = url;
    ++doneCount;
    sendStepRequest("system.load", {}, gameservice_selector(LoginSceneLoadData::onSystemLoad));
}

void LoginSceneLoadData::onSystemLoad(GameServiceResponse* response)
{
    const RecordView data(replyData(response));
    serverVersion = data["version"].asTextOnly();
    upgradeMode = data["upgrade"].asInt();
    upgradeUrl = data["checksum"].asTextOnly();
    if (compareVersions(deviceIdentity()->getAppVersion(), serverVersion) >= 0) {
        ++doneCount;
        requestAccountList();
        return;
    }
    GameServiceScreens* screens = gameServiceScreens();
    const std::string text = lookUpText("@upgrade_1", {});
    if (upgradeMode == kUpgradeRequired) {
        if (screens->showErrorDialog(text, this, callfuncO_selector(LoginSceneLoadData::onUpgradeConfirmed)) ==
            nullptr) {
            tide::logMessage("login: the required update to %s cannot be offered", serverVersion.c_str());
        }
        return;
    }
    if (upgradeMode != kUpgradeOffered) {
        // An unknown mode must not leave the player on the loading screen: the update is offered.
        tide::logMessage("login: update mode %d is unknown; the update is offered", upgradeMode);
    }
    if (!door<GameScreensDoor>()->showChoiceDialog(text, this,
                                                   callfuncO_selector(LoginSceneLoadData::onUpgradeConfirmed),
                                                   callfuncO_selector(LoginSceneLoadData::onUpgradeSkipped))) {
        tide::logMessage("login: the offered update to %s cannot be shown; loading goes on", serverVersion.c_str());
        onUpgradeSkipped(nullptr);
    }
}

void LoginSceneLoadData::onUpgradeConfirmed(tide::TDObject* /*dialog*/)
{
    if (!upgradeUrl.empty()) {
        DeviceModule::sharedDeviceModule()->openURL(upgradeUrl);
    }
    gameServiceScreens()->exitGame();
}

void LoginSceneLoadData::onUpgradeSkipped(tide::TDObject* /*dialog*/)
{
    ++doneCount;
    requestAccountList();
}

void LoginSceneLoadData::requestAccountList()
{
    sendStepRequest("account.load", {}, gameservice_selector(LoginSceneLoadData::onAccountLoad));
}

void LoginSceneLoadData::onAccountLoad(GameServiceResponse* response)
{
    const RecordView data(replyData(response));
    recommendedServerId = data["recommend_game_server_id"].asInt();
    loggedInServerIds = data["logined_server_ids"].asArray();
    allServers = keptServers(data["all_server_list"]);
    const DefaultServer picked = pickDefaultServer(*this);
    if (picked.found) {
        selectedServerId = picked.id;
    }
    accountLoaded = true;
    doneCount += 2;
}

void LoginSceneLoadData::reset()
{
    doneCount = 0;
    resetLoginFields();
}
