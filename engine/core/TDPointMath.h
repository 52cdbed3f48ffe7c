#pragma once

#include "engine/core/TDGeometry.h"

namespace tide {

// Vector functions over points; angles are in radians.
float pointLength(const TDPoint& v);
float pointDistance(const TDPoint& p, const TDPoint& q);
// No test for the zero vector: it normalises to non-finite coordinates.
TDPoint pointNormalize(const TDPoint& v);
float pointToAngle(const TDPoint& v);
// t is not clamped.
TDPoint pointLerp(const TDPoint& a, const TDPoint& b, float t);
// The bounds may come in either order.
float clampFloat(float value, float bound1, float bound2);
TDPoint pointClamp(const TDPoint& p, const TDPoint& bound1, const TDPoint& bound2);
TDPoint pointRotateByAngle(const TDPoint& p, const TDPoint& pivot, float angle);
// Intersection of the lines AB and CD: the hit is A + S*(B - A) = C + T*(D - C).
// False when A == B, C == D, or the lines are parallel and distinct; for coincident
// lines true with S and T left undivided.
bool pointLineIntersect(const TDPoint& A, const TDPoint& B, const TDPoint& C, const TDPoint& D, float* S, float* T);

}  // namespace tide
