/*
 * Shows a movable, zoomable container node through a window of the view size. The scroll offset is
 * simply the container's position, and the content size is the container's own, while the layer
 * keeps the window size. One finger drags and two pinch; lifting the finger after a drag starts a
 * glide that runs frame by frame and ends with a move back into range. m_bDragging and
 * m_bTouchMoved link these phases, and a new drag ends a running glide. The initialiser must
 * succeed first, because much of the code uses the container and touch list unchecked.
 */
#include "engine/layouts/TDScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/TDActionInstant.h"
#include "engine/core/TDActionInterval.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDPointMath.h"
#include "engine/core/TDTouchDispatcher.h"
#include "engine/layouts/TDScissorClip.h"
#include "engine/platform/TDDevice.h"
#include "engine/platform/TDEGLView.h"

namespace tide::extension {

namespace {

// A finger must travel this far (in inches) before a drag starts to move the container.
constexpr float kMoveInchThreshold = 0.04375f;
// Each frame of a glide keeps this much of the previous step.
constexpr float kDecelerationRate = 0.95f;
// A glide ends once both components of its step are at most this many points.
constexpr float kDecelerationStopDistance = 1.0f;
// Duration of an animated offset change (also the spring back).
constexpr float kBounceDuration = 0.15f;
// How far beyond its range a bouncing container may go, as a fraction of the view size.
constexpr float kInsetRatio = 0.2f;

// The mean design-to-screen scale of the GL view: a finger's travel on the glass.
float viewScale()
{
    TDDirector* director = TDDirector::peekSharedDirector();
    TDEGLView* view = director != nullptr ? director->getOpenGLView() : nullptr;
    return view != nullptr ? (view->getScaleX() + view->getScaleY()) / 2.0f : 1.0f;
}

// True when a glide at pos with that step has reached the limit of one axis: beyond it, or
// on it and still heading out. A step of 0 on an axis that has no room never stops a glide.
bool reachedLimit(float pos, float step, float low, float high)
{
    return pos > high || pos < low || (pos == high && step > 0.0f) || (pos == low && step < 0.0f);
}

}  // namespace

TDScrollView* TDScrollView::create()
{
    TDScrollView* view = new TDScrollView();
    return autoreleased(view, view->init());
}

TDScrollView::TDScrollView() = default;

TDScrollView::~TDScrollView()
{
    safeRelease(m_pTouches);
}

bool TDScrollView::init()
{
    return initWithViewSize(TDSize(200, 200), nullptr);
}

bool TDScrollView::initWithViewSize(const TDSize& size, TDNode* container)
{
    if (!TDLayer::init()) {
        return false;
    }
    // Set before anything is added, because addChild compares against it to tell the container
    // from content.
    m_pContainer = container;
    if (m_pContainer == nullptr) {
        m_pContainer = TDLayer::create();
        if (m_pContainer == nullptr) {
            return false;
        }
        m_pContainer->setIgnoreAnchorPointForPosition(false);
        m_pContainer->setAnchorPoint(TDPoint(0, 0));
    }
    setViewSize(size);
    setTouchEnabled(true);
    safeRelease(m_pTouches);
    m_pTouches = new TDArray();
    m_pTouches->init();
    m_bBounceable = true;
    m_bClippingToBounds = true;
    m_eDirection = kTDScrollViewDirectionBoth;
    m_pContainer->setPosition(TDPoint(0, 0));
    m_fTouchLength = 0.0f;
    addChild(m_pContainer);
    // Equal limits make setZoomScale clamp every request to 1 until they are changed.
    m_fMinScale = m_fMaxScale = 1.0f;
    return true;
}

void TDScrollView::setViewSize(const TDSize& size)
{
    m_tViewSize = size;
    // Calls the base class directly: the override in this class would resize the container
    // instead.
    TDLayer::setContentSize(size);
}

void TDScrollView::setContentSize(const TDSize& size)
{
    if (m_pContainer != nullptr) {
        m_pContainer->setContentSize(size);
        updateInset();
    }
}

const TDSize& TDScrollView::getContentSize() const
{
    return m_pContainer != nullptr ? m_pContainer->getContentSize() : TDLayer::getContentSize();
}

void TDScrollView::setContainer(TDNode* container)
{
    if (container == nullptr) {
        return;
    }
    // The old container goes with the other children: keep the new one alive meanwhile
    // (it may be one of them).
    container->retain();
    removeAllChildrenWithCleanup(true);
    // Must change before addChild, which would otherwise try to put the new node inside the old
    // container.
    m_pContainer = container;
    m_pContainer->setIgnoreAnchorPointForPosition(false);
    m_pContainer->setAnchorPoint(TDPoint(0, 0));
    addChild(m_pContainer);
    container->release();
    setViewSize(m_tViewSize);
}

// Widens the resting range by a fifth of the view on each side. With a view 200 wide and content
// 500 wide at scale 1, the range -300 to 0 becomes -340 to 40.
void TDScrollView::updateInset()
{
    const TDPoint max = maxContainerOffset();
    const TDPoint min = minContainerOffset();
    m_tMaxInset = TDPoint(max.x + m_tViewSize.width * kInsetRatio, max.y + m_tViewSize.height * kInsetRatio);
    m_tMinInset = TDPoint(min.x - m_tViewSize.width * kInsetRatio, min.y - m_tViewSize.height * kInsetRatio);
}

TDPoint TDScrollView::maxContainerOffset()
{
    return TDPoint(0, 0);
}

// The offset at which the content's far edges meet the view's far edges: view 200 and content 500
// at scale 2 give 200 - 1000 = -800.
TDPoint TDScrollView::minContainerOffset()
{
    const TDSize& size = m_pContainer->getContentSize();
    return TDPoint(m_tViewSize.width - size.width * m_pContainer->getScaleX(),
                   m_tViewSize.height - size.height * m_pContainer->getScaleY());
}

void TDScrollView::setContentOffset(const TDPoint& offset, bool animated)
{
    if (animated) {
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    TDPoint position = offset;
    if (!m_bBounceable) {
        const TDPoint max = maxContainerOffset();
        const TDPoint min = minContainerOffset();
        // The minimum is applied last, so it wins when the content is smaller than the view.
        // Content 100 wide in a view 200 wide has min 100 and max 0, so x becomes 100 whatever was
        // asked.
        position.x = std::max(min.x, std::min(max.x, position.x));
        position.y = std::max(min.y, std::min(max.y, position.y));
    }
    m_pContainer->setPosition(position);
}

TDPoint TDScrollView::getContentOffset()
{
    return m_pContainer->getPosition();
}

void TDScrollView::setContentOffsetInDuration(const TDPoint& offset, float duration)
{
    TDFiniteTimeAction* scroll = TDMoveTo::create(duration, offset);
    TDFiniteTimeAction* expire = TDCallFuncN::create(this, callfuncN_selector(TDScrollView::stoppedAnimatedScroll));
    // Run as one sequence, so stoppedAnimatedScroll comes after the move. The method scheduled
    // below runs alongside until that callback or a drag unschedules it.
    m_pContainer->runAction(TDSequence::create(scroll, expire, nullptr));
    schedule(schedule_selector(TDScrollView::performedAnimatedScroll));
}

void TDScrollView::performedAnimatedScroll(float dt)
{
    if (m_bDragging) {
        unschedule(schedule_selector(TDScrollView::performedAnimatedScroll));
    }
}

void TDScrollView::stoppedAnimatedScroll(TDNode* node)
{
    unschedule(schedule_selector(TDScrollView::performedAnimatedScroll));
}

// Notes which container point lies under the centre, scales, then takes the shift of that point
// out of the position. For example, in a view 200 wide with the container at x 0, going from scale
// 1 to 2 within the limits moves the held point from 100 to 200, so the offset becomes 0 + (100 -
// 200) = -100.
void TDScrollView::setZoomScale(float scale)
{
    if (m_pContainer->getScale() == scale) {
        return;
    }
    // The container point under the centre stays under it.
    const TDPoint centre =
        m_fTouchLength == 0.0f ? TDPoint(m_tViewSize.width * 0.5f, m_tViewSize.height * 0.5f) : m_tTouchPoint;
    const TDPoint held = m_pContainer->convertToNodeSpace(convertToWorldSpace(centre));
    m_pContainer->setScale(std::max(m_fMinScale, std::min(m_fMaxScale, scale)));
    const TDPoint moved = convertToNodeSpace(m_pContainer->convertToWorldSpace(held));
    setContentOffset(m_pContainer->getPosition() + (centre - moved));
}

float TDScrollView::getZoomScale()
{
    return m_pContainer->getScale();
}

void TDScrollView::setDirection(int direction)
{
    m_eDirection = direction;
}

unsigned int TDScrollView::getTouchCount() const
{
    return m_pTouches != nullptr ? m_pTouches->count() : 0;
}

// Clamps only the axes that scroll and leaves the other alone. A container already in range starts
// no action.
void TDScrollView::relocateContainer(bool animated)
{
    const TDPoint old = m_pContainer->getPosition();
    const TDPoint max = maxContainerOffset();
    const TDPoint min = minContainerOffset();
    TDPoint position = old;
    if (m_eDirection == kTDScrollViewDirectionBoth || m_eDirection == kTDScrollViewDirectionHorizontal) {
        position.x = std::max(min.x, std::min(max.x, position.x));
    }
    if (m_eDirection == kTDScrollViewDirectionBoth || m_eDirection == kTDScrollViewDirectionVertical) {
        position.y = std::max(min.y, std::min(max.y, position.y));
    }
    if (position.x != old.x || position.y != old.y) {
        setContentOffset(position, animated);
    }
}

// The window in world space, for both clipping and hit tests. A view 200 wide at scale 0.5 under a
// parent at scale 3 gives a width of 300.
TDRect TDScrollView::getViewRect()
{
    const TDPoint origin = convertToWorldSpace(TDPoint(0, 0));
    float scaleX = getScaleX();
    float scaleY = getScaleY();
    for (TDNode* ancestor = getParent(); ancestor != nullptr; ancestor = ancestor->getParent()) {
        scaleX *= ancestor->getScaleX();
        scaleY *= ancestor->getScaleY();
    }
    return TDRect(origin.x, origin.y, m_tViewSize.width * scaleX, m_tViewSize.height * scaleY);
}

void TDScrollView::addChild(TDNode* child)
{
    if (child != nullptr) {
        addChild(child, child->getZOrder(), child->getTag());
    }
}

void TDScrollView::addChild(TDNode* child, int zOrder)
{
    if (child != nullptr) {
        addChild(child, zOrder, child->getTag());
    }
}

// The other two overloads end here. Content goes into the container so that it scrolls, and the
// anchor a caller set on the child is replaced.
void TDScrollView::addChild(TDNode* child, int zOrder, int tag)
{
    if (child == nullptr) {
        return;
    }
    child->setIgnoreAnchorPointForPosition(false);
    child->setAnchorPoint(TDPoint(0, 0));
    if (child == m_pContainer) {
        TDLayer::addChild(child, zOrder, tag);
    } else {
        m_pContainer->addChild(child, zOrder, tag);
    }
}

void TDScrollView::visit()
{
    if (!isVisible()) {
        return;
    }
    if (m_bClippingToBounds) {
        // The clip has to live through the base visit, so both stand in one block.
        TDScissorClip clip(getViewRect());
        TDLayer::visit();
    } else {
        TDLayer::visit();
    }
}

float TDScrollView::moveLength(const TDPoint& move) const
{
    switch (m_eDirection) {
        case kTDScrollViewDirectionVertical:
            return std::fabs(move.y);
        case kTDScrollViewDirectionHorizontal:
            return std::fabs(move.x);
        default:
            return pointLength(move);
    }
}

// Refuses fingers once a drag has moved, so a second finger can start a pinch but not join a
// running drag. The first finger zeroes the touch length, which makes setZoomScale work around the
// view's middle; the second sets the pinch midpoint instead.
bool TDScrollView::tdTouchBegan(TDTouch* touch, TDEvent* event)
{
    if (!isVisible()) {
        return false;
    }
    const TDRect frame = getViewRect();
    if (m_pTouches->count() > 2 || m_bTouchMoved ||
        !frame.containsPoint(convertToWorldSpace(convertTouchToNodeSpace(touch)))) {
        return false;
    }
    if (!m_pTouches->containsObject(touch)) {
        m_pTouches->addObject(touch);
    }
    if (m_pTouches->count() == 1) {
        m_tTouchPoint = convertTouchToNodeSpace(touch);
        m_bTouchMoved = false;
        m_bDragging = true;
        m_tScrollDistance = TDPoint(0, 0);
        m_fTouchLength = 0.0f;
    } else if (m_pTouches->count() == 2) {
        TDTouch* first = static_cast<TDTouch*>(m_pTouches->objectAtIndex(0));
        TDTouch* second = static_cast<TDTouch*>(m_pTouches->objectAtIndex(1));
        m_tTouchPoint = pointLerp(convertTouchToNodeSpace(first), convertTouchToNodeSpace(second), 0.5f);
        // Measured in container space, so the same finger spacing reads shorter as the container
        // grows; tdTouchMoved relies on that.
        m_fTouchLength =
            pointDistance(m_pContainer->convertTouchToNodeSpace(first), m_pContainer->convertTouchToNodeSpace(second));
        m_bDragging = false;
    }
    return true;
}

void TDScrollView::tdTouchMoved(TDTouch* touch, TDEvent* event)
{
    if (!isVisible() || !m_pTouches->containsObject(touch)) {
        return;
    }
    if (m_pTouches->count() == 1 && m_bDragging) {
        const TDRect frame = getViewRect();
        const TDPoint newPoint = convertTouchToNodeSpace(touch);
        TDPoint move = newPoint - m_tTouchPoint;
        if (!m_bTouchMoved) {
            const int dpi = TDDevice::getDPI();
            const float inches = dpi > 0 ? moveLength(move) * viewScale() / static_cast<float>(dpi) : 0.0f;
            // m_tTouchPoint stays at the touch-down point until this passes, so slow travel adds
            // up. At 160 dpi and a view scale of 2, 3 points make 3 * 2 / 160 = 0.0375 inches and
            // wait, while 4 points make 0.05 and start the drag.
            if (inches < kMoveInchThreshold) {
                return;
            }
            // The move that starts the drag does not jump the container.
            move = TDPoint(0, 0);
        }
        m_tTouchPoint = newPoint;
        m_bTouchMoved = true;
        // Outside the window the touch point is still updated but the container stays, so a finger
        // coming back causes no jump.
        if (frame.containsPoint(convertToWorldSpace(newPoint))) {
            if (m_eDirection == kTDScrollViewDirectionHorizontal) {
                move.y = 0;
            } else if (m_eDirection == kTDScrollViewDirectionVertical) {
                move.x = 0;
            }
            m_tScrollDistance = move;
            setContentOffset(m_pContainer->getPosition() + move);
        }
    } else if (m_pTouches->count() == 2 && !m_bDragging) {
        TDTouch* first = static_cast<TDTouch*>(m_pTouches->objectAtIndex(0));
        TDTouch* second = static_cast<TDTouch*>(m_pTouches->objectAtIndex(1));
        const float length =
            pointDistance(m_pContainer->convertTouchToNodeSpace(first), m_pContainer->convertTouchToNodeSpace(second));
        // Two fingers that went down on one point give no ratio to zoom by.
        if (m_fTouchLength > 0.0f) {
            // The starting length needs no update, because container space rescales with the zoom.
            // From length 100 at scale 1, spreading to 150 gives 1 * 150 / 100 = 1.5 if the limits
            // allow; the same fingers then measure 150 / 1.5 = 100, and the scale holds.
            setZoomScale(getZoomScale() * length / m_fTouchLength);
        }
    }
}

void TDScrollView::tdTouchEnded(TDTouch* touch, TDEvent* event)
{
    if (!m_pTouches->containsObject(touch)) {
        return;
    }
    // Must be tested before forgetTouch clears m_bTouchMoved. That call also clears m_bDragging,
    // without which the glide would stop itself on its first frame.
    if (isVisible() && m_pTouches->count() == 1 && m_bTouchMoved) {
        schedule(schedule_selector(TDScrollView::deaccelerateScrolling));
    }
    forgetTouch(touch);
}

void TDScrollView::tdTouchCancelled(TDTouch* touch, TDEvent* event)
{
    if (m_pTouches->containsObject(touch)) {
        forgetTouch(touch);
    }
}

void TDScrollView::forgetTouch(TDTouch* touch)
{
    // Also while the view is hidden: a touch kept after it ended would block the next drags.
    m_pTouches->removeObject(touch);
    // After a pinch the finger that remains does not drag, since m_bDragging stays false until all
    // touches are gone and a new one begins.
    if (m_pTouches->count() == 0) {
        m_bDragging = false;
        m_bTouchMoved = false;
    }
}

// One frame of the glide: repeat the last drag step, shrink it by 5 percent, test for the end.
// From a step of 10 points, the glide counts as slow after 45 frames, as 10 * 0.95^45 is about
// 0.99.
void TDScrollView::deaccelerateScrolling(float dt)
{
    if (m_bDragging) {
        unschedule(schedule_selector(TDScrollView::deaccelerateScrolling));
        return;
    }
    m_pContainer->setPosition(m_pContainer->getPosition() + m_tScrollDistance);
    // Kept before the decay, so that the limit test uses the step just made.
    const TDPoint step = m_tScrollDistance;
    m_tScrollDistance = m_tScrollDistance * kDecelerationRate;
    setContentOffset(m_pContainer->getPosition());

    const TDPoint max = m_bBounceable ? m_tMaxInset : maxContainerOffset();
    const TDPoint min = m_bBounceable ? m_tMinInset : minContainerOffset();
    const TDPoint position = m_pContainer->getPosition();
    const bool slow = std::fabs(m_tScrollDistance.x) <= kDecelerationStopDistance &&
                      std::fabs(m_tScrollDistance.y) <= kDecelerationStopDistance;
    if (slow || reachedLimit(position.x, step.x, min.x, max.x) || reachedLimit(position.y, step.y, min.y, max.y)) {
        unschedule(schedule_selector(TDScrollView::deaccelerateScrolling));
        relocateContainer(true);
    }
}

void TDScrollView::registerWithTouchDispatcher()
{
    if (TDTouchDispatcher* dispatcher = TDDirector::sharedDirector()->getTouchDispatcher()) {
        dispatcher->addTargetedDelegate(this, 0, false);
    }
}

void TDScrollView::setTouchEnabled(bool enabled)
{
    TDLayer::setTouchEnabled(enabled);
    if (!enabled) {
        // A leftover m_bTouchMoved would make tdTouchBegan refuse new fingers after touches are
        // enabled again. The list may still be null if this runs before the initialiser.
        m_bDragging = false;
        m_bTouchMoved = false;
        if (m_pTouches != nullptr) {
            m_pTouches->removeAllObjects();
        }
    }
}

}  // namespace tide::extension
