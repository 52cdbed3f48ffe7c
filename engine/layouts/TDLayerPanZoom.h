#pragma once

#include "engine/core/TDLayer.h"

namespace tide {
class TDArray;
class TDFiniteTimeAction;
}  // namespace tide

namespace tide::extension {

// A layer that one finger pans and two fingers pinch-zoom, kept covering a pan-bounds
// rectangle and within a scale range, and that glides back to cover its bounds after the
// fingers lift. Positions are those of its anchor point in its parent (the window); its
// touch handler takes all touches at once at priority 0. A rubber ratio above 0 lets a pan
// pass the bounds, damped by that ratio, before the glide brings it back.
class TDLayerPanZoom : public TDLayer {
public:
    // One finger pans the layer: the only mode there is.
    static constexpr int kModeSheet = 0;

    // Null when init fails.
    static TDLayerPanZoom* create();

    ~TDLayerPanZoom() override;

    bool init() override;
    // The per-frame update runs between entering and leaving.
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // Clamped to [min scale, max scale].
    void setScale(float scale) override;
    // With bounds the layer is kept covering them (or, with a rubber ratio, the part of the
    // move that uncovers them is damped). Glides back and a pinch's own repositioning move
    // it freely.
    void setPosition(const TDPoint& position) override;
    using TDLayer::setPosition;

    // The scale never exceeds it (the current scale is lowered at once).
    void setMaxScale(float scale);
    float getMaxScale() const { return m_fMaxScale; }
    // The scale never goes below it (the current scale is raised at once).
    void setMinScale(float scale);
    float getMinScale() const { return m_fMinScale; }
    // The smallest scale at which the layer covers its bounds (min scale without bounds).
    float getMinPossibleScale();
    // The area the layer must cover; zero for none. Sets the scale to the smallest that
    // covers it, and keeps the position inside.
    void setPanBoundsRect(const TDRect& rect);
    const TDRect& getPanBoundsRect() const { return m_tPanBoundsRect; }
    void setRubberEffectRatio(float ratio) { m_fRubberEffectRatio = ratio; }
    float getRubberEffectRatio() const { return m_fRubberEffectRatio; }
    // Glides back to cover the bounds (and to the smallest covering scale) when it does not.
    void recoverPositionAndScale();
    // The current touch became a drag or a pinch.
    bool isTouchMoved() const { return m_bTouchMoved; }
    bool isRubberEffectRecovering() const { return m_bRubberEffectRecovering; }

    // How far the layer falls short of its bounds on each side, in whole points (0 when covered).
    float topEdgeDistance();
    float bottomEdgeDistance();
    float leftEdgeDistance();
    float rightEdgeDistance();

    virtual float getMaxTouchDistanceToClick() { return m_fMaxTouchDistanceToClick; }
    virtual void setMaxTouchDistanceToClick(float distance) { m_fMaxTouchDistanceToClick = distance; }
    virtual TDArray* getTouches() { return m_pTouches; }
    // Retained.
    virtual void setTouches(TDArray* touches);
    virtual float getTouchDistance() { return m_fTouchDistance; }
    virtual void setTouchDistance(float distance) { m_fTouchDistance = distance; }
    virtual float getMinSpeed() { return m_fMinSpeed; }
    virtual void setMinSpeed(float speed) { m_fMinSpeed = speed; }
    virtual float getMaxSpeed() { return m_fMaxSpeed; }
    virtual void setMaxSpeed(float speed) { m_fMaxSpeed = speed; }
    virtual float getTopFrameMargin() { return m_fTopFrameMargin; }
    virtual void setTopFrameMargin(float margin) { m_fTopFrameMargin = margin; }
    virtual float getBottomFrameMargin() { return m_fBottomFrameMargin; }
    virtual void setBottomFrameMargin(float margin) { m_fBottomFrameMargin = margin; }
    virtual float getLeftFrameMargin() { return m_fLeftFrameMargin; }
    virtual void setLeftFrameMargin(float margin) { m_fLeftFrameMargin = margin; }
    virtual float getRightFrameMargin() { return m_fRightFrameMargin; }
    virtual void setRightFrameMargin(float margin) { m_fRightFrameMargin = margin; }
    // The scheduler pair is the node's own: a second one here would hide the scheduler the
    // node's timers and actions run on.
    virtual float getRubberEffectRecoveryTime() { return m_fRubberEffectRecoveryTime; }
    virtual void setRubberEffectRecoveryTime(float seconds) { m_fRubberEffectRecoveryTime = seconds; }

    void tdTouchesBegan(TDSet* touches, TDEvent* event) override;
    void tdTouchesMoved(TDSet* touches, TDEvent* event) override;
    void tdTouchesEnded(TDSet* touches, TDEvent* event) override;
    void tdTouchesCancelled(TDSet* touches, TDEvent* event) override;

private:
    bool hasBounds() const;
    void pinch();
    void glideTo(TDFiniteTimeAction* move);
    void recoverEnded();

    float m_fMaxTouchDistanceToClick = 0.0f;
    TDArray* m_pTouches = nullptr;  // retained
    float m_fTouchDistance = 0.0f;
    float m_fMinSpeed = 0.0f;
    float m_fMaxSpeed = 0.0f;
    float m_fTopFrameMargin = 0.0f;
    float m_fBottomFrameMargin = 0.0f;
    float m_fLeftFrameMargin = 0.0f;
    float m_fRightFrameMargin = 0.0f;
    float m_fRubberEffectRecoveryTime = 0.0f;
    TDRect m_tPanBoundsRect;
    float m_fMaxScale = 1.0f;
    float m_fMinScale = 1.0f;
    int m_nMode = kModeSheet;
    bool m_bTouchMoved = false;
    float m_fRubberEffectRatio = 0.0f;
    bool m_bRubberEffectRecovering = false;
    bool m_bRubberEffectZooming = false;
};

}  // namespace tide::extension
