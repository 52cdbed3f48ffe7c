/*
 * Drives transition scenes frame by frame through the director and checks what each stage leaves
 * behind. A switch changes the kind globals at once and fades the transition scene in. That scene
 * then polls its load step, if the kind has one, while the loading screen notes the progress, and
 * afterwards makes the target scene and fades it in. Tests follow the same order: switchTo passes
 * the first fade, step runs the poll and the entry, and throughFade brings the target on stage.
 * The kind globals, the music name and the shared load steps live outside the scenes, so a test
 * can set them beforehand and read them afterwards.
 */
#include "state/scene/TransitionScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/GuideTables.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDScheduler.h"
#include "engine/core/TDUserDefault.h"
#include "engine/layouts/TDLayerLoader.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/render/TDTransitionFade.h"
#include "foundation/GameSound.h"
#include "state/scene/LoginSceneLoadData.h"
#include "state/scene/PlayerLoadData.h"
#include "state/scene/SceneKind.h"
#include "state/scene/SceneLoadSteps.h"
#include "tests/state/SceneFlowTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/LogCapture.h"

using scene_test::SceneFlowTest;

namespace {

// While a fade is on, this is the fade itself and not the scene it brings in; tests that look
// during a fade cast it to TDTransitionFade.
tide::TDScene* runningScene()
{
    return tide::TDDirector::sharedDirector()->getRunningScene();
}

// Null while a fade or a target scene is on stage, so a result also proves that the transition
// scene itself is running.
TransitionScene* runningTransition()
{
    return dynamic_cast<TransitionScene*>(runningScene());
}

TEST_F(SceneFlowTest, KindGlobalsChangeAsSoonAsATransitionSceneIsTargeted)
{
    EXPECT_EQ(-1, currentSceneKind);
    EXPECT_EQ(-1, previousSceneKind);
    // Creating the scene alone must leave the globals untouched; they move only once a target is
    // given. Until then the target reads as -1 and an empty string.
    TransitionScene* untargeted = TransitionScene::create();
    ASSERT_NE(untargeted, nullptr);
    EXPECT_EQ(-1, untargeted->getTargetInt());
    EXPECT_EQ("", untargeted->getTargetString());

    // The globals change while createSceneSwitch builds the scene, so they can be read here
    // without a single frame having run.
    tide::TDDirector::sharedDirector()->runWithScene(createSceneSwitch(kSceneKindLogin, -1, ""));
    EXPECT_EQ(-1, previousSceneKind);
    EXPECT_EQ(kSceneKindLogin, currentSceneKind);

    // Two switches before either is shown.
    runSceneSwitch(kSceneKindMainCity, -1, "");
    // The second switch takes the first one's kind as the previous kind although the city was
    // never shown: login, city, battle leaves the city as previous, not the login.
    runSceneSwitch(kSceneKindBattle, -1, "");
    EXPECT_EQ(kSceneKindMainCity, previousSceneKind);
    EXPECT_EQ(kSceneKindBattle, currentSceneKind);
}

TEST_F(SceneFlowTest, TheCityStepIsLoadedAtTheFirstPollAndTheCityComesWithItsMusic)
{
    tide::test::loadStartupTexts();
    std::vector<std::string> tips;
    // The test does not fix which tip is chosen; one of these seven texts must be the single tip
    // noted.
    for (int n = 1; n <= 7; ++n) {
        tips.push_back(tide::test::shippedText("@tips_1_" + std::to_string(n) + "_desc"));
    }
    // Set to double speed so that the 1.0 expected below proves the transition scene put the time
    // scale back. The 0.05 s steps further down rely on normal speed as well.
    tide::TDDirector::sharedDirector()->getScheduler()->setTimeScale(2.0f);
    switchTo(kSceneKindMainCity);
    TransitionScene* transition = runningTransition();
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(1.0f, tide::TDDirector::sharedDirector()->getScheduler()->getTimeScale());
    ASSERT_NE(transition->getLoadingLayer(), nullptr);
    EXPECT_EQ(transition, transition->getLoadingLayer()->getParent());
    ASSERT_EQ(1u, loading.tips.size());
    EXPECT_NE(tips.end(), std::find(tips.begin(), tips.end(), loading.tips[0])) << loading.tips[0];

    step(0.05f);
    EXPECT_TRUE(loading.progress.empty()) << "polled before 0.1 s";
    // A loader some screen registered while the scene loaded.
    tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary()->registerTDNodeLoader(
        "BigLoadingLayer", tide::extension::TDLayerLoader::create());
    // Together with the step before it this makes 0.1 s, the poll interval. The city step is
    // already loaded by then, so the only progress value noted is 1.0.
    step(0.05f);
    EXPECT_EQ(std::vector<float>{1.0f}, loading.progress);
    EXPECT_EQ(nullptr,
              tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary()->getTDNodeLoader("BigLoadingLayer"))
        << "the loader library is purged after the load";
    // The shared step's count is back at zero although loading has just finished, so the next
    // entry to the city starts counting afresh. The city itself is not made yet.
    EXPECT_EQ(0, MainSceneLoadData::sharedMainSceneLoadData()->doneCount);
    EXPECT_TRUE(factories.calls.empty());

    // The entry is scheduled once, without delay: it runs as soon as its timer has started.
    step(0.0f);
    step(0.0f);
    EXPECT_EQ(std::vector<std::string>{"city"}, factories.calls);
    EXPECT_EQ("bg/gmu_001.mp3", currentMusicName);
    throughFade();
    EXPECT_EQ(factories.last, runningScene());
}

TEST_F(SceneFlowTest, EverySwitchComesInBehindABlackFadeAfterTheKindHasChanged)
{
    // The opening story needs no request; these replies serve the reload at the end of the test,
    // whose load asks for both.
    startServer();
    reply("system.load", "{'code':0,'data':{'version':'${app_version}','upgrade':0,'checksum':''}}");
    reply("account.load", "{'code':0,'data':{}}");
    runSceneSwitch(kSceneKindOpeningCartoon, -1, "");
    EXPECT_EQ(kSceneKindOpeningCartoon, currentSceneKind) << "the kind changes before anything is shown";
    // The director swaps scenes once per step, so a step of no length puts the fade on stage with
    // none of its time used up.
    step(0.0f);
    auto* fade = dynamic_cast<tide::TDTransitionFade*>(runningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(0.01f, fade->getDuration());
    // The three channels can add up to zero only if each is zero, which is black.
    EXPECT_EQ(0, fade->getColor().r + fade->getColor().g + fade->getColor().b);
    auto* transition = dynamic_cast<TransitionScene*>(fade->getInScene());
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(nullptr, transition->getLoadingLayer()) << "loading waits for the end of the fade";

    // Half of the fade's 0.01 s, so the fade must still be the running scene.
    step(0.005f);
    EXPECT_EQ(fade, runningScene()) << "half-way";
    throughFade();
    EXPECT_EQ(transition, runningScene());
    EXPECT_NE(nullptr, transition->getLoadingLayer());

    // The target comes in behind the same fade, the transition scene going out.
    step(0.0f);
    step(0.0f);
    ASSERT_EQ(std::vector<std::string>{"cartoon"}, factories.calls);
    // The entry has made the target and handed its fade to the director; one more step is needed
    // before that fade is the running scene.
    step(0.0f);
    fade = dynamic_cast<tide::TDTransitionFade*>(runningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(0.01f, fade->getDuration());
    EXPECT_EQ(factories.last, fade->getInScene());
    EXPECT_EQ(transition, fade->getOutScene());
    throughFade();
    EXPECT_EQ(factories.last, runningScene());

    // The return to the login after a session loss fades more slowly.
    runReloadSceneSwitch();
    EXPECT_EQ(kSceneKindOpeningCartoon, previousSceneKind);
    EXPECT_EQ(kSceneKindReload, currentSceneKind);
    step(0.0f);
    fade = dynamic_cast<tide::TDTransitionFade*>(runningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(0.1f, fade->getDuration());
    EXPECT_EQ(0, fade->getColor().r + fade->getColor().g + fade->getColor().b);
    transition = dynamic_cast<TransitionScene*>(fade->getInScene());
    ASSERT_NE(nullptr, transition);
    throughFade();
    EXPECT_EQ(transition, runningScene());
    // The reload waits for server replies, so its number of frames is not fixed. The last call is
    // compared because "cartoon" is already in the list, which also keeps back() valid.
    ASSERT_TRUE(stepUntil([&] { return factories.calls.back() == "login"; }));
    throughFade();
    EXPECT_EQ(factories.last, runningScene());
}

TEST_F(SceneFlowTest, KindsWithoutAStepEnterAtTheNextPassAndKeepTheMusicPlaying)
{
    currentMusicName = "bg/gmu_002.mp3";
    switchTo(kSceneKindOpeningCartoon);
    EXPECT_EQ(runningTransition()->getLoadStep(), nullptr);
    // One step is enough because switchTo has already let the entry's timer take its start, and
    // with no load step there is no 0.1 s poll to wait for.
    step(0.0f);
    EXPECT_EQ(std::vector<std::string>{"cartoon"}, factories.calls);
    EXPECT_EQ(std::vector<std::string>{"cartoon"}, factories.calls);
    EXPECT_EQ("bg/gmu_002.mp3", currentMusicName);
    // Progress is noted by the poll, so an empty list shows that no poll ran.
    EXPECT_TRUE(loading.progress.empty());
}

// A step loaded at its second poll, noting its starts.
class TwoPollStep : public SceneLoadDataBase {
public:
    // Leaves the step at 0 of 2. Nothing in the class moves the count on, so the test decides when
    // loading ends by setting doneCount itself.
    void startLoading() override
    {
        ++started;
        totalCount = 2;
        doneCount = 0;
    }
    int started = 0;
};

TEST_F(SceneFlowTest, AnAreasSceneLoadsThroughTheStepRegisteredWithItAndPlaysItsMusic)
{
    TwoPollStep areaStep;
    SceneLoadStep load;
    load.step = [&areaStep] { return &areaStep; };
    load.music = "bg/gmu_004.mp3";
    scene_test::AreaSceneStandIn area(kSceneKindEndlessSea, load);
    currentMusicName = "bg/gmu_002.mp3";

    switchTo(kSceneKindEndlessSea);
    TransitionScene* transition = runningTransition();
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(&areaStep, transition->getLoadStep());
    // Loading was started once, by the end of the fade and before the first poll.
    EXPECT_EQ(1, areaStep.started);
    step(0.1f);
    // The first poll finds 0 of 2 done, notes 0.0 and leaves the scene waiting.
    EXPECT_EQ(std::vector<float>{0.0f}, loading.progress);
    // Now 2 of 2: the next poll finds the step loaded, and the two steps of no length start the
    // entry's timer and fire it.
    areaStep.doneCount = 2;
    step(0.1f);
    step(0.0f);
    step(0.0f);
    EXPECT_EQ(1, area.made);
    EXPECT_EQ(0, areaStep.doneCount) << "counted from zero at the next entry";
    EXPECT_EQ("bg/gmu_004.mp3", currentMusicName);
    throughFade();
}

TEST_F(SceneFlowTest, BattleMusicFollowsTheBattleRecord)
{
    struct Case {
        const char* record;  // "" for none
        const char* music;
    };
    // Without a record the music stays as it was. Type 0 plays gmu_003, or gmu_004 when boss_music
    // is 1. Type 7 plays gmu_004 without the flag, and type 1 keeps gmu_003 even with it.
    const Case cases[] = {
        {"", "before"},
        {"{'type':0,'boss_music':1}", "bg/gmu_004.mp3"},
        {"{'type':0}", "bg/gmu_003.mp3"},
        {"{'type':7}", "bg/gmu_004.mp3"},
        {"{'type':1,'boss_music':1}", "bg/gmu_003.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        currentMusicName = "before";
        JsonCore::Value& record = BattleSceneLoadData::sharedBattleSceneLoadData()->battleRecord;
        // The record belongs to the shared battle step and outlasts a pass, so each case
        // overwrites it; the empty case puts in a null value.
        record = *c.record != '\0' ? tide::test::json(c.record) : JsonCore::Value();
        switchTo(kSceneKindBattle);
        step(0.1f);
        step(0.0f);
        step(0.0f);
        ASSERT_FALSE(factories.calls.empty());
        EXPECT_EQ("battle", factories.calls.back());
        EXPECT_EQ(c.music, currentMusicName);
        // Finishes the switch, so the next case starts from a battle scene on stage and not from a
        // running fade.
        throughFade();
    }
}

TEST_F(SceneFlowTest, AfterThePlayerLoadTheSameSceneGoesOnToTheCityOrTheFirstChapter)
{
    struct Case {
        int tutorial;
        bool guideUnfinished;
        int guideProgress;
        int kind;
        int intArg;
        const char* strArg;
        bool heartbeat;
    };
    // With the threshold of 5 set below, an unfinished guide at 5 leads to chapter_1 and at 4 to
    // the city. A finished guide leads to the city even at 9. Tutorial progress 0 keeps the player
    // load kind and starts no heartbeat.
    const Case cases[] = {
        {1, true, 5, kSceneKindChapter, 0, "chapter_1", true},
        {1, true, 4, kSceneKindMainCity, -1, "", true},
        {1, false, 9, kSceneKindMainCity, -1, "", true},
        {0, true, 5, kSceneKindPlayerLoad, -1, "", false},
    };
    GuideTable["point_step_03"] = JsonCore::Value(5);
    for (const Case& c : cases) {
        // Gives each case its own label in a failure: 105, 104, 109 and 5.
        SCOPED_TRACE(c.tutorial * 100 + c.guideProgress);
        games.calls.clear();
        factories.calls.clear();
        // Guide 2 here and the key "guide_2" below are the same guide, since the recording screens
        // build a guide's name from its number.
        games.unfinishedGuides = c.guideUnfinished ? std::vector<int>{2} : std::vector<int>{};
        PlayerRecord& record = PlayerLoadData::sharedPlayerLoadData()->record;
        record.tutorialProgress = c.tutorial;
        record.guideProgress["guide_2"] = JsonCore::Value(c.guideProgress);
        TransitionScene* scene = TransitionScene::create();
        scene->setTarget(kSceneKindPlayerLoad, -1, "");
        // The entry is called directly and the director never runs this scene, so only the choice
        // of where to go is tested.
        scene->enterTargetScene(0.0f);

        EXPECT_EQ(c.kind, currentSceneKind);
        EXPECT_EQ(c.intArg, scene->getTargetInt());
        EXPECT_EQ(c.strArg, scene->getTargetString());
        EXPECT_EQ(c.heartbeat, !games.calls.empty() && games.calls[0] == "heartbeat 300 0");
        if (c.tutorial == 1) {
            EXPECT_EQ(kSceneKindPlayerLoad, previousSceneKind);
            EXPECT_TRUE(factories.calls.empty());
            // A redirected scene keeps its place: it takes the new target and a load step for it,
            // and no scene is made until that has loaded.
            EXPECT_NE(scene->getLoadStep(), nullptr);
        } else {
            EXPECT_EQ(std::vector<std::string>{"cartoon"}, factories.calls);
        }
    }
}

TEST_F(SceneFlowTest, AKindWithoutASceneNeverReplacesTheSceneByNothingButReturnsToTheLogin)
{
    startServer();
    reply("monster.get_monster", "{'code':0,'data':{'error':0}}");
    reply("rencounter.get_happy_encounter_list", "{'code':0,'data':{'error':0}}");
    reply("rarena.init", "{'code':0,'data':{'error':0}}");
    struct Case {
        int kind;
        int intArg;
        const char* strArg;
        bool refuse;
    };
    // The refusals differ: some kinds have no scene registered, the chapter has no key, and the
    // city has a maker that returns null because refuse is set.
    const Case cases[] = {
        {kSceneKindEndlessSea, -1, "", false},
        {12, -1, "", false},
        {0, -1, "", false},
        {kSceneKindChapter, 0, "", false},
        {kSceneKindArena, -1, "", false},
        {kSceneKindMainCity, -1, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        factories.refuse = c.refuse;
        // The counter runs on across the cases, so a reload is recognised by its growing past this
        // value.
        const int reloads = screens.reloads;
        tide::test::LogCapture log;
        switchTo(c.kind, c.intArg, c.strArg);
        TransitionScene* transition = runningTransition();
        ASSERT_TRUE(stepUntil([&] { return screens.reloads > reloads; }));
        // The recording screens only count the reload, so the transition scene must still be on
        // stage, not replaced by null.
        EXPECT_EQ(transition, runningScene());
        EXPECT_TRUE(log.contains("transition: no scene for kind " + std::to_string(c.kind))) << log.text();
    }
}

TEST_F(SceneFlowTest, EveryLoginEntryReadsTheSoundSwitchesAndRunsTheAreasLoginHooks)
{
    // An area's view put back at every login, registered with its scene.
    int viewResets = 0;
    SceneLoadStep load;
    load.onLoginEntered = [&viewResets] { ++viewResets; };
    const scene_test::AreaSceneStandIn area(kSceneKindEndlessSea, load);
    startServer();
    reply("system.load", "{'code':0,'data':{'version':'${app_version}','upgrade':0,'checksum':''}}");
    reply("account.load", "{'code':0,'data':{'recommend_game_server_id':2,'all_server_list':{'2':{'server_id':2}}}}");
    tide::TDUserDefault* defaults = tide::TDUserDefault::sharedUserDefault();

    switchTo(kSceneKindLogin);
    ASSERT_TRUE(stepUntil([&] { return !factories.calls.empty(); }));
    EXPECT_EQ((std::vector<std::string>{"service_gateway", "system.load", "account.load"}), calls());
    EXPECT_EQ(1.0f, loading.progress.back());
    for (float p : loading.progress) {
        // Quarters of the login's count: 0, 1, 2 and 4 of 4 are accepted, while 3 of 4, or 0.75,
        // would fail.
        EXPECT_TRUE(p == 0.0f || p == 0.25f || p == 0.5f || p == 1.0f) << p;
    }
    EXPECT_EQ(0, LoginSceneLoadData::sharedLoginSceneLoadData()->doneCount);
    EXPECT_EQ(1, startupNoticesPending);
    // The switch follows the stored status: 101 goes with 1 here, and the 100 stored before the
    // reload gives 0 below.
    EXPECT_EQ(1, musicSwitch);
    EXPECT_EQ(101, defaults->getIntegerForKey("MusicOpenStatus"));
    EXPECT_EQ(1, viewResets);
    EXPECT_EQ("bg/gmu_002.mp3", currentMusicName);
    throughFade();

    // The reload: a new step of its own, released once loaded; the switches read again.
    startupNoticesPending = 0;
    defaults->setIntegerForKey("MusicOpenStatus", 100);
    // Without this the wait for the reload would end at once on the call noted by the first login.
    factories.calls.clear();
    loading.progress.clear();
    switchTo(kSceneKindReload);
    TransitionScene* reload = runningTransition();
    ASSERT_NE(reload, nullptr);
    ASSERT_NE(reload->getLoadStep(), nullptr);
    ASSERT_TRUE(stepUntil([&] { return !factories.calls.empty(); }));
    // Read as soon as the login is made and before its fade has run, while the transition scene is
    // still on stage.
    EXPECT_EQ(reload->getLoadStep(), nullptr);
    // From 1 of 5 after the resets to 5 of 5 (the router's reply may come before the first poll).
    for (float p : loading.progress) {
        EXPECT_TRUE(p == 0.2f || p == 0.4f || p == 0.6f || p == 1.0f) << p;
    }
    EXPECT_EQ(1.0f, loading.progress.back());
    EXPECT_EQ(1, startupNoticesPending);
    EXPECT_EQ(0, musicSwitch);
    EXPECT_EQ(2, viewResets);
}

TEST_F(SceneFlowTest, WithoutALoginSceneTheTransitionStaysOnItsLoadingScreen)
{
    startServer();
    reply("system.load", "{'code':0,'data':{'version':'${app_version}','upgrade':0}}");
    reply("account.load", "{'code':0,'data':{}}");
    factories.refuse = true;
    tide::test::LogCapture log;
    switchTo(kSceneKindLogin);
    TransitionScene* transition = runningTransition();
    // A refused scene is still noted before null is returned, and that note is what ends this
    // wait.
    ASSERT_TRUE(stepUntil([&] { return !factories.calls.empty(); }));
    step(0.0f);
    EXPECT_EQ(transition, runningScene());
    // Other kinds without a scene ask for a reload. A reload leads to the login, so doing the same
    // here would only come back to the missing scene.
    EXPECT_EQ(0, screens.reloads);
    EXPECT_TRUE(log.contains("no login scene to enter")) << log.text();
}

}  // namespace
