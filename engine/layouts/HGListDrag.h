#pragma once

#include <sys/time.h>

#include <vector>

#include "engine/core/TDGeometry.h"

namespace tide {
class TDNode;
}

// One finger's drag of a list's container along the list's axis, as the horizontal and the
// vertical list share it: where the touch began, the container following the finger with a
// rubber band past the ends of its range, and the glide a release starts. Positions are GL
// points; the range [low, high] is the container's along the axis.
class HGListDrag {
public:
    enum class Axis { X, Y };

    // A finger farther than this from where it went down has moved (points).
    static constexpr float kMoveDistance = 20.0f;
    // The tiled background reaches this far beyond both ends of the items (points).
    static constexpr float kBackgroundOverhang = 1024.0f;

    explicit HGListDrag(Axis axis) : m_axis(axis) {}

    // A touch went down at the point: not moved, not active yet.
    void begin(const tide::TDPoint& point);
    // The list takes the touch: the container's and the background's glides stop and the
    // container's position and the time are noted.
    void claim(tide::TDNode* container, tide::TDNode* background);
    // The list may move: it took the touch, scrolling is on and the newbie guide is not shown.
    bool isFree(bool scrollEnabled) const;
    // The finger moved to the point. While the list is free the container follows it along the
    // axis (the other coordinate from where it started), its overshoot past low or high damped
    // to 30 %, and the background follows, shifted back by the overhang. True when the drag is
    // not kept outside the view and the finger left it: the touch ends there as a release.
    bool moveFinger(const tide::TDPoint& point, bool scrollEnabled, bool keepOutsideView, const tide::TDRect& view,
                    tide::TDNode* container, tide::TDNode* background, float low, float high);
    // Where a release at the point sends the container along the axis: its position plus
    // 0.2 s of the finger's mean speed since the touch began. A touch of no measurable
    // duration flings nowhere.
    float flingTarget(const tide::TDPoint& point, tide::TDNode* container) const;
    // The list is emptied: the touch is no longer the list's, and the container loses its
    // items (with cleanup) and goes back to (0, 0) with no size.
    void empty(tide::TDNode* container);
    // The ease-out glide of 0.5 s to the target along the axis; the background's glide ends
    // shifted back by the overhang.
    void glide(tide::TDNode* container, tide::TDNode* background, float target) const;

    // The index of the candidate nearest the target (the first of equals); -1 for none.
    static int nearest(const std::vector<float>& candidates, float target);

    float along(const tide::TDPoint& point) const { return m_axis == Axis::X ? point.x : point.y; }
    // The point with its coordinate along the axis replaced.
    tide::TDPoint with(const tide::TDPoint& point, float value) const;

    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    bool hasMoved() const { return m_moved; }
    const tide::TDPoint& getTouchStart() const { return m_touchStart; }

private:
    Axis m_axis;
    bool m_moved = false;
    bool m_active = false;
    tide::TDPoint m_touchStart;
    tide::TDPoint m_containerStart;
    timeval m_touchTime{};
};
