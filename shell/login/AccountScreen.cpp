/*
 * Takes the account out of a login reply, keeps it for the session and on the device, and picks a
 * server. keepAccount goes through readAccount first and stores nothing unless both uid and game
 * token are there. chooseDefaultServer works on the same shared login data.
 */
#include "shell/login/AccountScreen.h"

#include "base/TDLog.h"
#include "engine/core/TDUserDefault.h"
#include "net/GameServiceRequest.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "state/scene/LoginSceneLoadData.h"

bool readAccount(GameServiceResponse* response, std::string& uid, std::string& gameToken)
{
    const RecordView data(replyData(response));
    uid = data["uid"].asText();
    gameToken = data["game_token"].asText();
    if (uid.empty() || gameToken.empty()) {
        // Every later request carries both: without them none would be taken.
        const GameServiceRequest* request = response != nullptr ? response->getRequest() : nullptr;
        tide::logMessage("login: the reply to %s names no account; the player stays on the login",
                         request != nullptr ? request->getName().c_str() : "the login");
        return false;
    }
    return true;
}

bool keepAccount(GameServiceResponse* response, const std::string& email, const std::string& password)
{
    // Read into locals because readAccount overwrites its outputs even when it returns false; a
    // refused reply thus leaves the shared login data as it was.
    std::string uid;
    std::string gameToken;
    if (!readAccount(response, uid, gameToken)) {
        return false;
    }
    LoginSceneLoadData* login = LoginSceneLoadData::sharedLoginSceneLoadData();
    login->uid = uid;
    login->gameToken = gameToken;
    tide::TDUserDefault* defaults = tide::TDUserDefault::sharedUserDefault();
    defaults->setStringForKey("player_email", email);
    defaults->setStringForKey("player_pwd", password);
    defaults->flush();
    return true;
}

void chooseDefaultServer()
{
    LoginSceneLoadData* login = LoginSceneLoadData::sharedLoginSceneLoadData();
    const DefaultServer picked = pickDefaultServer(*login);
    // When no server is found, the id selected earlier stays.
    if (picked.found) {
        login->selectedServerId = picked.id;
    }
}
