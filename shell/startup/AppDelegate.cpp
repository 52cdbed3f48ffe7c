#include "shell/startup/AppDelegate.h"

#include <cstdlib>
#include <ctime>
#include <string>

#include "base/TDLog.h"
#include "data/TableStore.h"
#include "data/TextMap.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDScheduler.h"
#include "engine/core/TDUserDefault.h"
#include "engine/platform/TDEGLView.h"
#include "engine/platform/TDImage.h"
#include "engine/platform/audio/TideAudioEngine.h"
#include "engine/render/TDGLDirectorHost.h"
#include "foundation/GameSound.h"
#include "foundation/HeldMemory.h"
#include "net/GameService.h"
#include "shell/kit/SceneFlowScreens.h"
#include "shell/kit/ShareAwardService.h"
#include "shell/kit/ShellServiceScreens.h"
#include "shell/kit/StartupDoors.h"
#include "shell/startup/BackgroundReminders.h"
#include "shell/views/GlobalMessageLayer.h"
#include "state/replies/DeclaredReplies.h"
#include "state/scene/LoginSceneLoadData.h"
#include "state/scene/PlayerLoadData.h"
#include "state/scene/TransitionScene.h"

unsigned char pushRewardLaunch = 0;

namespace {

// Scenes on which no player state is loaded: nothing to remind of.
constexpr int kLoginSceneKind = 1;
constexpr int kPlayerLoadSceneKind = 2;
constexpr int kReloadSceneKind = 11;

// When the sound stack comes up: while the loading screen waits for the login's replies.
constexpr float kSoundWarmUpDelay = 0.15f;

// Brings the sound stack up once. Its first call opens the audio device, which takes tens of
// milliseconds (without a sound card, probing for one takes longest); done when the login
// screen's music first plays, that time is added to the login screen's first frame, while the
// loading screen's frames before it mostly wait for the server.
class SoundWarmUp : public tide::TDObject {
public:
    void bringUp(float /*dt*/) { TideAudio::AudioEngine::sharedEngine()->isBackgroundMusicPlaying(); }
};

}  // namespace

AppDelegate::AppDelegate()
{
    std::srand(static_cast<unsigned int>(std::time(nullptr)));
}

AppDelegate::~AppDelegate()
{
    door<LifecycleAudioDoor>()->end();
}

bool AppDelegate::applicationDidFinishLaunching()
{
    tide::TDEGLView* view = tide::TDEGLView::sharedOpenGLView();
    if (view == nullptr) {
        tide::logMessage("AppDelegate: no GL view to start on");
        return false;
    }
    tide::TDGLDirectorHost::install();
    tide::TDDirector* director = tide::TDDirector::sharedDirector();
    director->setOpenGLView(view);
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, tide::ResolutionShowAll);
    director->setDisplayStats(false);
    director->setAnimationInterval(kAnimationInterval);
    tide::TDImage::setMaxPictureSide(kMaxPictureSide);
    HeldMemory::measure(HeldMemory::kDesignTables, loadStartupTextMap);
    bool repliesDeclared = false;
    std::string missingLookups;
    HeldMemory::measure(HeldMemory::kReplyDeclarations,
                        [&] { repliesDeclared = declareAllReplies(&missingLookups); });
    if (!repliesDeclared) {
        tide::logMessage("AppDelegate: the reply declarations name the %s with no look-up; not starting",
                         missingLookups.c_str());
        return false;
    }
    installSceneFlowScreens();
    installShellServiceScreens();
    installNewsTicker();
    installShareAwards();
    tide::TDScene* scene = door<SceneFlowDoor>()->createFirstScene();
    if (scene == nullptr) {
        tide::logMessage("AppDelegate: no first scene to run");
        return false;
    }
    runStartScene(scene);
    return true;
}

void AppDelegate::runStartScene(tide::TDScene* scene)
{
    tide::TDDirector* director = tide::TDDirector::sharedDirector();
    director->runWithScene(wrapInBlackFade(kSceneSwitchFade, scene));
    auto* warmUp = new SoundWarmUp();
    director->getScheduler()->scheduleSelector(schedule_selector(SoundWarmUp::bringUp), warmUp, 0.0f, 0,
                                               kSoundWarmUpDelay, false);
    warmUp->release();  // the scheduler holds it until it has run
}

void AppDelegate::applicationDidEnterBackground()
{
    tide::TDDirector::sharedDirector()->stopAnimation();
    if (musicSwitch != 0) {
        door<LifecycleAudioDoor>()->pauseBackgroundMusic();
    }
    if (soundEffectSwitch != 0) {
        door<LifecycleAudioDoor>()->pauseAllEffects();
    }
    const int kind = door<SceneFlowDoor>()->currentSceneKind();
    if (kind == kLoginSceneKind || kind == kPlayerLoadSceneKind || kind == kReloadSceneKind) {
        return;
    }
    scheduleBackgroundReminders(PlayerLoadData::sharedPlayerLoadData()->record, *door<DeviceServicesDoor>());
}

void AppDelegate::applicationWillEnterForeground()
{
    tide::TDDirector::sharedDirector()->startAnimation();
    if (musicSwitch != 0) {
        door<LifecycleAudioDoor>()->resumeBackgroundMusic();
    }
    if (soundEffectSwitch != 0) {
        door<LifecycleAudioDoor>()->resumeAllEffects();
    }
}

void AppDelegate::purgeGameData()
{
    clearAllGameTables();
}

void AppDelegate::onLogout()
{
    LoginSceneLoadData* login = LoginSceneLoadData::sharedLoginSceneLoadData();
    login->channelLoginParams.clear();
    login->uid.clear();
    tide::TDUserDefault::sharedUserDefault()->setStringForKey("player_email", "");
    // Written now: settings are kept only once flushed.
    tide::TDUserDefault::sharedUserDefault()->flush();
    GameService::returnToLogin();
}

void AppDelegate::onPushRewardNotification() {}
