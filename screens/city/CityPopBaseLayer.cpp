/*
 * Builds the dark backdrop that lies around a building's pop-up and closes it on a tap. The first
 * tap sets m_closing, then either removes the frame at once or plays the pop-up's "out" timeline,
 * whose completion callback removes the frame and reports PopupFrameClosed. m_awaitingOut marks
 * the span in which that callback is registered. The removals here ask for cleanup, which
 * unregisters it.
 */
#include "screens/city/CityPopBaseLayer.h"

#include "engine/layouts/TDBAnimationManager.h"
#include "engine/render/TDSprite.h"
#include "foundation/Door.h"
#include "foundation/GuideDoor.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TouchPriority.h"
#include "shell/kit/UIFactory.h"

namespace {

constexpr float kBackdropWidth = 960;
constexpr float kBackdropHeight = 640;
constexpr GLubyte kBackdropOpacity = 120;

}  // namespace

CityPopBaseLayer* CityPopBaseLayer::create()
{
    auto* frame = new CityPopBaseLayer();
    if (!frame->init()) {
        frame->release();
        return nullptr;
    }
    frame->autorelease();
    return frame;
}

bool CityPopBaseLayer::init()
{
    if (!ScreenLayer::init()) {
        return false;
    }
    tide::TDSprite* backdrop = UIFactory::sharedUIFactory()->createColorSprite(
        tide::TDSize(kBackdropWidth, kBackdropHeight), 0, 0, 0, kBackdropOpacity);
    // Without a sprite the frame only lacks its darkness: init still succeeds and taps are still
    // taken.
    if (backdrop != nullptr) {
        backdrop->setAnchorPoint(tide::TDPoint(0.5f, 0.5f));
        addChild(backdrop);
    }
    return true;
}

void CityPopBaseLayer::setAnimationManager(tide::extension::TDBAnimationManager* manager)
{
    m_animationManager = tide::TDWeakRef(manager);
}

tide::extension::TDBAnimationManager* CityPopBaseLayer::getAnimationManager() const
{
    return static_cast<tide::extension::TDBAnimationManager*>(m_animationManager.get());
}

void CityPopBaseLayer::closeFrame()
{
    removeFromParentAndCleanup(true);
}

bool CityPopBaseLayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    if (m_closing) {
        return false;
    }
    m_closing = true;
    tide::extension::TDBAnimationManager* timelines = getAnimationManager();
    // This branch hands over no PopupFrameClosed; only the "out" path ends in onOutFinished, which
    // does.
    if (timelines == nullptr || door<GuideDoor>()->isShown()) {
        removeFromParentAndCleanup(true);
        return true;
    }
    m_awaitingOut = true;
    timelines->setAnimationCompletedCallback(this, callfunc_selector(CityPopBaseLayer::onOutFinished));
    timelines->runAnimationsForSequenceNamed("out");
    return true;
}

void CityPopBaseLayer::onOutFinished()
{
    // Held: leaving the parent may be the frame's last reference.
    retain();
    // Clears m_awaitingOut first, so the cleanup set off by the removal finds nothing left to
    // unregister.
    stopAwaitingOut();
    removeFromParentAndCleanup(true);
    // Handed after the removal, so the opener recomputes with the frame already off the map.
    handResult(PopupFrameClosed{});
    release();
}

void CityPopBaseLayer::cleanup()
{
    stopAwaitingOut();
    ScreenLayer::cleanup();
}

void CityPopBaseLayer::stopAwaitingOut()
{
    // The pop-up's timelines hold the frame while they would call it: let go.
    tide::extension::TDBAnimationManager* timelines = getAnimationManager();
    // The flag keeps a frame that never started "out" from clearing a callback it did not set.
    if (m_awaitingOut && timelines != nullptr) {
        timelines->setAnimationCompletedCallback(nullptr, nullptr);
    }
    m_awaitingOut = false;
}

std::optional<TouchRegistration> CityPopBaseLayer::touchRegistration() const
{
    return TouchPriority::kTakesTouches;
}

namespace {

// An empty frame on the map, as a building whose pop-up did not load leaves it.
tide::TDNode* openFrameFixture(tide::TDNode* parent)
{
    CityPopBaseLayer* frame = CityPopBaseLayer::create();
    return placeScreen(frame, parent, OpenOptions()) ? frame : nullptr;
}

}  // namespace

REGISTER_SCREEN(CityPopBaseLayer, openFrameFixture);
