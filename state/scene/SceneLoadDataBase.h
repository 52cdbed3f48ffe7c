#pragma once

#include <string>

#include "engine/core/TDObject.h"
#include "json/JsonValue.h"
#include "net/GameServiceRequest.h"

// A load step: what fetches the data a scene needs before the transition scene shows it.
// It counts its work in totalCount and doneCount and is loaded when they are equal. Steps
// are only reference-counted objects and callback targets of their requests; none is ever
// part of a scene. Main thread only.
class SceneLoadDataBase : public tide::TDObject {
public:
    // Sends what the step needs; called once per load.
    virtual void startLoading() = 0;
    // doneCount == totalCount.
    virtual bool isLoaded() { return doneCount == totalCount; }
    // The steps finished, as the progress bar shows them: doneCount.
    virtual int progressCount() { return doneCount; }

    // The button of an error dialog the step cannot recover from: back to the login
    // (GameService::returnToLogin).
    void onReturnToLoginPressed(tide::TDObject* dialog);

    int totalCount = 0;
    int doneCount = 0;

protected:
    // Sends a game request the way every step does: the loading indicator shown and this step
    // as the callback target, held weakly (the singletons are never retained by requests).
    // dropHandler, when given, runs if the request road drops the request without a dialog;
    // else the step cannot finish, and says so (onStepDropped).
    void sendStepRequest(const std::string& name, const JsonCore::Array& params, GameServiceResponseHandler handler,
                         GameServiceResponseHandler dropHandler = nullptr);
    // A step request dropped without a reply (a server code the client does not know): the
    // loading screen would wait for ever, so the player is offered the way back to the login.
    void onStepDropped(GameServiceResponse* response);
    // Shows the one-button dialog with the text of key; its button calls handler on this step.
    void showStepDialog(const std::string& key, tide::SEL_CallFuncO handler);
    // The "data" of a reply, read without inserting.
    static const JsonCore::Value& replyData(GameServiceResponse* response);
};
