/*
 * Plays the opening story as a chain of steps, each started by the end of the one before. The kind
 * of the previous scene picks the entry point: login or reload starts with the first text and runs
 * through the cartoon frames into the demonstration battle, and a return from battle starts with
 * the second text and leads to role creation. Frames are children tagged with their own number,
 * and doneFrame carries the finished number over to the next scheduler pass, where that frame is
 * removed and its successor loaded. A step that cannot be shown passes control on, so the story
 * does not stall there.
 */
#include "screens/chapters/BeginCartoonScene.h"

#include "base/TDLog.h"
#include "battle/BattleHandOff.h"
#include "battle/BattleRecord.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDFileUtils.h"
#include "engine/layouts/TDBAnimationManager.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/render/TDSprite.h"
#include "foundation/GameSound.h"
#include "screens/chapters/ChapterDialogLayer.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/LayoutLoading.h"
#include "state/scene/SceneKind.h"
#include "state/scene/SceneRegistry.h"

namespace {

constexpr char kIntroText[] = "@yd1_desc";
constexpr char kRoleText[] = "@yd2_desc";
constexpr char kStoryMusic[] = "bg/gmu_002.mp3";
constexpr char kDemoRecord[] = "battle_show_model";
// Looked up by name through openNamed, so the spelling has to stay as the screen is registered.
constexpr char kRoleCreation[] = "CreatPlayerRoleLayer";

}  // namespace

BeginCartoonScene* BeginCartoonScene::create()
{
    auto* scene = new BeginCartoonScene();
    if (!scene->init()) {
        // new leaves one reference with the caller; releasing it destroys the half-built scene,
        // while the success path hands it to the autorelease pool.
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool BeginCartoonScene::init()
{
    if (!tide::TDScene::init()) {
        return false;
    }
    // The scene keeps no progress of its own between visits; where the player came from is all
    // that decides which half is shown.
    switch (previousSceneKind) {
        case kSceneKindLogin:
        case kSceneKindReload:
            showIntroText();
            break;
        case kSceneKindBattle:
            showRoleText();
            break;
        default:
            tide::logMessage("%s: entered from scene kind %d; nothing to show", kView, previousSceneKind);
            break;
    }
    return true;
}

void BeginCartoonScene::onExit()
{
    tide::TDScene::onExit();
    // A frame's timeline holds this scene as its callback's target: let go of it.
    unschedule(schedule_selector(BeginCartoonScene::playNextFrame));
    // getChildren can be null for a scene without children, which the loop condition covers. Only
    // children whose user object is an animation manager are touched; the cast gives null for the
    // others.
    tide::TDArray* children = getChildren();
    for (unsigned i = 0; children != nullptr && i < children->count(); ++i) {
        auto* child = static_cast<tide::TDNode*>(children->objectAtIndex(i));
        if (auto* manager = dynamic_cast<tide::extension::TDBAnimationManager*>(child->getUserObject())) {
            manager->setAnimationCompletedCallback(nullptr, nullptr);
        }
    }
}

// Shows one story text and calls the given method when its box ends. If the box cannot be created
// the method is called at once, so the caller's next step runs either way.
void BeginCartoonScene::showText(const char* key, void (BeginCartoonScene::*then)())
{
    setBackground("");
    ChapterDialogLayer* box = ChapterDialogLayer::create({key, ChapterDialogLayer::kTallMode});
    if (box == nullptr) {
        tide::logMessage("%s: no story box for %s", kView, key);
        (this->*then)();
        return;
    }
    box->setEndCallback([this, then] { (this->*then)(); });
    placeScreen(box, this, OpenOptions().at(kDialogZ, kDialogTag));
}

void BeginCartoonScene::showIntroText()
{
    showText(kIntroText, &BeginCartoonScene::startCartoon);
}

void BeginCartoonScene::showRoleText()
{
    showText(kRoleText, &BeginCartoonScene::openRoleCreation);
}

void BeginCartoonScene::setBackground(const std::string& path)
{
    // The old picture goes first, so there is at most one under this tag, and an empty path simply
    // clears it.
    if (getChildByTag(kBackgroundTag) != nullptr) {
        removeChildByTag(kBackgroundTag, true);
    }
    if (path.empty()) {
        return;
    }
    if (tide::TDSprite* picture = tide::TDSprite::createWithFile(path.c_str())) {
        picture->setPosition(tide::TDPoint(480, 320));
        addChild(picture, 0, kBackgroundTag);
    }
}

void BeginCartoonScene::startCartoon()
{
    playFrame(1);
}

std::string BeginCartoonScene::frameLayout(int n)
{
    // Frame 3 gives "000_juqing_03" and frame 12 gives "000_juqing_12".
    return std::string(n < 10 ? "000_juqing_0" : "000_juqing_") + std::to_string(n);
}

void BeginCartoonScene::playFrame(int n)
{
    // The music is switched on the first frame only, so later frames play on under it without a
    // restart.
    if (n == 1) {
        switchSceneSounds(kStoryMusic, true);
    } else if (n < 0) {
        return;
    }
    // The frames run up to the first the resources do not hold, which ends the cartoon without a
    // word; a frame that is there and does not load is logged by the reader.
    tide::TDFileUtils* files = tide::TDFileUtils::sharedFileUtils();
    const bool shipped =
        files->isFileExist(files->fullPathForFilename(std::string(kLayoutFolder) + frameLayout(n) + ".tdbi"));
    tide::extension::TDBAnimationManager* manager = nullptr;
    tide::TDNode* frame =
        shipped ? loadTdbiNode(frameLayout(n).c_str(), this,
                               tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), &manager)
                : nullptr;
    // A frame that is not there and one that fails to load end the cartoon alike. The children are
    // cleared before the battle is asked for, so if no battle starts the second text opens on an
    // empty scene.
    if (frame == nullptr) {
        removeAllChildrenWithCleanup(true);
        startDemoBattle();
        return;
    }
    // The tag is the frame's number: onFrameDone reads it back, and playNextFrame uses it to find
    // the frame to remove.
    frame->setTag(n);
    addChild(frame);
    if (manager == nullptr || manager->getRunningSequence() == nullptr) {
        // A frame without a timeline would hold the story forever: it passes at once.
        tide::logMessage("%s: frame %s plays no timeline", kView, frameLayout(n).c_str());
        // Takes the same route as a finished frame, so this one is removed on the next pass too
        // and a run of such frames does not nest calls.
        doneFrame = n;
        scheduleOnce(schedule_selector(BeginCartoonScene::playNextFrame), 0);
        return;
    }
    // The frame is passed along as the callback's first object, which is how onFrameDone knows
    // which one ended.
    manager->setAnimationCompletedCallbackWithArgs(
        this, static_cast<tide::extension::SEL_CallFuncOO>(&BeginCartoonScene::onFrameDone), frame, nullptr);
}

void BeginCartoonScene::onFrameDone(tide::TDObject* frame, tide::TDObject* /*unused*/)
{
    auto* node = dynamic_cast<tide::TDNode*>(frame);
    if (node == nullptr) {
        return;
    }
    // The frame's own timeline is calling: it goes, and the next comes, on the next pass.
    doneFrame = node->getTag();
    scheduleOnce(schedule_selector(BeginCartoonScene::playNextFrame), 0);
}

void BeginCartoonScene::playNextFrame(float /*dt*/)
{
    // After frame 3 this removes the child tagged 3 and plays frame 4. The removal is safe to
    // miss: a frame already gone is skipped and the count still moves on.
    const int n = doneFrame;
    if (getChildByTag(n) != nullptr) {
        removeChildByTag(n, true);
    }
    playFrame(n + 1);
}

void BeginCartoonScene::startDemoBattle()
{
    if (!startRecordedFight(kDemoRecord, kBattleTypeOpeningDemo)) {
        // Without the demonstration the story goes on to its second half.
        tide::logMessage("%s: no demonstration battle; on to role creation", kView);
        // This goes straight to the text that would otherwise wait for the return from battle.
        showRoleText();
    }
}

void BeginCartoonScene::openRoleCreation()
{
    if (openNamed(kRoleCreation, this) == nullptr) {
        tide::logMessage("%s: role creation did not open", kView);
    }
}

REGISTER_SCENE(kSceneKindOpeningCartoon, "BeginCartoonScene", [](const SceneRequest&) -> tide::TDScene* {
    return BeginCartoonScene::create();
});
