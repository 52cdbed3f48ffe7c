/*
 * Gives start-up and lifecycle code replaceable doors to the audio engine, the device services and
 * the scene flow. Each door has a getter that returns the registered object or, when there is
 * none, a built-in default, whose methods pass the calls on to the engine or the scene code. The
 * setters only store the pointer: the caller keeps ownership, and null brings the default back.
 */
#include "shell/StartupDoors.h"

#include "engine/core/TDScene.h"
#include "engine/platform/TDLog.h"
#include "engine/platform/audio/TideAudioEngine.h"
#include "engine/platform/device/AnalyticsService.h"
#include "engine/platform/device/DeviceModule.h"
#include "engine/platform/device/LocalNotifications.h"
#include "engine/platform/device/ShareService.h"
#include "state/scene/SceneKind.h"
#include "state/scene/TransitionScene.h"

namespace {

// The defaults are never destroyed: the application object reaches the audio door from
// its own destructor, after the end of main.
template <typename Door>
Door* defaultDoor()
{
    // The template gives each door type a static of its own, made the first time that default is
    // needed.
    static Door* door = new Door();
    return door;
}

LifecycleAudioDoor* g_audio = nullptr;
DeviceServicesDoor* g_device = nullptr;
SceneFlowDoor* g_sceneFlow = nullptr;

// The fade the first scene comes in behind.
constexpr float kFirstFade = 0.01f;

}  // namespace

LifecycleAudioDoor* lifecycleAudio()
{
    // Decided on each call, so a newly set door serves from the next call on, while a pointer
    // fetched earlier still leads to the old one.
    return g_audio != nullptr ? g_audio : defaultDoor<LifecycleAudioDoor>();
}

void setLifecycleAudio(LifecycleAudioDoor* door)
{
    g_audio = door;
}

void LifecycleAudioDoor::pauseBackgroundMusic()
{
    TideAudio::AudioEngine::sharedEngine()->pauseBackgroundMusic();
}

void LifecycleAudioDoor::resumeBackgroundMusic()
{
    TideAudio::AudioEngine::sharedEngine()->resumeBackgroundMusic();
}

void LifecycleAudioDoor::pauseAllEffects()
{
    TideAudio::AudioEngine::sharedEngine()->pauseAllEffects();
}

void LifecycleAudioDoor::resumeAllEffects()
{
    TideAudio::AudioEngine::sharedEngine()->resumeAllEffects();
}

void LifecycleAudioDoor::end()
{
    // Called on the class and not through sharedEngine(), so shutting down does not ask for an
    // engine instance first.
    TideAudio::AudioEngine::end();
}

void DeviceServicesDoor::cancelAllLocalNotifications()
{
    DeviceModule::sharedDeviceModule()->cancelAllLocalNotifications();
}

void DeviceServicesDoor::scheduleLocalNotification(int seconds, const std::string& text)
{
    // Must come before the cast below: as a 32-bit unsigned value, -5 would become 4294967291
    // seconds. Zero is let through.
    if (seconds < 0) {
        tide::logMessage("device: a reminder %d s in the past is not scheduled", seconds);
        return;
    }
    DeviceModule::sharedDeviceModule()->scheduleLocalNotification(static_cast<unsigned int>(seconds), text);
}

void DeviceServicesDoor::startGameAnalytics(const std::string& appKey, const std::string& channel)
{
    AnalyticsService::gameAnalytics().start(appKey, channel);
}

void DeviceServicesDoor::startSecondAnalytics(const std::string& appKey, const std::string& channel)
{
    AnalyticsService::secondAnalytics().start(appKey, channel);
}

void DeviceServicesDoor::registerShare(const std::string& appId)
{
    ShareService::registerApp(appId);
}

bool DeviceServicesDoor::launchedByRewardNotification()
{
    // Only this exact text counts; a launch with another type, or with none, answers false.
    return LocalNotifications::launchNotificationType() == "PUSH_REWARD";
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
    // Start-up receives a switch to the login scene, made by the function that builds scene
    // switches, not the bare login scene.
    return createSceneSwitch(kSceneKindLogin, -1, std::string(), kFirstFade);
}

int SceneFlowDoor::currentSceneKind()
{
    // The leading :: picks the global variable; without it the name would mean this method.
    return ::currentSceneKind;
}

SceneFlowDoor* sceneFlow()
{
    return g_sceneFlow != nullptr ? g_sceneFlow : defaultDoor<SceneFlowDoor>();
}

void setSceneFlow(SceneFlowDoor* door)
{
    g_sceneFlow = door;
}
