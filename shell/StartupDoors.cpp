#include "shell/StartupDoors.h"

#include "engine/core/TDLayer.h"
#include "engine/core/TDScene.h"
#include "engine/platform/TDLog.h"

namespace {

// The defaults are never destroyed: the application object reaches the audio door from
// its own destructor, after the end of main.
template <typename Door>
Door* defaultDoor()
{
    static Door* door = new Door();
    return door;
}

LifecycleAudioDoor* g_audio = nullptr;
DeviceServicesDoor* g_device = nullptr;
SceneFlowDoor* g_sceneFlow = nullptr;

// The login scene's kind: the scene the game starts on.
constexpr int kLoginSceneKind = 1;

}  // namespace

LifecycleAudioDoor* lifecycleAudio()
{
    return g_audio != nullptr ? g_audio : defaultDoor<LifecycleAudioDoor>();
}

void setLifecycleAudio(LifecycleAudioDoor* door)
{
    g_audio = door;
}

void DeviceServicesDoor::cancelAllLocalNotifications()
{
    tide::logMessage("device: all local notifications cancelled");
}

void DeviceServicesDoor::scheduleLocalNotification(int seconds, const std::string& text)
{
    tide::logMessage("device: local notification in %d s: %s", seconds, text.c_str());
}

void DeviceServicesDoor::startAnalytics(const std::string& appKey, const std::string& channel)
{
    tide::logMessage("device: analytics started (%s, %s)", appKey.c_str(), channel.c_str());
}

void DeviceServicesDoor::registerShare(const std::string& appId)
{
    tide::logMessage("device: share service registered (%s)", appId.c_str());
}

bool DeviceServicesDoor::launchedByRewardNotification()
{
    return false;
}

DeviceServicesDoor* deviceServices()
{
    return g_device != nullptr ? g_device : defaultDoor<DeviceServicesDoor>();
}

void setDeviceServices(DeviceServicesDoor* door)
{
    g_device = door;
}

tide::TDScene* SceneFlowDoor::createFirstScene()
{
    tide::TDScene* scene = tide::TDScene::create();
    tide::TDLayerGradient* sea = tide::TDLayerGradient::create();
    if (scene == nullptr || sea == nullptr) {
        tide::logMessage("first scene: cannot be made");
        return nullptr;
    }
    // Harbour water, lighter at the horizon.
    sea->setStartColor(tide::tdColor3B{64, 128, 176});
    sea->setEndColor(tide::tdColor3B{8, 32, 72});
    scene->addChild(sea);
    return scene;
}

int SceneFlowDoor::currentSceneKind()
{
    return kLoginSceneKind;
}

SceneFlowDoor* sceneFlow()
{
    return g_sceneFlow != nullptr ? g_sceneFlow : defaultDoor<SceneFlowDoor>();
}

void setSceneFlow(SceneFlowDoor* door)
{
    g_sceneFlow = door;
}
