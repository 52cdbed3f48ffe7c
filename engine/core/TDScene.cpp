/*
 * Creates the scene's root node, sizes it to the window, and purges textures when it leaves the
 * stage.
 */
#include "engine/core/TDScene.h"

#include "engine/core/TDDirector.h"
#include "engine/core/TDTexturePurge.h"

namespace tide {

TDScene* TDScene::create()
{
    TDScene* scene = new TDScene();
    if (scene->init()) {
        scene->autorelease();
        return scene;
    }
    scene->release();
    return nullptr;
}

TDScene::TDScene()
{
    m_bIgnoreAnchorPointForPosition = true;
    setAnchorPoint(TDPoint(0.5f, 0.5f));
}

bool TDScene::init()
{
    setContentSize(TDDirector::sharedDirector()->getWinSize());
    return true;
}

void TDScene::onExit()
{
    // The base exit runs first, so the purge follows whatever it lets go.
    TDNode::onExit();
    removeUnusedTextures();
}

}  // namespace tide
