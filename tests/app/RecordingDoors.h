#pragma once

#include <string>
#include <vector>

#include "engine/core/TDScene.h"
#include "shell/kit/StartupDoors.h"

// Doors that note what start-up and the life cycle ask of them.
namespace test_doors {

class RecordingAudio : public LifecycleAudioDoor {
public:
    void pauseBackgroundMusic() override { calls.push_back("pause music"); }
    void resumeBackgroundMusic() override { calls.push_back("resume music"); }
    void pauseAllEffects() override { calls.push_back("pause effects"); }
    void resumeAllEffects() override { calls.push_back("resume effects"); }
    void end() override { calls.push_back("end"); }
    std::vector<std::string> calls;
};

class RecordingDevice : public DeviceServicesDoor {
public:
    void cancelAllLocalNotifications() override { calls.push_back("cancel"); }
    void scheduleLocalNotification(int seconds, const std::string& text) override
    {
        // The number comes first, then one space: 60 and "Come back" are logged as "60 Come back".
        calls.push_back(std::to_string(seconds) + " " + text);
    }
    void startGameAnalytics(const std::string& appKey, const std::string& channel) override
    {
        calls.push_back("analytics " + appKey + " " + channel);
    }
    void startSecondAnalytics(const std::string& appKey, const std::string& channel) override
    {
        calls.push_back("second analytics " + appKey + " " + channel);
    }
    void registerShare(const std::string& appId) override { calls.push_back("share " + appId); }
    // Leaves no entry in calls; the answer is whatever the test set beforehand, false by default.
    bool launchedByRewardNotification() override { return rewardLaunch; }
    std::vector<std::string> calls;
    bool rewardLaunch = false;
};

class RecordingSceneFlow : public SceneFlowDoor {
public:
    tide::TDScene* createFirstScene() override
    {
        ++scenesMade;
        // A second call replaces the pointer but raises scenesMade to 2, which shows the repeat.
        scene = tide::TDScene::create();
        return scene;
    }
    int currentSceneKind() override { return kind; }
    // Set by the test; createFirstScene does not change it.
    int kind = 1;
    int scenesMade = 0;
    tide::TDScene* scene = nullptr;  // borrowed
};

}  // namespace test_doors
