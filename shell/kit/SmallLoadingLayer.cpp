/*
 * Puts up and takes down the single wait indicator of the running scene. show hands back the one
 * that is up or builds one through create and init; hide takes it off its parent, and the
 * destructor then clears the shared pointer. While it lives, a repeating timer shows the time-out
 * tip.
 */
#include "shell/kit/SmallLoadingLayer.h"

#include "base/TDLog.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDScene.h"
#include "engine/layouts/HGListGuideDoor.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSprite.h"
#include "foundation/TextLookup.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RunningScene.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/UIFactory.h"

namespace {

// Borrowed. A successful init sets it and the destructor clears it, so a layer made by create
// counts as up even before it is on a scene.
SmallLoadingLayer* g_indicator = nullptr;

}  // namespace

SmallLoadingLayer* SmallLoadingLayer::show()
{
    if (g_indicator != nullptr) {
        return g_indicator;
    }
    tide::TDScene* scene = tide::TDDirector::sharedDirector()->getRunningScene();
    if (scene == nullptr) {
        tide::logMessage("SmallLoadingLayer: no running scene to wait on");
        return nullptr;
    }
    SmallLoadingLayer* layer = create();
    if (layer != nullptr) {
        scene->addChild(layer, kZOrder, kTag);
    }
    return layer;
}

void SmallLoadingLayer::hide()
{
    if (g_indicator != nullptr) {
        g_indicator->removeFromParentAndCleanup(true);
    }
}

SmallLoadingLayer* SmallLoadingLayer::existingLayer()
{
    return g_indicator;
}

SmallLoadingLayer* SmallLoadingLayer::create()
{
    auto* layer = new SmallLoadingLayer();
    // g_indicator is set as init's last step, so a layer that fails here was never recorded in it.
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

SmallLoadingLayer::~SmallLoadingLayer()
{
    unschedule(schedule_selector(SmallLoadingLayer::onTimeOut));
    // A later create takes g_indicator over; the check keeps the end of an older layer from
    // clearing the newer one.
    if (g_indicator == this) {
        g_indicator = nullptr;
    }
}

bool SmallLoadingLayer::init()
{
    if (!ScreenLayer::init()) {
        return false;
    }
    const bool inTransition = isTransitionSceneRunning();
    const bool guideShown = isNewbieGuideShown();
    // Opacity 0 still makes the sprite, just unseen, so getDimming has a node in these cases too.
    m_dimming = UIFactory::sharedUIFactory()->createColorSprite(
        tide::TDSize(960, 640), 0, 0, 0, inTransition || guideShown ? 0 : static_cast<GLubyte>(kDimmedOpacity));
    if (m_dimming != nullptr) {
        addChild(m_dimming, 0);
    }
    m_label = UIFactory::sharedUIFactory()->createLabel("loading...", tide::TDPoint(480, 320), this, 1, 1, -1);
    if (m_label != nullptr) {
        m_label->setVisible(!inTransition);
        if (guideShown) {
            const tide::TDSize size = m_label->getContentSize();
            // Half its own size from the origin: a 120 by 30 label goes to (60, 15), in the
            // lower-left corner.
            m_label->setPosition(tide::TDPoint(size.width / 2, size.height / 2));
        }
    }
    // It repeats until the layer goes: a 25 s wait shows the tip at about 10 s and 20 s.
    schedule(schedule_selector(SmallLoadingLayer::onTimeOut), kTimeOutSeconds);
    g_indicator = this;
    return true;
}

std::optional<TouchRegistration> SmallLoadingLayer::touchRegistration() const
{
    return TouchPriority::kNetworkWait;
}

void SmallLoadingLayer::onTimeOut(float /*dt*/)
{
    showTip(lookUpText("@connection_timed_out"));
}

namespace {

// Goes round show, so the layer lands on the given parent, not on the running scene, even when
// another indicator is up.
tide::TDNode* openSmallLoadingFixture(tide::TDNode* parent)
{
    SmallLoadingLayer* layer = SmallLoadingLayer::create();
    if (layer != nullptr) {
        parent->addChild(layer, SmallLoadingLayer::kZOrder, SmallLoadingLayer::kTag);
    }
    return layer;
}

}  // namespace

REGISTER_SCREEN(SmallLoadingLayer, openSmallLoadingFixture);
