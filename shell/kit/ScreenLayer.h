#pragma once

#include <optional>

#include "engine/core/TDLayer.h"
#include "shell/kit/TouchPriority.h"

// The layer under every screen: while it is on the running scene it has the one targeted
// touch handler its touchRegistration names, registered before the layer enters and removed
// after it exits. A layer without a registration takes touches only as a plain layer would
// (when its layout switches them on).
class ScreenLayer : public tide::TDLayer {
public:
    void onEnter() override;
    void onExit() override;
    // The screen's registration when it has one (a second request for it changes nothing).
    void registerWithTouchDispatcher() override;

protected:
    // The row of TouchPriority this layer registers at, or none.
    virtual std::optional<TouchRegistration> touchRegistration() const;
};
