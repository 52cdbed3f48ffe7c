/*
 * Shared plumbing of the load steps: it sends a request with the step as callback target, and
 * turns a dropped request into a dialog whose button leads back to the login. Replies arrive later
 * on the step itself, so a step must outlive the requests it sends.
 */
#include "state/scene/SceneLoadDataBase.h"

#include "base/TDLog.h"
#include "foundation/TextLookup.h"
#include "net/GameService.h"
#include "net/GameServiceHooks.h"

void SceneLoadDataBase::sendStepRequest(const std::string& name, const JsonCore::Array& params,
                                        GameServiceResponseHandler handler, GameServiceResponseHandler dropHandler)
{
    auto* request = new GameServiceRequest();
    request->setName(name);
    request->getParams() = params;
    request->setShowLoading(true);
    request->setCallback(this, handler, true);
    // Without a handler of its own a step still gets one, since its count would stay short of the
    // total and the transition would go on polling.
    request->setDropCallback(this, dropHandler != nullptr ? dropHandler
                                                          : gameservice_selector(SceneLoadDataBase::onStepDropped));
    GameService::sharedGameService()->sendRequest(request);
}

void SceneLoadDataBase::onStepDropped(GameServiceResponse* response)
{
    const GameServiceRequest* request = response != nullptr ? response->getRequest() : nullptr;
    tide::logMessage("load step: %s was dropped without a reply; the load cannot finish",
                     request != nullptr ? request->getName().c_str() : "a request");
    showStepDialog("@connect_error_8", callfuncO_selector(SceneLoadDataBase::onReturnToLoginPressed));
}

void SceneLoadDataBase::showStepDialog(const std::string& key, tide::SEL_CallFuncO handler)
{
    GameServiceScreens* screens = gameServiceScreens();
    // Null means that no dialog came up, so this log line is the only trace.
    if (screens->showErrorDialog(lookUpText(key, {}), this, handler) == nullptr) {
        tide::logMessage("load step: the dialog \"%s\" could not be shown", key.c_str());
    }
}

const JsonCore::Value& SceneLoadDataBase::replyData(GameServiceResponse* response)
{
    // Static, so the returned reference stays valid after the call.
    static const JsonCore::Value kNull{};
    return response != nullptr ? response->getData() : kNull;
}

void SceneLoadDataBase::onReturnToLoginPressed(tide::TDObject* /*dialog*/)
{
    GameService::returnToLogin();
}
