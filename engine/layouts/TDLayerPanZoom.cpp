/*
 * Turns touches into panning and zooming of a layer while holding it over a bounds rectangle. The
 * touch handlers keep the fingers that are down in m_pTouches: one finger moves the layer by its
 * own step, two go through pinch. Both end in setScale and setPosition, which enforce the scale
 * range and the bounds, so the callers pass unclamped values. When the last finger lifts,
 * recoverPositionAndScale measures the uncovered sides and may start a tagged glide. The rubber
 * ratio, the glide tag and the two rubber flags decide whether setPosition clamps, damps or leaves
 * a move alone.
 */
#include "engine/layouts/TDLayerPanZoom.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/TDActionInstant.h"
#include "engine/core/TDActionInterval.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDPointMath.h"
#include "engine/core/TDSet.h"

namespace tide::extension {

namespace {

// A distance that uncovers the bounds, in whole points; 0 when the layer covers that side.
float shortfall(float distance)
{
    // Truncation drops gaps under one point, so 0.7 counts as covered and starts no glide, while
    // 12.9 gives 12.
    return distance < 0.0f ? 0.0f : std::trunc(distance);
}

// The tag of the glides back inside the bounds: while one runs its moves are not held to them.
constexpr int kGlideTag = 0x50a2;

// A touch's previous point in GL coordinates.
TDPoint previousLocation(TDTouch* touch)
{
    return TDDirector::sharedDirector()->convertToGL(touch->getPreviousLocationInView());
}

}  // namespace

TDLayerPanZoom* TDLayerPanZoom::create()
{
    TDLayerPanZoom* layer = new TDLayerPanZoom();
    return autoreleased(layer, layer->init());
}

TDLayerPanZoom::~TDLayerPanZoom()
{
    safeRelease(m_pTouches);
}

bool TDLayerPanZoom::init()
{
    if (!TDLayer::init()) {
        return false;
    }
    m_fMaxTouchDistanceToClick = 20.0f;
    // The array must exist before touch input is switched on below, since the touch handlers use
    // it without a null test.
    setTouches(TDArray::createWithCapacity(10));
    m_fTouchDistance = 0.0f;
    m_fMinSpeed = 100.0f;
    m_fMaxSpeed = 1000.0f;
    m_fTopFrameMargin = m_fBottomFrameMargin = m_fLeftFrameMargin = m_fRightFrameMargin = 100.0f;
    m_fRubberEffectRecoveryTime = 0.2f;
    // An all-zero rectangle means no bounds, so panning is free until setPanBoundsRect is called.
    m_tPanBoundsRect = TDRect();
    m_fMaxScale = 3.0f;
    m_fMinScale = 0.55f;
    m_nMode = kModeSheet;
    m_fRubberEffectRatio = 0.0f;
    m_bRubberEffectRecovering = false;
    m_bRubberEffectZooming = false;
    setTouchEnabled(true);
    return true;
}

void TDLayerPanZoom::onEnter()
{
    TDLayer::onEnter();
    scheduleUpdateWithPriority(0);
}

void TDLayerPanZoom::onExit()
{
    unscheduleUpdate();
    TDLayer::onExit();
}

void TDLayerPanZoom::update(float dt)
{
    // Only the edge-scrolling mode, which nothing turns on, works per frame.
}

void TDLayerPanZoom::setTouches(TDArray* touches)
{
    // The new array is retained before the old one is released, so passing the array already held
    // does not destroy it. Null is accepted here, but the touch handlers need a real array.
    if (touches != nullptr) {
        touches->retain();
    }
    safeRelease(m_pTouches);
    m_pTouches = touches;
}

void TDLayerPanZoom::setScale(float scale)
{
    // The upper limit is applied last and wins if the limits cross. With the limits from init, 0.2
    // becomes 0.55 and 5 becomes 3.
    TDLayer::setScale(std::min(std::max(scale, m_fMinScale), m_fMaxScale));
}

void TDLayerPanZoom::setMaxScale(float scale)
{
    // The limit is stored first because setScale clamps against the member. A layer at 2.5 given a
    // maximum of 2 drops to 2.
    m_fMaxScale = scale;
    setScale(std::min(getScale(), scale));
}

void TDLayerPanZoom::setMinScale(float scale)
{
    m_fMinScale = scale;
    setScale(std::max(getScale(), scale));
}

bool TDLayerPanZoom::hasBounds() const
{
    // Only a rectangle equal to the zero one counts as none; one of zero size at another origin
    // still counts as bounds.
    return !m_tPanBoundsRect.equals(TDRect());
}

float TDLayerPanZoom::getMinPossibleScale()
{
    if (!hasBounds()) {
        return m_fMinScale;
    }
    // A side of no size cannot be scaled to cover anything: it sets no lower limit.
    const TDSize& size = getContentSize();
    const float byWidth = size.width > 0.0f ? m_tPanBoundsRect.size.width / size.width : 0.0f;
    const float byHeight = size.height > 0.0f ? m_tPanBoundsRect.size.height / size.height : 0.0f;
    // The larger ratio covers both axes. Bounds of 1024 by 768 and content of 2048 by 1024 give
    // 0.5 and 0.75, so the result is 0.75.
    return std::max(byWidth, byHeight);
}

void TDLayerPanZoom::setPanBoundsRect(const TDRect& rect)
{
    // The order matters: the covering scale is worked out from the stored rectangle, and the
    // position can be fitted only once the size is final. Setting the position to itself reruns
    // the bounds handling in setPosition.
    m_tPanBoundsRect = rect;
    setScale(getMinPossibleScale());
    setPosition(getPosition());
}

float TDLayerPanZoom::topEdgeDistance()
{
    const TDRect box = boundingBox();
    // The layer's top edge lies above its position by the part of the height over the anchor. With
    // bounds up to 768, position 300, height 800 and anchor 0.5, the edge is at 700 and the result
    // is 68.
    return shortfall(m_tPanBoundsRect.getMaxY() - getPositionY() - box.size.height * (1.0f - getAnchorPoint().y));
}

float TDLayerPanZoom::bottomEdgeDistance()
{
    const TDRect box = boundingBox();
    return shortfall(getPositionY() - box.size.height * getAnchorPoint().y - m_tPanBoundsRect.getMinY());
}

float TDLayerPanZoom::leftEdgeDistance()
{
    const TDRect box = boundingBox();
    return shortfall(getPositionX() - box.size.width * getAnchorPoint().x - m_tPanBoundsRect.getMinX());
}

float TDLayerPanZoom::rightEdgeDistance()
{
    const TDRect box = boundingBox();
    return shortfall(m_tPanBoundsRect.getMaxX() - getPositionX() - box.size.width * (1.0f - getAnchorPoint().x));
}

void TDLayerPanZoom::setPosition(const TDPoint& position)
{
    // The old position is read before it is overwritten, as damping needs the step. The new one is
    // stored at once because the edge distances below are measured from the layer's current
    // position.
    const TDPoint previous = getPosition();
    TDLayer::setPosition(position);
    if (!hasBounds() || m_bRubberEffectZooming || getActionByTag(kGlideTag) != nullptr) {
        return;
    }
    const TDRect box = boundingBox();
    const TDPoint& anchor = getAnchorPoint();
    const TDRect& bounds = m_tPanBoundsRect;
    // Hard limits: with bounds from 0 to 1024, a box 1200 wide and anchor 0.5, x is held between
    // 424 and 600. The right and top tests come last, so those sides win when the box is smaller
    // than the bounds.
    if (m_fRubberEffectRatio == 0.0f || m_nMode != kModeSheet) {
        float x = position.x;
        float y = position.y;
        if (x - box.size.width * anchor.x > bounds.getMinX()) {
            x = box.size.width * anchor.x + bounds.getMinX();
        }
        if (y - box.size.height * anchor.y > bounds.getMinY()) {
            y = box.size.height * anchor.y + bounds.getMinY();
        }
        if (x + box.size.width * (1.0f - anchor.x) < bounds.getMaxX()) {
            x = bounds.getMaxX() - box.size.width * (1.0f - anchor.x);
        }
        if (y + box.size.height * (1.0f - anchor.y) < bounds.getMaxY()) {
            y = bounds.getMaxY() - box.size.height * (1.0f - anchor.y);
        }
        TDLayer::setPosition(TDPoint(x, y));
    } else if (!m_bRubberEffectRecovering) {
        float x = position.x;
        float y = position.y;
        // An axis with an uncovered side has its whole step scaled. At a ratio of 0.5, a move from
        // 100 to 140 ends at 120; the other axis keeps its full step.
        if (topEdgeDistance() != 0.0f || bottomEdgeDistance() != 0.0f) {
            y = previous.y + (position.y - previous.y) * m_fRubberEffectRatio;
        }
        if (leftEdgeDistance() != 0.0f || rightEdgeDistance() != 0.0f) {
            x = previous.x + (position.x - previous.x) * m_fRubberEffectRatio;
        }
        TDLayer::setPosition(TDPoint(x, y));
    }
}

void TDLayerPanZoom::tdTouchesBegan(TDSet* touches, TDEvent* event)
{
    for (TDObject* touch : *touches) {
        if (!m_pTouches->containsObject(touch)) {
            m_pTouches->addObject(touch);
        }
    }
    // A new gesture starts with the first finger. A second one joining leaves the flag as it is,
    // so a drag stays a drag.
    if (m_pTouches->count() == 1) {
        m_bTouchMoved = false;
    }
}

void TDLayerPanZoom::tdTouchesMoved(TDSet* touches, TDEvent* event)
{
    if (m_pTouches->count() >= 2) {
        pinch();
        return;
    }
    if (m_pTouches->count() == 1 && m_nMode == kModeSheet) {
        TDTouch* touch = static_cast<TDTouch*>(m_pTouches->objectAtIndex(0));
        // The step comes from the tracked touch, not from the set passed in. Both points must be
        // in GL coordinates for the difference to mean anything.
        const TDPoint delta = touch->getLocation() - previousLocation(touch);
        setPosition(getPosition() + delta);
        // This sums the path travelled, not the distance from the start: 12 points out and 12 back
        // make 24, which passes the default limit of 20 and is no longer a click.
        m_fTouchDistance += pointLength(delta);
        if (m_fTouchDistance > m_fMaxTouchDistanceToClick) {
            m_bTouchMoved = true;
        }
    }
}

void TDLayerPanZoom::pinch()
{
    TDTouch* first = static_cast<TDTouch*>(m_pTouches->objectAtIndex(0));
    TDTouch* second = static_cast<TDTouch*>(m_pTouches->objectAtIndex(1));
    const TDPoint current1 = first->getLocation();
    const TDPoint current2 = second->getLocation();
    const TDPoint previous1 = previousLocation(first);
    const TDPoint previous2 = previousLocation(second);
    const TDPoint currentMid = pointLerp(current1, current2, 0.5f);
    const TDPoint previousMid = pointLerp(previous1, previous2, 0.5f);
    // The layer point under the fingers, before the scale changes.
    const TDPoint held = convertToNodeSpace(currentMid);
    m_bTouchMoved = true;

    const float prevScale = getScale();
    const float previousDistance = pointDistance(previous1, previous2);
    // Fingers that were on one point give no ratio to zoom by.
    if (previousDistance > 0.0f) {
        // Fingers going from 100 to 150 points apart multiply the scale by 1.5, before setScale
        // clamps it.
        setScale(prevScale * pointDistance(current1, current2) / previousDistance);
    }
    // Without a rubber ratio the layer may not shrink below covering its bounds, even for the
    // length of the gesture.
    if (m_fRubberEffectRatio == 0.0f) {
        setScale(std::max(getScale(), getMinPossibleScale()));
    }
    // The scale is read back because clamping may have changed it; the shift below must use the
    // change that really took place.
    const float scale = getScale();
    if (scale != prevScale) {
        // With a rubber ratio the flag lets setPosition take the correction undamped; otherwise
        // the held point would slide from under the fingers. It is cleared before the pan below,
        // which is damped as usual.
        m_bRubberEffectZooming = m_fRubberEffectRatio != 0.0f;
        const TDSize& size = getContentSize();
        const TDPoint& anchor = getAnchorPoint();
        // Scaling happens around the anchor, so the held point drifts by its distance from the
        // anchor times the scale change. For width 1000, anchor 0.5, held x 700 and a scale from 1
        // to 1.5, the drift is 100, which is then subtracted.
        const TDPoint shift((held.x - anchor.x * size.width) * (scale - prevScale),
                            (held.y - anchor.y * size.height) * (scale - prevScale));
        setPosition(getPosition() - shift);
        m_bRubberEffectZooming = false;
    }
    if (!currentMid.equals(previousMid)) {
        setPosition(getPosition() + (currentMid - previousMid));
    }
    // An infinite distance keeps a finger left over from the pinch above the click limit, until
    // the last one lifts and the distance is reset.
    m_fTouchDistance = std::numeric_limits<float>::infinity();
}

void TDLayerPanZoom::tdTouchesEnded(TDSet* touches, TDEvent* event)
{
    // Counted before the removal below, so lifting both fingers together still marks the gesture
    // as moved.
    if (m_pTouches->count() > 1) {
        m_bTouchMoved = true;
    }
    for (TDObject* touch : *touches) {
        m_pTouches->removeObject(touch);
    }
    if (m_pTouches->count() == 0) {
        m_fTouchDistance = 0.0f;
        if (!m_bRubberEffectRecovering) {
            recoverPositionAndScale();
        }
    }
}

void TDLayerPanZoom::tdTouchesCancelled(TDSet* touches, TDEvent* event)
{
    for (TDObject* touch : *touches) {
        m_pTouches->removeObject(touch);
    }
    if (m_pTouches->count() == 0) {
        m_fTouchDistance = 0.0f;
    }
}

void TDLayerPanZoom::recoverPositionAndScale()
{
    if (!hasBounds()) {
        return;
    }
    const float right = rightEdgeDistance();
    const float left = leftEdgeDistance();
    const float top = topEdgeDistance();
    const float bottom = bottomEdgeDistance();
    if (right == 0.0f && left == 0.0f && top == 0.0f && bottom == 0.0f) {
        return;
    }
    const float scale = getMinPossibleScale();
    // Too small to cover the bounds, so scale and position glide together. The flag stops another
    // recovery from starting when fingers lift during the glide.
    if (getScale() < scale) {
        m_bRubberEffectRecovering = true;
        const TDSize window = TDDirector::sharedDirector()->getWinSize();
        const TDSize& size = getContentSize();
        const TDPoint& anchor = getAnchorPoint();
        // The candidate positions are worked out for the final scale and align the layer with the
        // window. For a window 1024 wide, a scaled width of 1200 and anchor 0, centreX is -88,
        // leaving 88 points over on each side.
        const float centreX = window.width / 2 + scale * size.width * (anchor.x - 0.5f);
        const float leftX = anchor.x * scale * size.width;
        const float rightX = window.width - scale * size.width * (1.0f - anchor.x);
        const float centreY = window.height / 2 + scale * size.height * (anchor.y - 0.5f);
        const float bottomY = scale * size.height * anchor.y;
        const float topY = window.height - scale * size.height * (1.0f - anchor.y);
        const bool r = right != 0.0f;
        const bool l = left != 0.0f;
        const bool t = top != 0.0f;
        const bool b = bottom != 0.0f;
        TDPoint target;
        // Cases run from most uncovered sides to fewest; testing a pair first would hide the
        // triples. The last two branches get what remains: gaps only at left or right centre x and
        // keep y, and gaps only at top or bottom do the reverse.
        if (r && l && t && b) {
            target = TDPoint(centreX, centreY);
        } else if (r && l && t) {
            target = TDPoint(centreX, topY);
        } else if (r && l && b) {
            target = TDPoint(centreX, bottomY);
        } else if (r && t && b) {
            target = TDPoint(rightX, centreY);
        } else if (l && t && b) {
            target = TDPoint(leftX, centreY);
        } else if (l && t) {
            target = TDPoint(leftX, topY);
        } else if (l && b) {
            target = TDPoint(leftX, bottomY);
        } else if (r && t) {
            target = TDPoint(rightX, topY);
        } else if (r && b) {
            target = TDPoint(rightX, bottomY);
        } else if (!t && !b) {
            target = TDPoint(centreX, getPositionY());
        } else {
            target = TDPoint(getPositionX(), centreY);
        }
        glideTo(TDSpawn::create(TDScaleTo::create(m_fRubberEffectRecoveryTime, scale),
                                TDMoveTo::create(m_fRubberEffectRecoveryTime, target), nullptr));
    } else {
        m_bRubberEffectRecovering = false;
        // Large enough already, so it only slides. A gap of 30 on the right moves the layer 30 to
        // the right, and one on the left moves it left.
        const TDPoint target(getPositionX() + right - left, getPositionY() + top - bottom);
        glideTo(TDMoveTo::create(m_fRubberEffectRecoveryTime, target));
    }
}

void TDLayerPanZoom::glideTo(TDFiniteTimeAction* move)
{
    // The tag goes on the whole sequence, the action the node runs, so that setPosition finds it
    // by tag and lets the glide's steps through. The callback comes last, when the move is
    // complete.
    TDAction* glide =
        TDSequence::create(move, TDCallFunc::create(this, callfunc_selector(TDLayerPanZoom::recoverEnded)), nullptr);
    glide->setTag(kGlideTag);
    runAction(glide);
}

void TDLayerPanZoom::recoverEnded()
{
    m_bRubberEffectRecovering = false;
}

}  // namespace tide::extension
