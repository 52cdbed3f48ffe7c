/*
 * Runs a scene change as a scene of its own that holds the outgoing and incoming scenes and passes
 * the enter and exit calls on to them. initWithDuration must succeed first; without it the methods
 * leave both scenes alone. After that a subclass's effect calls finish, which schedules
 * setNewScene to give the director the incoming scene.
 */
#include "engine/render/TDTransitionScene.h"

#include "base/TDLog.h"
#include "engine/core/TDCamera.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDTouchDispatcher.h"

namespace tide {

namespace {

void setTouchDispatching(bool on)
{
    if (TDTouchDispatcher* dispatcher = TDDirector::sharedDirector()->getTouchDispatcher()) {
        dispatcher->setDispatchEvents(on);
    }
}

// Back to the place, size and view of a scene that was never moved.
void resetScene(TDScene* scene, bool visible)
{
    scene->setVisible(visible);
    scene->setPosition(TDPoint(0.0f, 0.0f));
    scene->setScale(1.0f);
    scene->setRotation(0.0f);
    scene->getCamera()->restore();
}

}  // namespace

TDTransitionScene::~TDTransitionScene()
{
    safeRelease(m_pInScene);
    safeRelease(m_pOutScene);
}

bool TDTransitionScene::initWithDuration(float duration, TDScene* scene)
{
    if (scene == nullptr) {
        logMessage("TDTransitionScene: no scene to change to");
        return false;
    }
    if (!TDScene::init()) {
        return false;
    }
    m_fDuration = duration;
    // Retained before the old one is released, so passing the scene already held does not destroy
    // it.
    scene->retain();
    safeRelease(m_pInScene);
    m_pInScene = scene;

    TDScene* outScene = TDDirector::sharedDirector()->getRunningScene();
    if (outScene == nullptr) {
        outScene = TDScene::create();
        outScene->init();
    }
    outScene->retain();
    safeRelease(m_pOutScene);
    m_pOutScene = outScene;
    setInSceneOnTop();
    return true;
}

void TDTransitionScene::setInSceneOnTop()
{
    m_bIsInSceneOnTop = true;
}

void TDTransitionScene::draw()
{
    TDScene::draw();
    // initWithDuration sets both scenes together, so testing the incoming one answers for the
    // outgoing one too, here and in the methods below.
    if (m_pInScene == nullptr) {
        return;  // never initialised
    }
    if (m_bIsInSceneOnTop) {
        m_pOutScene->visit();
        m_pInScene->visit();
    } else {
        m_pInScene->visit();
        m_pOutScene->visit();
    }
}

void TDTransitionScene::onEnter()
{
    TDScene::onEnter();
    setTouchDispatching(false);
    if (m_pInScene == nullptr) {
        return;
    }
    // The outgoing scene has already entered, so it only hears that its exit starts; its onExit
    // follows when this transition exits.
    m_pOutScene->onExitTransitionDidStart();
    m_pInScene->onEnter();
}

void TDTransitionScene::onExit()
{
    TDScene::onExit();
    setTouchDispatching(true);
    if (m_pInScene == nullptr) {
        return;
    }
    m_pOutScene->onExit();
    m_pInScene->onEnterTransitionDidFinish();
}

void TDTransitionScene::cleanup()
{
    TDScene::cleanup();
    // Still false if the transition is cleaned up before setNewScene has run. The incoming scene
    // is left out because it goes on running.
    if (m_bIsSendCleanupToScene && m_pOutScene != nullptr) {
        m_pOutScene->cleanup();
    }
}

void TDTransitionScene::hideOutShowIn()
{
    if (m_pInScene == nullptr) {
        return;
    }
    m_pInScene->setVisible(true);
    m_pOutScene->setVisible(false);
}

void TDTransitionScene::finish()
{
    if (m_pInScene == nullptr) {
        return;
    }
    resetScene(m_pInScene, true);
    resetScene(m_pOutScene, false);
    // Handing over from the scheduler keeps replaceScene out of the action callback that calls
    // finish.
    schedule(schedule_selector(TDTransitionScene::setNewScene), 0.0f);
}

void TDTransitionScene::setNewScene(float /*dt*/)
{
    // A scheduled selector repeats, so it is removed first to make the hand-over happen once.
    unschedule(schedule_selector(TDTransitionScene::setNewScene));
    if (m_pInScene == nullptr) {
        return;
    }
    TDDirector* director = TDDirector::sharedDirector();
    // Read before replaceScene sets it.
    m_bIsSendCleanupToScene = director->isSendCleanupToScene();
    director->replaceScene(m_pInScene);
    // A scene used again later must not come back hidden.
    m_pOutScene->setVisible(true);
}

}  // namespace tide
