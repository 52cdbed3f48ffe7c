/*
 * Builds the battle's scene graph and brackets it with sound handling. The registered factory
 * first points the HUD at the finished battle's record, then creates the scene, whose init adds
 * the background and after it the playback layer. A missing background is tolerated, but a missing
 * playback layer fails init, and create then returns null.
 */
#include "battle/BattleScene.h"

#include "base/TDLog.h"
#include "battle/BattleBg.h"
#include "battle/BattleCore.h"
#include "battle/BattleHudDoors.h"
#include "foundation/GameSound.h"
#include "state/scene/FinishedBattle.h"
#include "state/scene/SceneKind.h"
#include "state/scene/SceneRegistry.h"

namespace {

constexpr int kBackgroundTag = 0;
constexpr int kCoreTag = 1;

}  // namespace

BattleScene* BattleScene::create()
{
    auto* scene = new BattleScene();
    if (!scene->init()) {
        // Drops the only reference held here, so the destructor runs and unloads the sounds that
        // the constructor preloaded.
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

BattleScene::BattleScene()
{
    preloadSceneSoundEffects();
    stopAllSoundEffects();
}

BattleScene::~BattleScene()
{
    unloadSceneSoundEffects();
    stopAllSoundEffects();
}

bool BattleScene::init()
{
    if (!TDScene::init()) {
        return false;
    }
    m_background = BattleBg::create();
    if (m_background != nullptr) {
        addChild(m_background, 0, kBackgroundTag);
    }
    m_core = BattleCore::create();
    if (m_core == nullptr) {
        tide::logMessage("BattleScene: the battle cannot be played back; the scene stays empty");
        return false;
    }
    addChild(m_core, 1, kCoreTag);
    return true;
}

void BattleScene::onEnter()
{
    TDNode::onEnter();
}

void BattleScene::onEnterTransitionDidFinish()
{
    TDNode::onEnterTransitionDidFinish();
}

void BattleScene::onExit()
{
    TDScene::onExit();
}

// The battle plays the record its load step stored.
REGISTER_SCENE(kSceneKindBattle, "BattleScene", [](const SceneRequest&) -> tide::TDScene* {
    // Set before create, because init already builds the playback layer.
    setHudBattleRecordSource(&finished_battle::record());
    return BattleScene::create();
});
