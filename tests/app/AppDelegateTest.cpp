/*
 * Tests start-up, background and foreground changes, purge, logout and reminder handling of the
 * application object against recording doors. The fixture installs doubles for audio, device
 * services and scene flow; a test launches on a headless view, drives the director or scheduler by
 * hand and compares the recorded calls. The doors and the sound switches are globals shared by all
 * tests, so the reset at the top puts them back. The last test stands outside the fixture and goes
 * through the default device door instead.
 */
#include "shell/startup/AppDelegate.h"

#include <gtest/gtest.h>

#include "engine/platform/TDImage.h"

#include <string>
#include <vector>

#include "data/ItemTables.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDScheduler.h"
#include "engine/core/TDUserDefault.h"
#include "engine/platform/TDEGLView.h"
#include "engine/platform/audio/TAAudioManager.h"
#include "engine/platform/audio/TideAudioEngine.h"
#include "engine/platform/device/AnalyticsService.h"
#include "engine/platform/device/LocalNotifications.h"
#include "engine/platform/linux/TDDirectorCaller.h"
#include "engine/render/TDTransitionFade.h"
#include "foundation/GameSound.h"
#include "net/ReplyDeclaration.h"
#include "shell/startup/AppController.h"
#include "state/replies/DeclaredReplies.h"
#include "state/scene/LoginSceneLoadData.h"
#include "state/scene/SceneFlowDoors.h"
#include "state/scene/SceneKind.h"
#include "state/scene/TransitionScene.h"
#include "tests/app/RecordingDoors.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PooledTest.h"
#include "tests/support/SingletonResets.h"

namespace {

// The installed doors point at members of a fixture that dies with its test, so they must not stay
// installed. Null brings the default door back, which the test of the login transition and the
// last test rely on.
TIDE_TEST_RESET(startupDoors)
{
    installDoor<LifecycleAudioDoor>(nullptr);
    installDoor<DeviceServicesDoor>(nullptr);
    installDoor<SceneFlowDoor>(nullptr);
    musicSwitch = 1;
    soundEffectSwitch = 1;
    pushRewardLaunch = 0;
}

// Installs the doubles before each test body, so that whatever the application object does is
// recorded.
class AppDelegateTest : public tide::test::PooledTest {
protected:
    void SetUp() override
    {
        PooledTest::SetUp();
        installDoor<LifecycleAudioDoor>(&audio);
        installDoor<DeviceServicesDoor>(&device);
        installDoor<SceneFlowDoor>(&flow);
    }

    // Launches on a headless view, as the program does.
    void launch()
    {
        // A failed ASSERT in this helper leaves only the helper; the calling test still runs on.
        ASSERT_NE(tide::test::HeadlessGL::makeView(), nullptr);
        app.run();
        // One scene made shows that run got past its checks and as far as the first scene.
        ASSERT_EQ(flow.scenesMade, 1);
    }

    // The doubles are declared before app, so app is destroyed first and its destructor, which
    // ends the sound engine through the audio door, still finds them alive.
    test_doors::RecordingAudio audio;
    test_doors::RecordingDevice device;
    test_doors::RecordingSceneFlow flow;
    AppDelegate app;
};

TEST_F(AppDelegateTest, StartUpLaysTheGameOutOnTheViewAndRunsTheFirstScene)
{
    launch();
    tide::TDDirector* director = tide::TDDirector::peekSharedDirector();
    ASSERT_NE(director, nullptr);
    tide::TDEGLView* view = director->getOpenGLView();
    ASSERT_EQ(view, tide::TDEGLView::sharedOpenGLView());
    EXPECT_EQ(view->getResolutionPolicy(), tide::ResolutionShowAll);
    EXPECT_FLOAT_EQ(director->getWinSize().width, 960.0f);
    EXPECT_FLOAT_EQ(director->getWinSize().height, 640.0f);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30);
    EXPECT_TRUE(tide::TDDirectorCaller::sharedDirectorCaller()->isRunning());
    // Two ticks a frame agree with the interval of 1/30 s at 60 ticks a second.
    EXPECT_EQ(tide::TDDirectorCaller::sharedDirectorCaller()->getInterval(), 2);
    // No screen shows a picture larger than the game's cap: larger ones are refused unread.
    EXPECT_EQ(tide::TDImage::getMaxPictureSide(), AppDelegate::kMaxPictureSide);
    EXPECT_EQ(AppDelegate::kMaxPictureSide, 2048);
    // The first scene comes in behind the black fade of every scene switch.
    director->drawScene();
    auto* fade = dynamic_cast<tide::TDTransitionFade*>(director->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.01f);
    // No channel can be negative, so a sum of 0 means that all three are 0, which is black.
    EXPECT_EQ(fade->getColor().r + fade->getColor().g + fade->getColor().b, 0);
    EXPECT_EQ(fade->getInScene(), flow.scene);
}

TEST_F(AppDelegateTest, TheGameOpensOnATransitionSceneToTheLogin)
{
    // Takes the recording door out again so that the real scene flow makes the scene. launch()
    // cannot be used here, since it expects the recording door to have made one.
    installDoor<SceneFlowDoor>(nullptr);
    ASSERT_NE(tide::test::HeadlessGL::makeView(), nullptr);
    app.run();
    tide::TDDirector* director = tide::TDDirector::sharedDirector();
    // The scene handed over at start-up becomes the running one only when the director draws.
    director->drawScene();
    auto* fade = dynamic_cast<tide::TDTransitionFade*>(director->getRunningScene());
    ASSERT_NE(fade, nullptr);
    auto* first = dynamic_cast<TransitionScene*>(fade->getInScene());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(door<SceneFlowDoor>()->currentSceneKind(), 1);
    // Targeting shifts the kinds: the current one becomes the previous one. At the first switch
    // that is still the initial -1, while the current kind is now 1.
    EXPECT_EQ(previousSceneKind, -1);
    EXPECT_EQ(first->getTargetInt(), -1);
    EXPECT_EQ(first->getTargetString(), "");
}

TEST_F(AppDelegateTest, TheSoundStackComesUpWhileTheFirstSceneLoads)
{
    // An earlier test may have left the engine up, so it is closed first to give the test a known
    // start.
    TideAudio::AudioEngine::end();
    ASSERT_EQ(TAAudioManager::sharedManagerState(), TAManagerUninitialised);
    launch();
    tide::TDScheduler* scheduler = tide::TDDirector::sharedDirector()->getScheduler();
    scheduler->update(0.5f);  // a timer starts counting at its first step
    // The step of 0.5 does not count, so 0.1 s have passed here and the stack must still be down.
    // The next step makes 0.2 s and must bring it up, which puts the delay above 0.1 s and at most
    // at 0.2 s.
    scheduler->update(0.1f);
    EXPECT_EQ(TAAudioManager::sharedManagerState(), TAManagerUninitialised);
    scheduler->update(0.1f);
    EXPECT_EQ(TAAudioManager::sharedManagerState(), TAManagerInitialised);
    // Once: the stack is not brought up again after it has gone.
    TideAudio::AudioEngine::end();
    // A full second is far longer than the delay, so a repeating timer would bring the stack up
    // again here.
    scheduler->update(1.0f);
    EXPECT_EQ(TAAudioManager::sharedManagerState(), TAManagerUninitialised);
}

TEST_F(AppDelegateTest, StartUpWithoutAViewStartsNothing)
{
    tide::test::LogCapture log;
    // No view has been made, so run must stop before it makes a scene or starts the director's
    // caller.
    app.run();
    EXPECT_TRUE(log.contains("AppDelegate: no GL view to start on"));
    EXPECT_EQ(flow.scenesMade, 0);
    EXPECT_FALSE(tide::TDDirectorCaller::sharedDirectorCaller()->isRunning());
}

// A declaration naming a table no look-up answers (a misspelt name) would read no id of it.
void declareAMisspeltTable(ReplyDeclarations& declarations)
{
    declarations.declare("test.misspelt")
        .dataHolds({reply_shape::field("card_key", reply_shape::id(IdForm::Text, "crad"))});
}

TEST_F(AppDelegateTest, ADeclarationNamingATableWithNoLookUpStopsTheStartUpNamingIt)
{
    // The declarer list is global, so the entry is added for this one run and taken off again
    // right after it.
    replyDeclarers().push_back(declareAMisspeltTable);
    ASSERT_NE(tide::test::HeadlessGL::makeView(), nullptr);
    tide::test::LogCapture log;
    const int status = app.run();
    replyDeclarers().pop_back();
    // Declares afresh from the shortened list, for the tests that follow.
    declareAllReplies();
    EXPECT_EQ(1, status);
    EXPECT_TRUE(
        log.contains("AppDelegate: the reply declarations name the table \"crad\" with no look-up; not "
                     "starting"))
        << log.text();
    EXPECT_EQ(flow.scenesMade, 0);
}

TEST_F(AppDelegateTest, TheBackgroundPausesTheSwitchedOnSoundsAndRemindsOutsideTheLoadingScenes)
{
    struct Case {
        unsigned char music;
        unsigned char effects;
        int kind;
        std::vector<std::string> audioCalls;
        bool reminds;
    };
    // Each row gives the two switches, the scene kind, the audio calls expected over one trip to
    // the background and back, and whether reminders are touched. A sound that is switched off is
    // neither paused nor resumed, and kinds 1, 2 and 11 leave the reminders alone.
    const Case cases[] = {
        {1, 1, 4, {"pause music", "pause effects", "resume music", "resume effects"}, true},
        {0, 1, 1, {"pause effects", "resume effects"}, false},
        {1, 0, 2, {"pause music", "resume music"}, false},
        {0, 0, 11, {}, false},
        {0, 0, 5, {}, true},
    };
    // One launch serves all rows, so each row has to end in the foreground again.
    launch();
    tide::TDDirector* director = tide::TDDirector::sharedDirector();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Cleared for each row, because the launch and the row before may have left calls behind.
        audio.calls.clear();
        device.calls.clear();
        musicSwitch = c.music;
        soundEffectSwitch = c.effects;
        flow.kind = c.kind;
        app.applicationDidEnterBackground();
        EXPECT_FALSE(static_cast<tide::TDDisplayLinkDirector*>(director)->isAnimating());
        app.applicationWillEnterForeground();
        EXPECT_TRUE(static_cast<tide::TDDisplayLinkDirector*>(director)->isAnimating());
        // The whole list is compared, so the order counts too: music before effects, and pausing
        // before resuming.
        EXPECT_EQ(audio.calls, c.audioCalls);
        // A fresh record has nothing running: the reminders are only cancelled.
        EXPECT_EQ(device.calls, c.reminds ? std::vector<std::string>{"cancel"} : std::vector<std::string>{});
    }
}

TEST_F(AppDelegateTest, ThePurgeEmptiesTheGameTables)
{
    // Puts an entry in first; a table that was empty anyway would prove nothing.
    ItemTable["item_1"] = 1;
    app.purgeGameData();
    EXPECT_EQ(ItemTable.getSize(), 0u);
}

TEST_F(AppDelegateTest, LogoutForgetsTheChannelLoginAndTheStoredEmail)
{
    // The e-mail is written to the user defaults, which the sandbox keeps apart from real files.
    tide::test::FileSandbox sandbox;
    LoginSceneLoadData* login = LoginSceneLoadData::sharedLoginSceneLoadData();
    login->channelLoginParams = {"token", "extra"};
    login->uid = "u42";
    tide::TDUserDefault::sharedUserDefault()->setStringForKey("player_email", "a@b.c");
    tide::test::LogCapture log;
    app.onLogout();
    EXPECT_TRUE(login->channelLoginParams.empty());
    EXPECT_TRUE(login->uid.empty());
    // Dropping the shared object makes the next read come from storage. The result is "" and not
    // the default "none", so logout stores an empty text and does not remove the key.
    tide::TDUserDefault::purgeSharedUserDefault();
    EXPECT_EQ(tide::TDUserDefault::sharedUserDefault()->getStringForKey("player_email", "none"), "");
}

TEST_F(AppDelegateTest, TheProgramsLaunchStartsTheServicesAndNotesARewardLaunch)
{
    // Makes the device double answer that a reward reminder opened the program, which the launch
    // must turn into pushRewardLaunch = 1.
    device.rewardLaunch = true;
    AppController::LaunchOptions options;
    options.headless = true;
    ASSERT_TRUE(AppController::didFinishLaunching(options));
    EXPECT_EQ(pushRewardLaunch, 1);
    // The full list is compared, so a missing, additional or reordered service start fails the
    // test.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"analytics 5D1E7A0C93B24F68A1C0E2D47B9F3A16 app3",
                                                      "second analytics A84C2F19E07D4B3596C1D8E2F04A7B5C app3",
                                                      "share wx3f9a1c7e5b2d8064"}));
    EXPECT_EQ(flow.scenesMade, 1);
}

TEST_F(AppDelegateTest, OnlyARewardReminderThatOpenedTheProgramMarksTheLaunch)
{
    struct Case {
        const char* type;
        bool inactive;
        unsigned char before;
        unsigned char after;
    };
    // While the program is inactive the type decides the mark, so another type also clears an
    // earlier 1 (second row). While it is active the mark stays as it was, whether 0 or 1 (last
    // two rows).
    const Case cases[] = {
        {"PUSH_REWARD", true, 0, 1},
        {"OTHER", true, 1, 0},
        {"PUSH_REWARD", false, 0, 0},
        {"OTHER", false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.inactive ? " inactive" : " active"));
        pushRewardLaunch = c.before;
        AppController::didReceiveLocalNotification(c.type, c.inactive);
        EXPECT_EQ(pushRewardLaunch, c.after);
    }
}

TEST_F(AppDelegateTest, TheApplicationObjectClosesTheSoundEngineWhenItGoes)
{
    {
        // The inner block ends this object at once, while the fixture's own app still lives, so
        // the single "end" comes from this one.
        AppDelegate second;
    }
    EXPECT_EQ(audio.calls, std::vector<std::string>{"end"});
}

}  // namespace

// Without a door of the test's own, start-up and the reminders reach the real device module.
TEST(DefaultStartupDoors, ReachTheDeviceModulesNotificationsAnalyticsAndShare)
{
    // The analytics log read back below is written to a file, so the sandbox comes before any call
    // on the door.
    tide::test::FileSandbox sandbox;
    DeviceServicesDoor* device = door<DeviceServicesDoor>();
    // Clears reminders left from before, so that the count of one below holds.
    device->cancelAllLocalNotifications();
    device->scheduleLocalNotification(90, "@plunder_ok text");
    {
        tide::test::LogCapture log;
        // A negative delay lies in the past: it is logged and not scheduled, which is why only the
        // first reminder is counted below.
        device->scheduleLocalNotification(-1, "late");
        EXPECT_TRUE(log.contains("not scheduled"));
    }
    device->startGameAnalytics(AppController::kAnalyticsKey, AppController::kAnalyticsChannel);
    device->startSecondAnalytics(AppController::kSecondAnalyticsKey, AppController::kAnalyticsChannel);
    device->registerShare(AppController::kShareAppId);

    const std::vector<LocalNotification> scheduled = LocalNotifications::scheduledLocalNotifications();
    ASSERT_EQ(1u, scheduled.size());
    EXPECT_EQ("@plunder_ok text", scheduled[0].alertBody);
    // The call passed only a delay and a text, so the door adds the type itself. It is the same
    // type that marks a reward launch when the reminder opens the program.
    EXPECT_EQ("PUSH_REWARD", scheduled[0].userInfo.at("Type"));
    const std::string analytics = tide::test::FileSandbox::read(AnalyticsService::logFilePath());
    EXPECT_NE(std::string::npos, analytics.find(AppController::kAnalyticsKey));
    EXPECT_NE(std::string::npos, analytics.find(AppController::kSecondAnalyticsKey));
    EXPECT_FALSE(device->launchedByRewardNotification());
}
