/*
 * Small stateless vector helpers on float points. Distance and normalisation build on the length,
 * and clamping a point clamps each axis on its own.
 */
#include "engine/core/TDPointMath.h"

#include <cmath>

namespace tide {

float pointLength(const TDPoint& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

float pointDistance(const TDPoint& p, const TDPoint& q)
{
    return pointLength(TDPoint(p.x - q.x, p.y - q.y));
}

// (3, 4) has length 5 and a factor of 0.2, giving (0.6, 0.8).
TDPoint pointNormalize(const TDPoint& v)
{
    float factor = 1.0f / pointLength(v);
    return TDPoint(v.x * factor, v.y * factor);
}

// atan2 takes y first and covers the full circle, from -pi to pi.
float pointToAngle(const TDPoint& v)
{
    return std::atan2(v.y, v.x);
}

TDPoint pointLerp(const TDPoint& a, const TDPoint& b, float t)
{
    return TDPoint(b.x * t + a.x * (1.0f - t), b.y * t + a.y * (1.0f - t));
}

// Sorts the bounds first, so 12 clamped between 10 and 0 gives 10. A NaN value fails both
// comparisons and returns the high bound.
float clampFloat(float value, float bound1, float bound2)
{
    float low = bound1 < bound2 ? bound1 : bound2;
    float high = bound1 < bound2 ? bound2 : bound1;
    if (value < low) {
        return low;
    }
    return value < high ? value : high;
}

TDPoint pointClamp(const TDPoint& p, const TDPoint& bound1, const TDPoint& bound2)
{
    return TDPoint(clampFloat(p.x, bound1.x, bound2.x), clampFloat(p.y, bound1.y, bound2.y));
}

// A positive angle turns the x axis towards the y axis: (2, 1) about (1, 1) by pi / 2 gives about
// (1, 2).
TDPoint pointRotateByAngle(const TDPoint& p, const TDPoint& pivot, float angle)
{
    TDPoint r = p - pivot;
    float k = std::cos(angle);
    float s = std::sin(angle);
    return TDPoint(pivot.x + (r.x * k - r.y * s), pivot.y + (r.y * k + r.x * s));
}

// S and T may fall outside 0 to 1, so a caller after segments must test both. For (0, 0)-(4, 0)
// and (1, -1)-(1, 1), denom is 8, S = 2 / 8 and T = 4 / 8, meeting at (1, 0). The early false
// return leaves S and T unwritten.
bool pointLineIntersect(const TDPoint& A, const TDPoint& B, const TDPoint& C, const TDPoint& D, float* S, float* T)
{
    if ((A.x == B.x && A.y == B.y) || (C.x == D.x && C.y == D.y)) {
        return false;
    }
    const float BAx = B.x - A.x;
    const float BAy = B.y - A.y;
    const float DCx = D.x - C.x;
    const float DCy = D.y - C.y;
    const float ACx = A.x - C.x;
    const float ACy = A.y - C.y;
    const float denom = DCy * BAx - DCx * BAy;
    *S = DCx * ACy - DCy * ACx;
    *T = BAx * ACy - BAy * ACx;
    if (denom == 0) {
        return *S == 0 || *T == 0;
    }
    *S = *S / denom;
    *T = *T / denom;
    return true;
}

}  // namespace tide
