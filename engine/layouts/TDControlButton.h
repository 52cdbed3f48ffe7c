#pragma once

#include "engine/layouts/TDControl.h"

namespace tide::extension {

class TDScale9Sprite;

// A push button over a nine-slice background: it claims touches that begin on it and sends
// touch down, the drag events and touch up inside or outside.
class TDControlButton : public TDControl {
public:
    // The sprite is the background of every state; false when the control cannot be made.
    virtual bool initWithBackgroundSprite(TDScale9Sprite* sprite);

    // A non-zero size is the background's for every state.
    virtual void setPreferredSize(const TDSize& size);
    virtual TDSize getPreferredSize() const { return m_preferredSize; }
    virtual void setZoomOnTouchDown(bool zoom) { m_zoomOnTouchDown = zoom; }
    virtual bool getZoomOnTouchDown() const { return m_zoomOnTouchDown; }
    virtual TDScale9Sprite* getBackgroundSprite() const { return m_backgroundSprite; }

    void setHighlighted(bool highlighted) override;
    void needsLayout() override;
    bool tdTouchBegan(TDTouch* touch, TDEvent* event) override;
    void tdTouchMoved(TDTouch* touch, TDEvent* event) override;
    void tdTouchEnded(TDTouch* touch, TDEvent* event) override;
    void tdTouchCancelled(TDTouch* touch, TDEvent* event) override;

protected:
    bool m_parentInited = false;
    bool m_isPushed = false;
    bool m_zoomOnTouchDown = true;
    TDSize m_preferredSize;
    TDScale9Sprite* m_backgroundSprite = nullptr;  // child
};

}  // namespace tide::extension
