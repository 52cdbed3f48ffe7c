/*
 * Builds the arena scene and registers it with the load step that must finish before it. The load
 * step leaves the season in its shared object; init copies it into the scene's live state and only
 * then opens the hall, so the hall can already read it through arenaState().
 */
#include "screens/pvp/ArenaScene.h"

#include "screens/pvp/ArenaLayer.h"
#include "screens/pvp/ArenaLoadStep.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "state/scene/SceneRegistry.h"

ArenaState& arenaState()
{
    return LiveSceneState<ArenaState>::current();
}

ArenaScene* ArenaScene::create(int entryMode)
{
    auto* scene = new ArenaScene();
    // Set before init, which passes it on to the hall.
    scene->m_entryMode = entryMode;
    if (!scene->init()) {
        // Nothing else holds the scene yet, as autorelease comes only after init succeeds.
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool ArenaScene::init()
{
    if (!TDScene::init()) {
        return false;
    }
    m_state.get().season = ArenaLoadStep::shared()->season;
    m_hall = openScreen<ArenaLayer>(this, ArenaLayer::Args{m_entryMode});
    return true;
}

void ArenaScene::onEnterTransitionDidFinish()
{
    TDScene::onEnterTransitionDidFinish();
    scheduleOnce(schedule_selector(ArenaScene::startArenaGuide), 0.0f);
}

void ArenaScene::startArenaGuide(float /*dt*/)
{
    armAndShowGuideIfUnfinished(GuideKind::kEddy);
}

// The switch's int argument is the entry mode the hall reads; the season is loaded first.
REGISTER_LOADED_SCENE(
    kSceneKindArena, "ArenaScene",
    [](const SceneRequest& request) -> tide::TDScene* { return ArenaScene::create(request.intArg); },
    (SceneLoadStep{[] { return static_cast<SceneLoadDataBase*>(ArenaLoadStep::shared()); },
                   [] { ArenaLoadStep::shared()->reset(); }, nullptr, "bg/gmu_002.mp3"}));
