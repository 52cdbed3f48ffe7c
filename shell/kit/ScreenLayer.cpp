#include "shell/kit/ScreenLayer.h"

#include "base/TDLog.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDTouchDispatcher.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/ScreenStack.h"

namespace {

tide::TDTouchDispatcher* touchDispatcher()
{
    tide::TDDirector* director = tide::TDDirector::peekSharedDirector();
    return director != nullptr ? director->getTouchDispatcher() : nullptr;
}

}  // namespace

void logScreenShown(const std::type_info& screen)
{
    tide::logMessage("screen shown: %s", screen_detail::viewNameOf(screen));
}

ScreenLayer::~ScreenLayer()
{
    // Only a layer destroyed while still running would be left there; none should be.
    ScreenStack::shared().remove(this);
}

void ScreenLayer::onEnter()
{
    // On the stack before anything registers: the handler of the screen and those of its
    // controls take their rows from its place.
    if (!isOverlay()) {
        ScreenStack::shared().push(this);
    }
    // The screen's handler is in place before anything on it enters. A layout that switches
    // the layer's touches on asks for the same registration again, which changes nothing.
    if (touchRegistration().has_value()) {
        registerWithTouchDispatcher();
    }
    if (!m_shown) {
        // Written as the screen goes on the scene, not with onShown: a screen closed before its
        // first frame or the end of its opening has still been shown.
        logScreenShown(typeid(*this));
    }
    if (!m_shown && !m_shownAfterTimeline) {
        scheduleOnce(schedule_selector(ScreenLayer::dispatchShown), 0.0f);
    }
    tide::TDLayer::onEnter();
}

void ScreenLayer::onExit()
{
    tide::TDLayer::onExit();
    if (touchRegistration().has_value()) {
        if (tide::TDTouchDispatcher* dispatcher = touchDispatcher()) {
            dispatcher->removeDelegate(this);
        }
    }
    // What was waiting for the next frame waits no more: a screen that comes back is shown
    // anew only if it never was.
    unschedule(schedule_selector(ScreenLayer::dispatchShown));
    unschedule(schedule_selector(ScreenLayer::dispatchUncovered));
    m_uncoverPending = false;
    ScreenStack::shared().remove(this);
}

void ScreenLayer::registerWithTouchDispatcher()
{
    const std::optional<TouchRegistration> registration = touchRegistration();
    if (!registration.has_value()) {
        tide::TDLayer::registerWithTouchDispatcher();
        return;
    }
    if (tide::TDTouchDispatcher* dispatcher = touchDispatcher()) {
        dispatcher->addTargetedDelegate(this, registration->priority, registration->swallows);
    }
}

bool ScreenLayer::isOverlay() const
{
    const std::optional<TouchRegistration> registration = touchRegistration();
    return registration.has_value() && TouchPriority::isOverlayRow(registration->priority);
}

void ScreenLayer::showAfterOpening(float seconds)
{
    if (m_shown) {
        return;
    }
    m_shownAfterTimeline = true;
    unschedule(schedule_selector(ScreenLayer::dispatchShown));
    scheduleOnce(schedule_selector(ScreenLayer::dispatchShown), seconds);
}

std::optional<TouchRegistration> ScreenLayer::touchRegistration() const
{
    return std::nullopt;
}

void ScreenLayer::dispatchShown(float /*dt*/)
{
    if (m_shown) {
        return;
    }
    m_shown = true;
    // Held through the hook: the screen may close itself there.
    retain();
    onShown();
    release();
}

void ScreenLayer::noteUncovered()
{
    if (m_uncoverPending || !isRunning()) {
        return;
    }
    m_uncoverPending = true;
    scheduleOnce(schedule_selector(ScreenLayer::dispatchUncovered), 0.0f);
}

void ScreenLayer::dispatchUncovered(float /*dt*/)
{
    if (!m_uncoverPending) {
        return;
    }
    m_uncoverPending = false;
    retain();
    onUncovered();
    release();
}
