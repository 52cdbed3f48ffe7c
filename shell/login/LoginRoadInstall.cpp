#include "shell/login/LoginRoadInstall.h"

#include "engine/core/TDScene.h"
#include "engine/platform/plugin/ChannelLoginGame.h"
#include "net/GameService.h"
#include "shell/login/CreatPlayerRoleLayer.h"
#include "shell/login/LoginLayer.h"
#include "state/scene/SceneFlowDoors.h"

namespace {

class LoginRoadScenes : public SceneFactoryDoor {
public:
    tide::TDScene* createLoginScene() override { return LoginScene::create(); }
    // The opening cartoon's story and demonstration are not built yet: its scene holds only
    // the role creation that ends it.
    tide::TDScene* createOpeningCartoonScene() override
    {
        tide::TDScene* scene = tide::TDScene::create();
        if (scene != nullptr) {
            openScreen<CreatPlayerRoleLayer>(scene);
        }
        return scene;
    }
};

class LoginRoadChannel : public tide::plugin::ChannelLoginGame {
public:
    void setPlatformToken(const std::string& token) override { LoginLayer::deliverPlatformToken(token); }
    void returnToLogin() override { GameService::returnToLogin(); }
};

}  // namespace

void installLoginRoad()
{
    // Never destroyed: the doors are borrowed for the rest of the process.
    static LoginRoadScenes* scenes = new LoginRoadScenes();
    static LoginRoadChannel* channel = new LoginRoadChannel();
    setSceneFactories(scenes);
    tide::plugin::setChannelLoginGame(channel);
}
