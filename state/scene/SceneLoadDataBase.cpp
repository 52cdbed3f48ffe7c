#include "state/scene/SceneLoadDataBase.h"

#include "engine/base/TDLog.h"
#include "net/GameService.h"
#include "net/GameServiceHooks.h"
#include "foundation/TextLookup.h"

void SceneLoadDataBase::sendStepRequest(const std::string& name, const JsonCore::Array& params,
                                        GameServiceResponseHandler handler, GameServiceResponseHandler dropHandler)
{
    auto* request = new GameServiceRequest();
    request->setName(name);
    request->getParams() = params;
    request->setShowLoading(true);
    request->setCallback(this, handler, true);
    if (dropHandler != nullptr) {
        request->setDropCallback(this, dropHandler);
    }
    GameService::sharedGameService()->sendRequest(request);
}

void SceneLoadDataBase::showStepDialog(const std::string& key, tide::SEL_CallFuncO handler)
{
    GameServiceScreens* screens = gameServiceScreens();
    if (screens->showErrorDialog(lookUpText(key, {}), this, handler) == nullptr) {
        tide::logMessage("load step: the dialog \"%s\" could not be shown", key.c_str());
    }
}

const JsonCore::Value& SceneLoadDataBase::replyData(GameServiceResponse* response)
{
    static const JsonCore::Value kNull{};
    return response != nullptr ? response->getData() : kNull;
}

void SceneLoadDataBase::onReturnToLoginPressed(tide::TDObject* /*dialog*/)
{
    GameService::returnToLogin();
}
