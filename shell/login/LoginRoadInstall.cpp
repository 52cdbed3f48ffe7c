/*
 * Connects the channel platform to the login screen through one process-wide adapter, and
 * registers how the login scene is built.
 */
#include "shell/login/LoginRoadInstall.h"

#include "engine/core/TDScene.h"
#include "engine/platform/plugin/ChannelLoginGame.h"
#include "net/GameService.h"
#include "shell/login/LoginLayer.h"
#include "state/scene/SceneKind.h"
#include "state/scene/SceneRegistry.h"

namespace {

class LoginRoadChannel : public tide::plugin::ChannelLoginGame {
public:
    void setPlatformToken(const std::string& token) override { LoginLayer::deliverPlatformToken(token); }
    void returnToLogin() override { GameService::returnToLogin(); }
};

}  // namespace

void installLoginRoad()
{
    // Never destroyed: the doors are borrowed for the rest of the process.
    static LoginRoadChannel* channel = new LoginRoadChannel();
    // A repeated call hands over the same object, since the static is initialised once.
    tide::plugin::setChannelLoginGame(channel);
}

// The request is ignored, so it cannot change how the scene is built.
REGISTER_SCENE(kSceneKindLogin, "LoginScene", [](const SceneRequest&) -> tide::TDScene* {
    return LoginScene::create();
});
