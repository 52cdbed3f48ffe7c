/*
 * Turns one finger's travel into positions of a list's container, and moves the tiled background
 * along at a fixed offset. A list calls begin for a touch and claim once it accepts it; moveFinger
 * then places the container from the start positions noted there, and flingTarget and glide serve
 * the release. m_active links these steps: claim sets it, while leaving the view or emptying the
 * list clears it, after which isFree refuses.
 */
#include "engine/layouts/HGListDrag.h"

#include <cmath>

#include "base/TDTime.h"
#include "engine/core/TDActionEase.h"
#include "engine/core/TDActionInterval.h"
#include "engine/core/TDNode.h"
#include "engine/core/TDPointMath.h"
#include "engine/layouts/HGListGuideDoor.h"

using tide::TDNode;
using tide::TDPoint;

namespace {

// Past the ends of its range the container moves this fraction of the finger's travel.
constexpr float kRubberBand = 0.3f;
// A release carries the container on by this many seconds of the finger's speed.
constexpr float kFlingSeconds = 0.2f;
constexpr float kGlideDuration = 0.5f;
constexpr float kGlideEaseRate = 2.0f;

}  // namespace

TDPoint HGListDrag::with(const TDPoint& point, float value) const
{
    return m_axis == Axis::X ? TDPoint(value, point.y) : TDPoint(point.x, value);
}

// Leaves m_active as the previous touch left it; HGVList clears it itself when it refuses a touch.
void HGListDrag::begin(const TDPoint& point)
{
    m_touchStart = point;
    m_moved = false;
}

void HGListDrag::claim(TDNode* container, TDNode* background)
{
    // Stopped before the position is read: a glide still running would go on moving the container
    // under the finger.
    container->stopAllActions();
    if (background != nullptr) {
        background->stopAllActions();
    }
    m_active = true;
    m_containerStart = container->getPosition();
    tide::getTimeOfDay(&m_touchTime, nullptr);
}

bool HGListDrag::isFree(bool scrollEnabled) const
{
    return m_active && scrollEnabled && !isNewbieGuideShown();
}

bool HGListDrag::moveFinger(const TDPoint& point, bool scrollEnabled, bool keepOutsideView, const tide::TDRect& view,
                            TDNode* container, TDNode* background, float low, float high)
{
    // Measured even while the list is not free, so hasMoved also answers for touches that scroll
    // nothing.
    if (tide::pointDistance(point, m_touchStart) > kMoveDistance) {
        m_moved = true;
    }
    if (!isFree(scrollEnabled)) {
        return false;
    }
    if (!keepOutsideView && !view.containsPoint(point)) {
        // Later moves and the touch's end now fail isFree, so the release happens only once.
        m_active = false;
        return true;
    }
    const float start = along(m_containerStart);
    float drag = along(point) - along(m_touchStart);
    const float position = start + drag;
    // Only the part past the limit is damped. With the start at -50, high at 0 and 150 points of
    // travel, base is 50 and drag becomes 50 + 100 * 0.3 = 80, so the container stands at 30.
    if (position < low || position > high) {
        const float limit = position < low ? low : high;
        const float base = std::trunc(limit - start);
        drag = base + (drag - base) * kRubberBand;
    }
    const TDPoint moved = with(m_containerStart, start + drag);
    container->setPosition(moved);
    if (background != nullptr) {
        background->setPosition(with(moved, start + drag - kBackgroundOverhang));
    }
    return false;
}

float HGListDrag::flingTarget(const TDPoint& point, TDNode* container) const
{
    timeval now{};
    tide::getTimeOfDay(&now, nullptr);
    const double seconds =
        static_cast<double>(now.tv_sec - m_touchTime.tv_sec) + (now.tv_usec - m_touchTime.tv_usec) / 1e6;
    // The finger's raw travel counts here, not the damped one: 60 points in 0.3 s is 200 points a
    // second, which adds 40 to the container's position.
    const float drag = along(point) - along(m_touchStart);
    const float speed = seconds > 0.0 ? static_cast<float>(drag / seconds) : 0.0f;
    return along(container->getPosition()) + kFlingSeconds * speed;
}

void HGListDrag::empty(TDNode* container)
{
    m_active = false;
    container->removeAllChildrenWithCleanup(true);
    container->setPosition(TDPoint(0, 0));
    container->setContentSize(tide::TDSize(0, 0));
}

void HGListDrag::glide(TDNode* container, TDNode* background, float target) const
{
    const TDPoint to = with(container->getPosition(), target);
    container->runAction(tide::TDEaseOut::create(tide::TDMoveTo::create(kGlideDuration, to), kGlideEaseRate));
    // Same duration and easing as the container's glide, so the two keep their distance on the
    // way.
    if (background != nullptr) {
        const TDPoint shifted = with(background->getPosition(), target - kBackgroundOverhang);
        background->runAction(tide::TDEaseOut::create(tide::TDMoveTo::create(kGlideDuration, shifted), kGlideEaseRate));
    }
}

int HGListDrag::nearest(const std::vector<float>& candidates, float target)
{
    int best = -1;
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (best < 0 || std::fabs(candidates[i] - target) < std::fabs(candidates[best] - target)) {
            best = static_cast<int>(i);
        }
    }
    return best;
}
