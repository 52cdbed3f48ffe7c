#include "screens/pvp/ArenaScene.h"

#include "screens/pvp/ArenaLayer.h"
#include "shell/common/GuideDoor.h"
#include "shell/common/GuideKind.h"
#include "shell/common/ScreenGlobals.h"

ArenaScene* ArenaScene::create(int entryMode)
{
    screenGlobals().arena.arenaEntryMode = entryMode;
    auto* scene = new ArenaScene();
    if (!scene->init()) {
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
    m_hall = loadScreen<ArenaLayer>(this);
    if (m_hall != nullptr) {
        addChild(m_hall);
    }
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
