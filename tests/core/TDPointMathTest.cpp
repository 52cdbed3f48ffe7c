/*
 * Pins down the results of the point helpers, including the inputs they do not guard against, such
 * as a zero vector or a ratio above one.
 */
#include "engine/core/TDPointMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tide {
namespace {

TEST(TDPointMathTest, LengthDistanceNormalizeAndAngle)
{
    EXPECT_FLOAT_EQ(5, pointLength(TDPoint(3, 4)));
    EXPECT_FLOAT_EQ(5, pointDistance(TDPoint(4, 5), TDPoint(1, 1)));
    EXPECT_TRUE(pointNormalize(TDPoint(0, 2)).equals(TDPoint(0, 1)));
    TDPoint zero = pointNormalize(TDPoint(0, 0));
    // Normalizing a zero vector yields non-finite coordinates, so callers must rule out zero
    // length themselves.
    EXPECT_FALSE(std::isfinite(zero.x));
    EXPECT_FLOAT_EQ(static_cast<float>(M_PI / 2), pointToAngle(TDPoint(0, 1)));
    EXPECT_TRUE(pointLerp(TDPoint(0, 0), TDPoint(10, 20), 0.5f).equals(TDPoint(5, 10)));
    // The ratio is not clamped: 2.0 lands twice as far out as the end point.
    EXPECT_TRUE(pointLerp(TDPoint(0, 0), TDPoint(10, 20), 2.0f).equals(TDPoint(20, 40)));
}

TEST(TDPointMathTest, ClampTakesTheBoundsInEitherOrder)
{
    const std::tuple<float, float> cases[] = {{5, 5}, {-1, 0}, {11, 10}};
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(expected, clampFloat(value, 10, 0));
        EXPECT_EQ(expected, clampFloat(value, 0, 10));
    }
    // Each axis is clamped separately: -5 rises to 0 and 50 drops to 10.
    EXPECT_TRUE(pointClamp(TDPoint(-5, 50), TDPoint(10, 10), TDPoint(0, 0)).equals(TDPoint(0, 10)));
}

TEST(TDPointMathTest, RotateAboutAPivot)
{
    TDPoint rotated = pointRotateByAngle(TDPoint(2, 1), TDPoint(1, 1), static_cast<float>(M_PI / 2));
    // The offset from the pivot is (1, 0); a quarter turn makes it (0, 1), and adding the pivot
    // gives (1, 2).
    EXPECT_NEAR(1, rotated.x, 1e-6);
    EXPECT_NEAR(2, rotated.y, 1e-6);
}

TEST(TDPointMathTest, LineIntersection)
{
    float s = -1, t = -1;
    // The first two points coincide and define no line, so the call fails before writing its
    // outputs.
    EXPECT_FALSE(pointLineIntersect(TDPoint(1, 1), TDPoint(1, 1), TDPoint(0, 0), TDPoint(1, 0), &s, &t));
    EXPECT_EQ(-1, s);  // untouched

    EXPECT_TRUE(pointLineIntersect(TDPoint(0, 0), TDPoint(2, 2), TDPoint(0, 2), TDPoint(2, 0), &s, &t));
    EXPECT_FLOAT_EQ(0.5f, s);
    EXPECT_FLOAT_EQ(0.5f, t);

    // Parallel lines one unit apart never meet.
    EXPECT_FALSE(pointLineIntersect(TDPoint(0, 0), TDPoint(1, 0), TDPoint(0, 1), TDPoint(1, 1), &s, &t));

    // Coincident lines: true, with S and T left undivided (both zero here).
    EXPECT_TRUE(pointLineIntersect(TDPoint(0, 0), TDPoint(1, 0), TDPoint(2, 0), TDPoint(3, 0), &s, &t));
    EXPECT_EQ(0, s);
    EXPECT_EQ(0, t);
}

}  // namespace
}  // namespace tide
