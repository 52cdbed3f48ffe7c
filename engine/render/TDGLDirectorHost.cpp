/*
 * Carries out the director's requests by forwarding them to the GL view, the frame clock and the
 * renderer's caches. One host object is handed to the director, which then calls back through the
 * virtual methods. The host has no state of its own, so each call works on the view it is given or
 * on shared singletons.
 */
#include "engine/render/TDGLDirectorHost.h"

#include "engine/core/TDDirector.h"
#include "engine/core/TDTouchDispatcher.h"
#include "engine/platform/TDApplication.h"
#include "engine/platform/TDEGLView.h"
#include "engine/platform/linux/TDDirectorCaller.h"
#include "engine/render/TDAnimationCache.h"
#include "engine/render/TDDrawingPrimitives.h"
#include "engine/render/TDLabelBMFont.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSpriteFrameCache.h"
#include "engine/render/TDTextureCache.h"

namespace tide {

namespace {

TDNode* createStatsLabelTTF(const char* text, const char* fontName, float fontSize)
{
    return TDLabelTTF::createWithString(text, fontName, fontSize);
}

void setStatsLabelTTFString(TDNode* label, const char* text)
{
    // The hook receives a plain node, so the cast checks for a system-font label; another kind of
    // node, or null, is ignored.
    if (auto* ttf = dynamic_cast<TDLabelTTF*>(label)) {
        ttf->setString(text);
    }
}

}  // namespace

void TDGLDirectorHost::install()
{
    // Function-local and static because the director is given its address: the object is built on
    // the first call and outlives it.
    static TDGLDirectorHost host;
    TDDirector::setHost(&host);
}

TDSize TDGLDirectorHost::viewDesignSize(TDEGLView* view)
{
    return view->getDesignResolutionSize();
}

TDPoint TDGLDirectorHost::viewVisibleOrigin(TDEGLView* view)
{
    return view->getVisibleOrigin();
}

void TDGLDirectorHost::attachTouches(TDEGLView* view, TDTouchDispatcher* dispatcher)
{
    view->setTouchDelegate(dispatcher);
}

void TDGLDirectorHost::setViewport(TDEGLView* view, const TDSize& sizeInPoints)
{
    view->setViewPortInPoints(0, 0, sizeInPoints.width, sizeInPoints.height);
}

void TDGLDirectorHost::present(TDEGLView* view)
{
    view->swapBuffers();
}

void TDGLDirectorHost::closeView(TDEGLView* view, bool endSurface)
{
    // The surface has to be ended first, while the view still exists. The view is deleted whatever
    // the flag says, so the caller's pointer is dead afterwards.
    if (endSurface) {
        view->end();
    }
    delete view;
}

void TDGLDirectorHost::setFrameInterval(double seconds)
{
    TDDirectorCaller::sharedDirectorCaller()->setAnimationInterval(seconds);
}

TDStatsLabelHooks TDGLDirectorHost::defaultStatsLabels()
{
    return TDStatsLabelHooks{createStatsLabelTTF, setStatsLabelTTFString};
}

void TDGLDirectorHost::purgeCachedData()
{
    TDLabelBMFont::purgeCachedData();
}

void TDGLDirectorHost::purgeEngine()
{
    TDLabelBMFont::purgeCachedData();
    freeDrawingPrimitives();
    // The game empties its own static tables before the engine's caches go.
    if (TDApplication* application = TDApplication::sharedApplication()) {
        // Runs while the animation, sprite-frame and texture caches still exist, and is skipped
        // when there is no application.
        application->purgeGameData();
    }
    TDAnimationCache::purgeSharedAnimationCache();
    TDSpriteFrameCache::purgeSharedSpriteFrameCache();
    TDTextureCache::purgeSharedTextureCache();
}

}  // namespace tide
