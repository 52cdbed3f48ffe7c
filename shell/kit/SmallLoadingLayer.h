#pragma once

#include "shell/kit/ScreenLayer.h"

namespace tide {
class TDLabelTTF;
class TDSprite;
}  // namespace tide

// The network-wait indicator: while a request is on its way it takes every touch before
// anything else (the alert dialog included), dims the screen and says "loading...". Should
// the wait last, a tip says the connection timed out, every 10 s, until it is hidden. One at
// a time, on the running scene.
class SmallLoadingLayer : public ScreenLayer {
public:
    // The indicator, added to the running scene (z-order and tag 1002) unless it is up
    // already; null when there is no scene to show it on.
    static SmallLoadingLayer* show();
    // Removes the indicator when it is up.
    static void hide();
    // The indicator when it is up, else null.
    static SmallLoadingLayer* existingLayer();
    // A new indicator, autoreleased, not yet on a scene.
    static SmallLoadingLayer* create();

    ~SmallLoadingLayer() override;
    // Dimmed and labelled as the running scene and the guide ask: a transition shows
    // neither, the guide no dimming and the text in the lower-left corner.
    bool init() override;

    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override { return true; }

    tide::TDSprite* getDimming() const { return m_dimming; }
    tide::TDLabelTTF* getLabel() const { return m_label; }

    static constexpr int kZOrder = 1002;
    static constexpr int kTag = 1002;
    static constexpr float kTimeOutSeconds = 10.0f;
    static constexpr int kDimmedOpacity = 150;

protected:
    std::optional<TouchRegistration> touchRegistration() const override;

private:
    void onTimeOut(float dt);

    tide::TDSprite* m_dimming = nullptr;  // borrowed: a child
    tide::TDLabelTTF* m_label = nullptr;  // borrowed: a child
};
