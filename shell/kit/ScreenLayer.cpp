#include "shell/kit/ScreenLayer.h"

#include "engine/core/TDDirector.h"
#include "engine/core/TDTouchDispatcher.h"

namespace {

tide::TDTouchDispatcher* touchDispatcher()
{
    tide::TDDirector* director = tide::TDDirector::peekSharedDirector();
    return director != nullptr ? director->getTouchDispatcher() : nullptr;
}

}  // namespace

void ScreenLayer::onEnter()
{
    // The screen's handler is in place before anything on it enters. A layout that switches
    // the layer's touches on asks for the same registration again, which changes nothing.
    if (touchRegistration().has_value()) {
        registerWithTouchDispatcher();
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

std::optional<TouchRegistration> ScreenLayer::touchRegistration() const
{
    return std::nullopt;
}
