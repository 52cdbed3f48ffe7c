/*
 * Builds the city's scene and decides what opens on it. init puts up the transition effect if the
 * first guide is unfinished, then buildScene adds map, background and interface and reads the
 * finished battle's record; with one present it hides these layers and a short timer reopens the
 * screen the player fought from. When the enter transition ends, onEntered runs on the next
 * scheduler pass and brings in guide, notices and news ticker in that order. The node pointers are
 * borrowed from the child list, and the code checks them for null because a layer or picture may
 * fail to load.
 */
#include "screens/city/MainCityScene.h"

#include "base/TDLog.h"
#include "data/BattleDisplayTables.h"
#include "data/GuideTables.h"
#include "engine/core/TDActionInstant.h"
#include "engine/core/TDActionInterval.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDDirector.h"
#include "engine/render/TDHierarchiesAnimate.h"
#include "engine/render/TDHierarchiesSprite.h"
#include "engine/render/TDSprite.h"
#include "foundation/Door.h"
#include "foundation/GameSound.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "net/GameServiceHooks.h"
#include "screens/city/CityBGLayer.h"
#include "screens/city/MainInterfaceLayer.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenResult.h"
#include "state/player/PlayerRecord.h"
#include "state/player/RecordReading.h"
#include "state/player/RecordServices.h"
#include "state/scene/FinishedBattle.h"
#include "state/scene/SceneKind.h"
#include "state/scene/SceneRegistry.h"

using record_reading::arrayOf;
using record_reading::intOf;
using record_reading::memberOf;

namespace {

constexpr int kBattleTypeRaid = 1;
constexpr int kBattleTypeFriend = 3;
constexpr int kBattleTypeSeaMonster = 7;
constexpr float kFollowUpDelay = 0.1f;
constexpr int kEffectZOrder = 100000;
constexpr float kEffectPause = 0.5f;
constexpr int kEffectFirstFrame = 26;
// The background follows the map at this share of its sideways step.
constexpr float kBackgroundPace = 0.3f;

// The player's progress in the first guide and the step at which it moves on to the chapter.
int firstGuideProgress()
{
    // A guide with no entry in the record counts as progress 0, the same as one just begun.
    const JsonCore::Object& progress = playerRecord().guideProgress;
    const auto found = progress.find(door<GuideDoor>()->name(GuideKind::kNewMain));
    return found != progress.getEnd() ? found->second.getInt() : 0;
}

int chapterGuideStep()
{
    // Without the table row the step is 0, and since onEntered asks for progress below it, a
    // player at progress 0 or more is then not put back into the first guide.
    const auto step = GuideTable.find("point_step_03");
    return step != GuideTable.getEnd() ? step->second.getInt() : 0;
}

}  // namespace

MainCityScene* MainCityScene::create()
{
    auto* scene = new MainCityScene();
    // Nothing else holds the scene yet, so a failed init can delete it outright; autorelease comes
    // only after success.
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool MainCityScene::init()
{
    if (!TDScene::init()) {
        return false;
    }
    // The effect is added before the layers exist, so it is its high z-order, not the order of
    // adding, that keeps it in front of them.
    if (door<GuideDoor>()->isUnfinished(GuideKind::kNewMain)) {
        playTransitionEffect();
    }
    buildScene();
    return true;
}

void MainCityScene::playTransitionEffect()
{
    if (EffectTable.isEmpty()) {
        tide::logMessage("main city: the effect table is empty; no transition effect");
        return;
    }
    // Starts from the first row, which stays the choice if no row has the wanted id. The
    // empty-table check above is what makes index 0 valid.
    const JsonCore::Value* row = &EffectTable.getAt(0);
    for (auto it = EffectTable.getBegin(); it != EffectTable.getEnd(); ++it) {
        if (record_reading::stringOf(*it, "id") == "fx_transition") {
            row = &*it;
            break;
        }
    }
    std::string sheet;
    std::string animation;
    getResFullPath(sheet, record_reading::stringOf(*row, "spr"), "anim/");
    getResFullPath(animation, record_reading::stringOf(*row, "ani"), "anim/");
    // Made with new, so this method owns one reference: it is released when loading fails, and
    // otherwise handed to the autorelease pool before addChild, leaving the scene as the lasting
    // owner.
    auto* effect = new tide::extension::TDHierarchiesSprite();
    if (!effect->initWithFiles(sheet.c_str(), animation.c_str(), nullptr, "res/anim/")) {
        effect->release();
        tide::logMessage("main city: the transition effect %s cannot be shown", sheet.c_str());
        return;
    }
    tide::TDDirector* director = tide::TDDirector::sharedDirector();
    const tide::TDSize window = director->getWinSize();
    effect->setPosition(window.width / 2, window.height / 2);
    effect->showFrame(kEffectFirstFrame);
    effect->redraw();
    effect->autorelease();
    // Undoes the director's content scale: a factor of 2 gives a node scale of 0.5.
    effect->setScale(1.0f / director->getContentScaleFactor());
    addChild(effect, kEffectZOrder);
    effectSprite = effect;

    // An animation the file lacks is left out (logged); the effect still goes in the end.
    tide::TDArray* steps = tide::TDArray::create();
    if (auto* run3 = tide::extension::TDHierarchiesAnimate::create("run3", effect->getAnimation())) {
        steps->addObject(run3);
    }
    steps->addObject(tide::TDDelayTime::create(kEffectPause));
    if (auto* run2 = tide::extension::TDHierarchiesAnimate::create("run2", effect->getAnimation())) {
        steps->addObject(run2);
    }
    // Last in the sequence, so the node goes only after both animations and the 0.5 second pause.
    // The pause and this call are added in any case, so the sequence is not empty even when
    // neither animation exists.
    steps->addObject(tide::TDCallFuncN::create(this, callfuncN_selector(MainCityScene::removeTransitionEffect)));
    effect->runAction(tide::TDSequence::createWithArray(steps));
}

void MainCityScene::removeTransitionEffect(tide::TDNode* effect)
{
    if (effect != nullptr) {
        effect->removeFromParent();
    }
    // The pointer is borrowed, so it is cleared together with the removal; otherwise
    // getEffectSprite would hand out a node that may be freed.
    effectSprite = nullptr;
}

void MainCityScene::buildScene()
{
    preloadSceneSoundEffects();
    // The map reports its scrolling to onMapScrolled. It opens before the background sprite is
    // made, one reason why that handler has to accept a null sprite.
    cityLayer = openForResult<CityBGLayer>(this, resultTo(this, &MainCityScene::onMapScrolled), OpenOptions().at(0));
    std::string picture;
    getResFullPath(picture, "00_zjm_jinjing.jpg", "tdb/tdbResources/01_xiaodao/");
    backgroundSprite = tide::TDSprite::createWithFile(picture.c_str());
    if (backgroundSprite != nullptr) {
        backgroundSprite->setAnchorPoint(tide::TDPoint(0, 0));
        backgroundSprite->setPosition(0, 0);
        // A z-order of -1 draws the picture behind the map although it is added after it.
        addChild(backgroundSprite, -1, kBackgroundTag);
    } else {
        tide::logMessage("main city: no background picture at %s", picture.c_str());
    }
    mainInterfaceLayer = MainInterfaceLayer::create();
    // Clearing the pointer when the layer could not be placed is what makes screenParent fall back
    // to the scene itself.
    if (!placeScreen(mainInterfaceLayer, this, OpenOptions().at(0))) {
        mainInterfaceLayer = nullptr;
    }

    // A null record means the player did not come from a battle, and the layers just built stay
    // visible.
    const JsonCore::Value& battle = finished_battle::record();
    if (battle.isNull()) {
        return;
    }
    // Back from a battle: the screen that started it comes back, over a hidden city.
    const int type = intOf(battle, "type");
    for (tide::TDNode* layer : {cityLayer, mainInterfaceLayer, static_cast<tide::TDNode*>(backgroundSprite)}) {
        if (layer != nullptr) {
            layer->setVisible(false);
        }
    }
    if (type == kBattleTypeFriend || type == kBattleTypeSeaMonster) {
        // buildScene runs inside init, before the scene is on stage, so the screen is opened from
        // a 0.1 second timer. This branch leaves the battle record in place, unlike the raid
        // branch, which drops it at once.
        scheduleOnce(schedule_selector(MainCityScene::openFriendScreen), kFollowUpDelay);
    } else if (type == kBattleTypeRaid) {
        scheduleOnce(schedule_selector(MainCityScene::openRaidTargetScreen), kFollowUpDelay);
        finished_battle::forget();
    }
}

tide::TDNode* MainCityScene::screenParent()
{
    return mainInterfaceLayer != nullptr ? mainInterfaceLayer : this;
}

void MainCityScene::showSceneLayers()
{
    for (tide::TDNode* layer : {cityLayer, mainInterfaceLayer, static_cast<tide::TDNode*>(backgroundSprite)}) {
        if (layer != nullptr) {
            layer->setVisible(true);
        }
    }
}

void MainCityScene::showSceneIfNotReopened(tide::TDNode* reopened)
{
    // Callers pass the result of opening: a node means that the returned screen is up and the
    // layers stay hidden for now, null means that nothing came and the city must be shown again.
    if (reopened == nullptr) {
        tide::logMessage("main city: the screen to come back to after the battle did not open; the city shows");
        showSceneLayers();
    }
}

void MainCityScene::onMapScrolled(const MapScrolled& scrolled)
{
    if (backgroundSprite == nullptr) {
        return;
    }
    const float window = tide::TDDirector::sharedDirector()->getWinSize().width;
    const float width = backgroundSprite->boundingBox().size.width;
    // With a window 960 wide and a picture 1200 wide, x may run from -240 to 0. A map step of -100
    // moves the picture by -30; from x -230 that gives -260, whose right edge at 940 would bare
    // the window, so x is set to -240.
    float backgroundX = backgroundSprite->getPositionX() + kBackgroundPace * scrolled.step;
    if (backgroundX + width < window) {
        backgroundX = window - width;
    } else if (backgroundX > 0) {
        backgroundX = 0;
    }
    backgroundSprite->setPositionX(backgroundX);
}

void MainCityScene::setBackgroundVisible(bool visible)
{
    if (backgroundSprite != nullptr) {
        backgroundSprite->setVisible(visible);
    }
}

void MainCityScene::openFriendScreen(float /*dt*/)
{
    showSceneIfNotReopened(openNamed("FriendLayer", screenParent()));
}

void MainCityScene::openRaidTargetScreen(float /*dt*/)
{
    tide::TDNode* screen = loadNamed("DockChooseTargetLayer", this);
    if (screen == nullptr) {
        // Leaves before the guide is armed, so that no guide step points into a screen that was
        // not loaded.
        showSceneIfNotReopened(nullptr);
        return;
    }
    // The guide is armed before the screen enters: its first step points into it.
    armAndShowGuideIfUnfinished(GuideKind::kRaidEvent);
    showSceneIfNotReopened(placeScreen(screen, screenParent(), OpenOptions()) ? screen : nullptr);
}

void MainCityScene::onEnterTransitionDidFinish()
{
    TDScene::onEnterTransitionDidFinish();
    scheduleOnce(schedule_selector(MainCityScene::onEntered), 0.0f);
}

void MainCityScene::onEntered(float /*dt*/)
{
    // With a chapter step of 5, progress 4 shows the guide again and progress 5 does not. This has
    // to come before showStartupNotices, which asks whether a guide is shown and drops the notices
    // if so.
    if (door<GuideDoor>()->isUnfinished(GuideKind::kNewMain) && firstGuideProgress() < chapterGuideStep()) {
        door<GuideDoor>()->armAndShow(GuideKind::kNewMain);
    }
    showStartupNotices();
    if (NewsTicker* ticker = newsTicker()) {
        ticker->showNextMessage();
    }
}

void MainCityScene::showStartupNotices()
{
    if (door<GuideDoor>()->isShown()) {
        // A player in a guide sees no notices in this login.
        startupNoticesPending = 0;
        return;
    }
    if (startupNoticesPending == 0) {
        return;
    }
    const PlayerRecord& record = playerRecord();
    const JsonCore::Array& notices = arrayOf(memberOf(record.boardInfo, "base"), "base");
    if (notices.isEmpty()) {
        // With no notices and no card turn to award, the flag is cleared as there is nothing to
        // show. With a turn due it is cleared only if the activity opened, so a failed opening is
        // tried again at the next call.
        if (intOf(record.turnCard, "award_count") < 1) {
            startupNoticesPending = 0;
        } else if (openNamed("ActivityLogonLayer", screenParent()) != nullptr) {
            startupNoticesPending = 0;
        }
        return;
    }
    // The board opens its first notice and clears the flag itself when it closes.
    JsonCore::Object args;
    args["at_startup"] = true;
    args["notices"] = notices;
    openNamed("ActivityNoticeLayer", screenParent(), JsonCore::Value(args), OpenOptions().withTimeline("in"));
}

void MainCityScene::onExit()
{
    TDScene::onExit();
    stopBackgroundMusic();
}

// The scene request is ignored: what the city shows on return comes from the battle record, not
// from the request.
REGISTER_SCENE(kSceneKindMainCity, "MainCityScene",
               [](const SceneRequest&) -> tide::TDScene* { return MainCityScene::create(); });
