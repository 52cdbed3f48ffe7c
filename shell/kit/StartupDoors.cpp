/*
 * Default behaviour of the three doors, used until another object is registered. The calls are
 * handed straight to the sound engine, the device services or the scene flow, and no state is kept
 * here. Decisions are few: a reminder with a negative delay is refused, and the first scene is a
 * switch to the login kind.
 */
#include "shell/kit/StartupDoors.h"

#include "base/TDLog.h"
#include "engine/core/TDScene.h"
#include "engine/platform/audio/TideAudioEngine.h"
#include "engine/platform/device/AnalyticsService.h"
#include "engine/platform/device/DeviceModule.h"
#include "engine/platform/device/LocalNotifications.h"
#include "engine/platform/device/ShareService.h"
#include "state/scene/SceneKind.h"
#include "state/scene/TransitionScene.h"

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
    // Called on the class, unlike the calls above, so closing does not ask for the shared engine
    // first.
    TideAudio::AudioEngine::end();
}

void DeviceServicesDoor::cancelAllLocalNotifications()
{
    DeviceModule::sharedDeviceModule()->cancelAllLocalNotifications();
}

void DeviceServicesDoor::scheduleLocalNotification(int seconds, const std::string& text)
{
    // Checked before the cast to unsigned, where -1 would become 4294967295 s, a reminder some 136
    // years away. Zero passes.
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
    // An exact match: a launch with another type, or with none, gives false.
    return LocalNotifications::launchNotificationType() == "PUSH_REWARD";
}

tide::TDScene* SceneFlowDoor::createFirstScene()
{
    return createSceneSwitch(kSceneKindLogin, -1, std::string());
}

int SceneFlowDoor::currentSceneKind()
{
    // The leading :: reaches the scene flow's global; the bare name would mean this method.
    return ::currentSceneKind;
}
