#pragma once

#include "foundation/Door.h"

#include <string>

namespace tide {
class TDScene;
}

// The narrow doors through which start-up and the life cycle reach what is built elsewhere:
// the sound engine, the device's notifications, analytics and share services, and the scene
// flow. Tests register their own; registering null brings the default back. Registered objects are borrowed and must
// outlive their registration. Main thread only.

// What the life cycle asks of the sound engine. The default is the audio facade.
class LifecycleAudioDoor {
public:
    virtual ~LifecycleAudioDoor() = default;
    virtual void pauseBackgroundMusic();
    virtual void resumeBackgroundMusic();
    virtual void pauseAllEffects();
    virtual void resumeAllEffects();
    // The process is ending: the sound engine closes.
    virtual void end();
};

// What start-up and the move to the background ask of the device. The default is the device
// module with its notification, analytics and share services.
class DeviceServicesDoor {
public:
    virtual ~DeviceServicesDoor() = default;
    // Cancels every pending reminder and clears the badge.
    virtual void cancelAllLocalNotifications();
    // A reminder that fires after the given seconds with the text, marked as a reward reminder.
    virtual void scheduleLocalNotification(int seconds, const std::string& text);
    virtual void startGameAnalytics(const std::string& appKey, const std::string& channel);
    virtual void startSecondAnalytics(const std::string& appKey, const std::string& channel);
    virtual void registerShare(const std::string& appId);
    // Whether the program was opened by one of its own reward reminders.
    virtual bool launchedByRewardNotification();
};

// What start-up and the life cycle ask of the scene flow. The default's first scene is the
// transition scene to the login kind (start-up brings it in behind the black fade), and it reports the scene flow's
// current kind.
class SceneFlowDoor {
public:
    virtual ~SceneFlowDoor() = default;
    // The scene the game opens with (autoreleased), or null when it cannot be made.
    virtual tide::TDScene* createFirstScene();
    // The kind of the scene being shown.
    virtual int currentSceneKind();
};
