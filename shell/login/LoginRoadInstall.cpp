#include "shell/login/LoginRoadInstall.h"

#include "engine/core/TDScene.h"
#include "engine/platform/plugin/ChannelLoginGame.h"
#include "net/GameService.h"
#include "shell/login/CreatPlayerRoleLayer.h"
#include "shell/login/LoginLayer.h"

namespace {

class LoginRoadChannel : public tide::plugin::ChannelLoginGame {
public:
    void setPlatformToken(const std::string& token) override { LoginLayer::deliverPlatformToken(token); }
    void returnToLogin() override { GameService::returnToLogin(); }
};

}  // namespace

tide::TDScene* LoginRoadScenes::createLoginScene()
{
    return LoginScene::create();
}

tide::TDScene* LoginRoadScenes::createOpeningCartoonScene()
{
    tide::TDScene* scene = tide::TDScene::create();
    if (scene != nullptr) {
        openScreen<CreatPlayerRoleLayer>(scene);
    }
    return scene;
}

void installLoginRoad()
{
    // Never destroyed: the doors are borrowed for the rest of the process.
    static LoginRoadChannel* channel = new LoginRoadChannel();
    tide::plugin::setChannelLoginGame(channel);
}
