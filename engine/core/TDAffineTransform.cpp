/*
 * Arithmetic for 2D affine transforms, each result returned as a new value, with no state but the
 * identity constant. Translate and rotate place the new step before those already in the
 * transform, while concat places its second argument after the first, so the order of calls
 * matters.
 */
#include "engine/core/TDAffineTransform.h"

#include <algorithm>
#include <cmath>

namespace tide {

const TDAffineTransform kAffineTransformIdentity = {1, 0, 0, 1, 0, 0};

TDAffineTransform affineTransformMake(float a, float b, float c, float d, float tx, float ty)
{
    return TDAffineTransform{a, b, c, d, tx, ty};
}

TDAffineTransform affineTransformMakeIdentity()
{
    return kAffineTransformIdentity;
}

TDPoint pointApplyAffineTransform(const TDPoint& point, const TDAffineTransform& t)
{
    // Summed in double and rounded to float once, at the end.
    double x = static_cast<double>(t.a) * point.x + static_cast<double>(t.c) * point.y + t.tx;
    double y = static_cast<double>(t.b) * point.x + static_cast<double>(t.d) * point.y + t.ty;
    return TDPoint(static_cast<float>(x), static_cast<float>(y));
}

TDRect rectApplyAffineTransform(const TDRect& rect, const TDAffineTransform& t)
{
    TDPoint corners[4] = {
        pointApplyAffineTransform(TDPoint(rect.getMinX(), rect.getMinY()), t),
        pointApplyAffineTransform(TDPoint(rect.getMaxX(), rect.getMinY()), t),
        pointApplyAffineTransform(TDPoint(rect.getMinX(), rect.getMaxY()), t),
        pointApplyAffineTransform(TDPoint(rect.getMaxX(), rect.getMaxY()), t),
    };
    // Min and max are taken over all four corners because a turn can swap their roles: a quarter
    // turn takes (0, 0, 2, 1) to x from -1 to 0 and y from 0 to 2, giving (-1, 0, 1, 2).
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const TDPoint& corner : corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    return TDRect(minX, minY, maxX - minX, maxY - minY);
}

TDAffineTransform affineTransformTranslate(const TDAffineTransform& t, float tx, float ty)
{
    // The offset passes through the linear part: with a = d = 2 and b = c = 0, moving by (3, 4)
    // adds (6, 8).
    return affineTransformMake(t.a, t.b, t.c, t.d, t.tx + t.a * tx + t.c * ty, t.ty + t.b * tx + t.d * ty);
}

TDAffineTransform affineTransformRotate(const TDAffineTransform& t, float angle)
{
    float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    float k = static_cast<float>(std::cos(static_cast<double>(angle)));
    return affineTransformMake(t.a * k + t.c * s, t.b * k + t.d * s, t.c * k - t.a * s, t.d * k - t.b * s, t.tx,
                               t.ty);
}

TDAffineTransform affineTransformConcat(const TDAffineTransform& t1, const TDAffineTransform& t2)
{
    // Doubling and then moving by 3 takes x = 1 to 5; with the arguments swapped it gives 8.
    return affineTransformMake(t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d, t1.c * t2.a + t1.d * t2.c,
                               t1.c * t2.b + t1.d * t2.d, t1.tx * t2.a + t1.ty * t2.c + t2.tx,
                               t1.tx * t2.b + t1.ty * t2.d + t2.ty);
}

TDAffineTransform affineTransformInvert(const TDAffineTransform& t)
{
    // Holds the reciprocal of the determinant. Scale 2 with tx = 6 gives 1/4, so a = 0.5 and tx =
    // -3, which takes 8 back to 1.
    float determinant = 1 / (t.a * t.d - t.b * t.c);
    return affineTransformMake(determinant * t.d, -determinant * t.b, -determinant * t.c, determinant * t.a,
                               determinant * (t.c * t.ty - t.d * t.tx), determinant * (t.b * t.tx - t.a * t.ty));
}

}  // namespace tide
