/*
 * Carries the game from one scene to the next. runSceneSwitch makes a transition scene, records
 * the target and puts it on screen; once its fade is over, it shows a loading layer, starts the
 * load step of the kind and polls it until it is loaded, then makes the target scene and is
 * replaced by it. The target kind is held in the global currentSceneKind, not in the scene. A
 * player load may start a second load in the same transition scene. When no scene can be made, the
 * way leads back to the login, unless the login itself was the target.
 */
#include "state/scene/TransitionScene.h"
#include "foundation/GuideKind.h"

#include "base/TDLog.h"
#include "data/GuideTables.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDLayer.h"
#include "engine/core/TDScheduler.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/render/TDTransitionFade.h"
#include "foundation/GameSound.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/TextLookup.h"
#include "net/GameService.h"
#include "net/GameServiceHooks.h"
#include "state/player/RecordReading.h"
#include "state/scene/LoginSceneLoadData.h"
#include "state/scene/PlayerLoadData.h"
#include "state/scene/ReloadLoadData.h"
#include "state/scene/SceneFlowDoors.h"
#include "state/scene/SceneKind.h"
#include "state/scene/SceneLoadSteps.h"
#include "state/scene/SceneRegistry.h"

using record_reading::intOf;

namespace {

constexpr float kPollInterval = 0.1f;
// Tutorial progress of a player past the opening cartoon.
constexpr int kTutorialPastCartoon = 1;
constexpr float kHeartbeatInterval = 300.0f;
// Battle types whose music is the boss track.
constexpr int kBattleTypeChapter = 0;
constexpr int kBattleTypeSeaMonster = 7;

TransitionScene* g_loadingScene = nullptr;  // borrowed; cleared by its destructor

std::string battleMusic(const JsonCore::Value& record)
{
    const int type = intOf(record, "type");
    // Type 7 gets the boss track whatever else the record says, type 0 only when boss_music is 1.
    const bool boss = type == kBattleTypeSeaMonster || (type == kBattleTypeChapter && intOf(record, "boss_music") == 1);
    return boss ? "bg/gmu_004.mp3" : "bg/gmu_003.mp3";
}

}  // namespace

tide::TDScene* wrapInBlackFade(float seconds, tide::TDScene* scene)
{
    // Null is handed on as null, so callers test the scene before they replace the running one.
    if (scene == nullptr) {
        return nullptr;
    }
    tide::TDTransitionFade* fade = tide::TDTransitionFade::create(seconds, scene, tide::kColorBlack);
    if (fade == nullptr) {
        // The switch matters more than its fade.
        tide::logMessage("scene switch: no fade could be made; the scene comes in at once");
        return scene;
    }
    return fade;
}

TransitionScene* createSceneSwitch(int kind, int intArg, const std::string& strArg)
{
    TransitionScene* scene = TransitionScene::create();
    if (scene == nullptr) {
        tide::logMessage("scene switch: no transition scene to kind %d", kind);
        return nullptr;
    }
    // From here on currentSceneKind names the target, although the old scene is still on screen.
    scene->setTarget(kind, intArg, strArg);
    return scene;
}

void runSceneSwitch(int kind, int intArg, const std::string& strArg, float fadeSeconds)
{
    if (TransitionScene* scene = createSceneSwitch(kind, intArg, strArg)) {
        tide::TDDirector::sharedDirector()->replaceScene(wrapInBlackFade(fadeSeconds, scene));
    }
}

void runReloadSceneSwitch()
{
    runSceneSwitch(kSceneKindReload, -1, std::string(), kReloadSwitchFade);
}

TransitionScene* TransitionScene::create()
{
    auto* scene = new TransitionScene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

TransitionScene::TransitionScene() = default;

TransitionScene::~TransitionScene()
{
    releaseOwnedStep();
    // A newer transition may have put itself here already, so only this scene's own pointer is
    // cleared.
    if (g_loadingScene == this) {
        g_loadingScene = nullptr;
    }
}

bool TransitionScene::init()
{
    return TDScene::init();
}

void TransitionScene::setTarget(int kind, int intArg, const std::string& strArg)
{
    // A second call for the same kind would make previousSceneKind equal to currentSceneKind and
    // lose the origin.
    enterSceneKind(kind);
    targetInt = intArg;
    targetString = strArg;
}

TransitionScene* TransitionScene::loadingScene()
{
    return g_loadingScene;
}

tide::TDNode* TransitionScene::getStageTickNode()
{
    // Until a loading layer exists the scene itself stands in, so the result is not null.
    return loadingLayer != nullptr ? loadingLayer : this;
}

void TransitionScene::onEnterTransitionDidFinish()
{
    TDScene::onEnterTransitionDidFinish();
    // A battle's speed-up must not carry over into the next scene.
    tide::TDDirector::sharedDirector()->getScheduler()->setTimeScale(1.0f);
    showLoadingLayer();
}

void TransitionScene::showLoadingLayer()
{
    loadingLayer = door<GameScreensDoor>()->loadLoadingScreen(this);
    if (loadingLayer == nullptr) {
        // Harbour water, lighter at the horizon, while there is no loading screen to show.
        tide::TDLayerGradient* sea = tide::TDLayerGradient::create();
        if (sea != nullptr) {
            sea->setStartColor(tide::tdColor3B{64, 128, 176});
            sea->setEndColor(tide::tdColor3B{8, 32, 72});
        }
        loadingLayer = sea;
    }
    if (loadingLayer != nullptr) {
        addChild(loadingLayer);
        // The gradient fails this cast and gets no tip. A draw of 1 gives the key
        // "@tips_1_1_desc".
        if (auto* progress = dynamic_cast<ProgressScreen*>(loadingLayer)) {
            const std::string key = "@tips_1_" + std::to_string(randomInRange(1, kLoadingTipCount)) + "_desc";
            progress->setTipText(lookUpText(key, {}));
        }
    }
    startSceneLoading();
}

void TransitionScene::startSceneLoading()
{
    // This method runs again when a player load goes on to another target. An owned step has to be
    // released before the pointer is cleared, or its reference would be lost.
    releaseOwnedStep();
    loadStep = nullptr;
    switch (currentSceneKind) {
        case kSceneKindLogin:
            loadStep = LoginSceneLoadData::sharedLoginSceneLoadData();
            break;
        case kSceneKindPlayerLoad:
            loadStep = PlayerLoadData::sharedPlayerLoadData();
            break;
        case kSceneKindMainCity:
            loadStep = MainSceneLoadData::sharedMainSceneLoadData();
            break;
        case kSceneKindChapter:
            loadStep = ChapterSceneLoadData::sharedChapterSceneLoadData();
            break;
        case kSceneKindBattle:
            loadStep = BattleSceneLoadData::sharedBattleSceneLoadData();
            break;
        case kSceneKindReload:
            // The new object's reference belongs to this scene, and the flag tells
            // releaseOwnedStep to give it back. The other steps are shared and must not be
            // released.
            loadStep = new ReloadLoadData();
            ownsLoadStep = true;
            break;
        default:
            // An area's scene loads through the step registered with it.
            loadStep = SceneRegistry::shared().loadStepOf(currentSceneKind);
            break;
    }
    if (loadStep == nullptr) {
        // Nothing to load: the scene is entered at the next scheduler pass.
        scheduleOnce(schedule_selector(TransitionScene::enterTargetScene), 0.0f);
        return;
    }
    // Set only for a kind with a load step, and before the step starts, so code run by
    // startLoading already finds this scene through loadingScene.
    g_loadingScene = this;
    loadStep->startLoading();
    // A step may be finished by now, as the battle's is; it still goes through one poll, so each
    // step ends on the same path.
    schedule(schedule_selector(TransitionScene::updateLoadingProgress), kPollInterval);
}

void TransitionScene::updateLoadingProgress(float /*dt*/)
{
    if (loadStep == nullptr) {
        unschedule(schedule_selector(TransitionScene::updateLoadingProgress));
        return;
    }
    // A total of 0, as the city has, would divide by zero and counts as full instead. A reload
    // with its own step and two of the login's four done shows 3 / 5 = 0.6.
    const float progress = loadStep->totalCount >= 1 ? static_cast<float>(loadStep->progressCount()) /
                                                           static_cast<float>(loadStep->totalCount)
                                                     : 1.0f;
    if (auto* screen = dynamic_cast<ProgressScreen*>(loadingLayer)) {
        screen->setProgress(progress);
    }
    if (!loadStep->isLoaded()) {
        return;
    }
    // Polling stops before the count is zeroed, since another poll would then take the load for
    // unfinished.
    unschedule(schedule_selector(TransitionScene::updateLoadingProgress));
    scheduleOnce(schedule_selector(TransitionScene::enterTargetScene), 0.0f);
    // Left at its total, a shared step would pass as loaded at the next start: the chapter's,
    // still at 2 of 2, would let the scene in before a reply had come.
    loadStep->doneCount = 0;
    // The release clears loadStep, so it has to follow the write to doneCount above.
    if (currentSceneKind == kSceneKindReload) {
        releaseOwnedStep();
    }
    // Every screen registers its loader again before it loads its layout.
    tide::extension::TDNodeLoaderLibrary::purgeSharedTDNodeLoaderLibrary();
}

void TransitionScene::releaseOwnedStep()
{
    // Calling this again does nothing. A step that is not owned keeps its pointer, so
    // startSceneLoading clears loadStep itself.
    if (ownsLoadStep && loadStep != nullptr) {
        loadStep->release();
        loadStep = nullptr;
    }
    ownsLoadStep = false;
}

void TransitionScene::enterTargetScene(float /*dt*/)
{
    // A player with a tutorialProgress of 1 skips the opening story and loads again for the city
    // or the chapter; with another value the story's scene is made below.
    if (currentSceneKind == kSceneKindPlayerLoad &&
        PlayerLoadData::sharedPlayerLoadData()->record.tutorialProgress == kTutorialPastCartoon) {
        continueAfterPlayerLoad();
        return;
    }
    // Taken before the scene is made, so the failure branch judges the kind that was asked for
    // even if a maker changes the global.
    const int kind = currentSceneKind;
    std::string music;
    tide::TDScene* scene = createTargetScene(music);
    if (scene == nullptr) {
        if (kind == kSceneKindLogin || kind == kSceneKindReload) {
            // Going back to the login would only come here again.
            tide::logMessage("transition: no login scene to enter; staying on the loading screen");
            return;
        }
        tide::logMessage("transition: no scene for kind %d (%d, \"%s\"); back to the login", kind, targetInt,
                         targetString.c_str());
        GameService::returnToLogin();
        return;
    }
    // The sound changes only once the scene exists, and an empty name leaves the current track
    // playing.
    if (!music.empty()) {
        switchSceneSounds(music, true);
    }
    tide::TDDirector::sharedDirector()->replaceScene(wrapInBlackFade(kSceneSwitchFade, scene));
}

tide::TDScene* TransitionScene::createTargetScene(std::string& music)
{
    // The request carries the mapped kind, while the switch below goes by the kind asked for: a
    // player load is 2 there but asks the registry for 3.
    const SceneRequest request{sceneKindEntered(currentSceneKind), targetInt, targetString};
    switch (currentSceneKind) {
        case kSceneKindLogin:
        case kSceneKindReload:
            return enterLoginScene(music);
        case kSceneKindPlayerLoad:
            // The opening story keeps the current track playing.
            break;
        case kSceneKindMainCity:
            music = "bg/gmu_001.mp3";
            break;
        case kSceneKindChapter:
            music = "bg/gmu_002.mp3";
            break;
        case kSceneKindBattle: {
            const JsonCore::Value& record = BattleSceneLoadData::sharedBattleSceneLoadData()->battleRecord;
            // Without a stored record the battle scene is still requested, and the track stays as
            // it is.
            if (!record.isNull()) {
                music = battleMusic(record);
            }
            break;
        }
        default:
            // For a kind that is not registered this gives "", and make below gives null, which
            // sends the caller back to the login.
            music = SceneRegistry::shared().musicOf(currentSceneKind);
            break;
    }
    return SceneRegistry::shared().make(request);
}

tide::TDScene* TransitionScene::enterLoginScene(std::string& music)
{
    // Made first, so a failure leaves the notices flag, the sound switches and the login hooks
    // untouched.
    tide::TDScene* scene = SceneRegistry::shared().make(SceneRequest{kSceneKindLogin, -1, std::string()});
    if (scene == nullptr) {
        return nullptr;
    }
    // A reload has zeroed this in MainSceneLoadData::reset, so it is set here, after the load.
    startupNoticesPending = 1;
    loadSoundSwitches();
    SceneRegistry::shared().runLoginEntered();
    music = "bg/gmu_002.mp3";
    return scene;
}

void TransitionScene::continueAfterPlayerLoad()
{
    door<GameScreensDoor>()->startHeartbeat(kHeartbeatInterval, 0.0f);
    GuideDoor* guide = door<GuideDoor>();
    int kind = kSceneKindMainCity;
    int intArg = -1;
    std::string strArg;
    if (guide->isUnfinished(GuideKind::kNewMain)) {
        const JsonCore::Object& progress = PlayerLoadData::sharedPlayerLoadData()->record.guideProgress;
        const auto found = progress.find(guide->name(GuideKind::kNewMain));
        // A missing entry counts as 0 here and for the table's step below. If the table says 3, a
        // progress of 2 leads to the city and 3 leads to "chapter_1".
        const int done = found != progress.getEnd() ? found->second.getInt() : 0;
        const auto step = GuideTable.find("point_step_03");
        const int chapterStep = step != GuideTable.getEnd() ? step->second.getInt() : 0;
        if (done >= chapterStep) {
            kind = kSceneKindChapter;
            intArg = 0;
            strArg = "chapter_1";
        }
    }
    // This moves the kinds on a second time: previousSceneKind becomes 2 and currentSceneKind 4 or
    // 5. The loading layer stays up while startSceneLoading picks the step of the new kind.
    setTarget(kind, intArg, strArg);
    startSceneLoading();
}
