#pragma once

#include "engine/core/TDWeakRef.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/ScreenLayer.h"
#include "shell/kit/ScreenResult.h"

namespace tide::extension {
class TDBAnimationManager;
}

// The frame around a building's pop-up on the city's main interface: a dark backdrop over the
// whole design area that takes every tap the pop-up's buttons leave. The first such tap closes
// it: through the pop-up's "out" timeline when the frame holds the pop-up's timelines (then it
// hands PopupFrameClosed to its opener, the map, which recomputes its guide hints), else at
// once, as while the guide is shown; every later tap passes on. A pop-up that opens another
// screen closes the frame first (ClosableFrame). Drawn by code. Main thread only.
struct PopupFrameClosed {};

class CityPopBaseLayer : public ScreenLayer,
                         public ClosableFrame,
                         public AnimationManagerTaker,
                         public HandsResult<PopupFrameClosed> {
public:
    // Autoreleased; null when the frame cannot be made.
    static CityPopBaseLayer* create();

    // The backdrop: black at 120 of 255, 960 x 640, centred on the design area.
    bool init() override;

    // AnimationManagerTaker: the timelines of the pop-up inside, held weakly (the pop-up keeps
    // them); null for none.
    void setAnimationManager(tide::extension::TDBAnimationManager* manager) override;
    // Null once the pop-up's timelines are gone.
    tide::extension::TDBAnimationManager* getAnimationManager() const;

    // ClosableFrame: removed at once, with the pop-up.
    void closeFrame() override;
    // Whether a tap has begun the closing.
    bool isClosing() const { return m_closing; }

    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;
    void tdTouchMoved(tide::TDTouch* touch, tide::TDEvent* event) override {}
    void tdTouchEnded(tide::TDTouch* touch, tide::TDEvent* event) override {}
    void tdTouchCancelled(tide::TDTouch* touch, tide::TDEvent* event) override {}

    // Going away never leaves the pop-up's timelines calling back into a closed frame.
    void cleanup() override;

    // The end of the pop-up's "out".
    void onOutFinished();

protected:
    std::optional<TouchRegistration> touchRegistration() const override;

private:
    void stopAwaitingOut();

    // A pop-up that went by itself takes its timelines with it.
    tide::TDWeakRef m_animationManager;
    bool m_closing = false;
    // Set while the pop-up's timelines would call back here.
    bool m_awaitingOut = false;
};
