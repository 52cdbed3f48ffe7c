#pragma once

#include "engine/core/TDGeometry.h"

namespace tide {

// A point (x, y) maps to (a*x + c*y + tx, b*x + d*y + ty).
struct TDAffineTransform {
    float a, b, c, d;
    float tx, ty;
};

extern const TDAffineTransform kAffineTransformIdentity;

TDAffineTransform affineTransformMake(float a, float b, float c, float d, float tx, float ty);
TDAffineTransform affineTransformMakeIdentity();
TDPoint pointApplyAffineTransform(const TDPoint& point, const TDAffineTransform& t);
// The bounding rectangle of the four mapped corners.
TDRect rectApplyAffineTransform(const TDRect& rect, const TDAffineTransform& t);
// The transform with a translation applied first.
TDAffineTransform affineTransformTranslate(const TDAffineTransform& t, float tx, float ty);
// The transform with a rotation (radians) applied first.
TDAffineTransform affineTransformRotate(const TDAffineTransform& t, float angle);
// t1 followed by t2.
TDAffineTransform affineTransformConcat(const TDAffineTransform& t1, const TDAffineTransform& t2);
// The determinant is not tested: a singular transform inverts to non-finite values.
TDAffineTransform affineTransformInvert(const TDAffineTransform& t);

}  // namespace tide
