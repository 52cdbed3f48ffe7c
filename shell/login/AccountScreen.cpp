#include "shell/login/AccountScreen.h"

#include "engine/core/TDUserDefault.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "state/scene/LoginSceneLoadData.h"

void keepAccount(GameServiceResponse* response, const std::string& email, const std::string& password)
{
    const RecordView data(replyData(response));
    LoginSceneLoadData* login = LoginSceneLoadData::sharedLoginSceneLoadData();
    login->uid = data.required("uid").asText();
    login->gameToken = data.required("game_token").asText();
    tide::TDUserDefault* defaults = tide::TDUserDefault::sharedUserDefault();
    defaults->setStringForKey("player_email", email);
    defaults->setStringForKey("player_pwd", password);
    defaults->flush();
}

void chooseDefaultServer()
{
    LoginSceneLoadData* login = LoginSceneLoadData::sharedLoginSceneLoadData();
    const DefaultServer picked = pickDefaultServer(*login);
    if (picked.found) {
        login->selectedServerId = picked.id;
    }
}
