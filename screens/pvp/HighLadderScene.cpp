/*
 * Builds the ladder scene around state that has to exist before its hall. The load step keeps the
 * opponents in its shared object, init hands them to m_state, and the hall reads them through
 * ladderState(). The guide is started only after the transition has ended.
 */
#include "screens/pvp/HighLadderScene.h"

#include "screens/pvp/HighLadderLayer.h"
#include "screens/pvp/HighLadderLoadStep.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "state/scene/SceneRegistry.h"

LadderState& ladderState()
{
    return LiveSceneState<LadderState>::current();
}

HighLadderScene* HighLadderScene::create()
{
    auto* scene = new HighLadderScene();
    if (!scene->init()) {
        // Not yet autoreleased at this point, so the scene is deleted directly.
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool HighLadderScene::init()
{
    if (!TDScene::init()) {
        return false;
    }
    // Must come before openScreen: the hall fills its heads from this state while it loads.
    m_state.get().opponents = HighLadderLoadStep::shared()->opponents;
    m_hall = openScreen<HighLadderLayer>(this);
    return true;
}

void HighLadderScene::onEnterTransitionDidFinish()
{
    TDScene::onEnterTransitionDidFinish();
    scheduleOnce(schedule_selector(HighLadderScene::startLadderGuide), 0.0f);
}

void HighLadderScene::startLadderGuide(float /*dt*/)
{
    armAndShowGuideIfUnfinished(GuideKind::kMatch);
}

// The opponents are loaded first.
REGISTER_LOADED_SCENE(
    kSceneKindHighLadder, "HighLadderScene",
    [](const SceneRequest& /*request*/) -> tide::TDScene* { return HighLadderScene::create(); },
    (SceneLoadStep{[] { return static_cast<SceneLoadDataBase*>(HighLadderLoadStep::shared()); },
                   [] { HighLadderLoadStep::shared()->reset(); }, nullptr, "bg/gmu_002.mp3"}));
