#pragma once

#include "engine/core/TDLayer.h"

namespace tide {
class TDArray;
}

namespace tide::extension {

// The axes along which a scroll view moves its container.
enum TDScrollViewDirection {
    kTDScrollViewDirectionHorizontal = 0,
    kTDScrollViewDirectionVertical = 1,
    kTDScrollViewDirectionBoth = 2,
};

// A movable container seen through a fixed window (the view size). One finger drags the
// container; a flick keeps it going with a per-frame slowdown; it springs back inside its
// limits; two fingers zoom it within [min scale, max scale]; drawing is clipped to the
// window. Children added to the view go into the container. Its touch handler is targeted
// at priority 0 and never swallows, so buttons inside still see their touches.
class TDScrollView : public TDLayer {
public:
    // A 200 x 200 view over a new container layer; null when it cannot be initialised.
    static TDScrollView* create();

    TDScrollView();
    ~TDScrollView() override;

    bool init() override;
    // The container is the node given (or a new layer when null), placed by its corner.
    virtual bool initWithViewSize(const TDSize& size, TDNode* container);

    // The visible window; also the view's own node size.
    void setViewSize(const TDSize& size);
    const TDSize& getViewSize() const { return m_tViewSize; }
    // The scrolled area: the container's size (the insets follow).
    void setContentSize(const TDSize& size) override;
    const TDSize& getContentSize() const override;
    TDNode* getContainer() { return m_pContainer; }
    // Replaces every child of the view by the node (null is ignored).
    void setContainer(TDNode* container);
    // The limits the container may pass while bouncing: 20 % of the view beyond its range.
    void updateInset();

    // The container's position. Not animated, a view that does not bounce keeps it inside
    // its range; animated, it glides there in 0.15 s.
    void setContentOffset(const TDPoint& offset, bool animated = false);
    TDPoint getContentOffset();
    void setContentOffsetInDuration(const TDPoint& offset, float duration);
    // The container's scale, clamped to [min scale, max scale], around the fingers' midpoint
    // during a pinch and the view's centre otherwise.
    void setZoomScale(float scale);
    float getZoomScale();
    void setMinScale(float scale) { m_fMinScale = scale; }
    float getMinScale() const { return m_fMinScale; }
    void setMaxScale(float scale) { m_fMaxScale = scale; }
    float getMaxScale() const { return m_fMaxScale; }

    virtual void setDirection(int direction);
    int getDirection() const { return m_eDirection; }
    void setBounceable(bool bounceable) { m_bBounceable = bounceable; }
    bool isBounceable() const { return m_bBounceable; }
    void setClippingToBounds(bool clipping) { m_bClippingToBounds = clipping; }
    bool isClippingToBounds() const { return m_bClippingToBounds; }
    bool isDragging() const { return m_bDragging; }
    bool isTouchMoved() const { return m_bTouchMoved; }
    // The touches the view holds now.
    unsigned int getTouchCount() const;

    // The highest container position of its range: (0, 0).
    TDPoint maxContainerOffset();
    // The lowest: the view size minus the scaled container size.
    TDPoint minContainerOffset();
    const TDPoint& getMaxInset() const { return m_tMaxInset; }
    const TDPoint& getMinInset() const { return m_tMinInset; }
    // Brings the container back inside its range along the view's axes.
    void relocateContainer(bool animated);
    // The window in world space: its origin and its size scaled by the view and its ancestors.
    TDRect getViewRect();

    // Children go into the container, placed by their corner; the container goes to the view.
    void addChild(TDNode* child) override;
    void addChild(TDNode* child, int zOrder) override;
    void addChild(TDNode* child, int zOrder, int tag) override;
    // Draws the view clipped to its window when clipping.
    void visit() override;

    bool tdTouchBegan(TDTouch* touch, TDEvent* event) override;
    void tdTouchMoved(TDTouch* touch, TDEvent* event) override;
    void tdTouchEnded(TDTouch* touch, TDEvent* event) override;
    void tdTouchCancelled(TDTouch* touch, TDEvent* event) override;
    void registerWithTouchDispatcher() override;
    // Turning touch off also drops the touches held and ends a drag.
    void setTouchEnabled(bool enabled) override;

private:
    void deaccelerateScrolling(float dt);
    void performedAnimatedScroll(float dt);
    void stoppedAnimatedScroll(TDNode* node);
    void forgetTouch(TDTouch* touch);
    // The distance a move covers along the view's axes, in points (never negative).
    float moveLength(const TDPoint& move) const;

    int m_eDirection = kTDScrollViewDirectionBoth;
    bool m_bDragging = false;
    TDNode* m_pContainer = nullptr;  // a child of the view
    bool m_bTouchMoved = false;
    TDPoint m_tMaxInset;
    TDPoint m_tMinInset;
    bool m_bBounceable = false;
    bool m_bClippingToBounds = false;
    TDPoint m_tScrollDistance;
    TDPoint m_tTouchPoint;
    float m_fTouchLength = 0.0f;
    TDArray* m_pTouches = nullptr;  // retained
    TDSize m_tViewSize;
    float m_fMinScale = 1.0f;
    float m_fMaxScale = 1.0f;
};

}  // namespace tide::extension
