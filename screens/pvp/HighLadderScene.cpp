#include "screens/pvp/HighLadderScene.h"

#include "screens/pvp/HighLadderLayer.h"
#include "shell/common/GuideDoor.h"
#include "shell/common/GuideKind.h"

HighLadderScene* HighLadderScene::create()
{
    auto* scene = new HighLadderScene();
    if (!scene->init()) {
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
    m_hall = loadScreen<HighLadderLayer>(this);
    if (m_hall != nullptr) {
        addChild(m_hall);
    }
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
