#include "state/scene/LoginSceneLoadData.h"

#include <iterator>

#include "base/TDLog.h"
#include "engine/core/TDUserDefault.h"
#include "engine/platform/device/DeviceModule.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "net/GameService.h"
#include "net/GameServiceHooks.h"
#include "net/RecordView.h"
#include "state/scene/SceneFlowDoors.h"

namespace {

constexpr int kUpgradeRequired = 1;
constexpr int kUpgradeOffered = 0;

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
    // A reply without an address never comes here: its declaration fails it, and the lookup is
    // asked again.
    gameServiceUrl = RecordView(replyData(response))["url"].asTextOnly();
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
    // Only servers whose entry names them under their own id: the declaration left out the rest.
    // A null entry is a server not given.
    allServers = data["all_server_list"].asObject();
    for (auto it = allServers.getBegin(); it != allServers.getEnd();) {
        it = it->second.isNull() ? allServers.erase(it) : std::next(it);
    }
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
