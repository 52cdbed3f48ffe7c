/*
 * Checks transforms mainly by what they do to points and rectangles, so the tests fix the order in
 * which parts apply instead of the stored fields. Rotation and inversion are compared within a
 * tolerance because their results carry float rounding.
 */
#include "engine/core/TDAffineTransform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tide {
namespace {

TEST(TDAffineTransformTest, MapsPointsWithTheLinearPartAndTranslation)
{
    TDAffineTransform t = affineTransformMake(2, 1, 3, 4, 5, 6);
    TDPoint mapped = pointApplyAffineTransform(TDPoint(1, 2), t);
    EXPECT_FLOAT_EQ(2 * 1 + 3 * 2 + 5, mapped.x);
    EXPECT_FLOAT_EQ(1 * 1 + 4 * 2 + 6, mapped.y);
    TDPoint same = pointApplyAffineTransform(TDPoint(7, 8), affineTransformMakeIdentity());
    EXPECT_TRUE(same.equals(TDPoint(7, 8)));
}

TEST(TDAffineTransformTest, QuarterTurnSwapsTheBoundingSize)
{
    // The corners land at x from -10 to 0 and y from 0 to 30, so the box has to come from the
    // smallest and largest corners to keep its width positive.
    TDAffineTransform turn = affineTransformRotate(kAffineTransformIdentity, static_cast<float>(M_PI / 2));
    TDRect bounds = rectApplyAffineTransform(TDRect(0, 0, 30, 10), turn);
    EXPECT_NEAR(10, bounds.size.width, 1e-4);
    EXPECT_NEAR(30, bounds.size.height, 1e-4);
    EXPECT_GE(bounds.size.width, 0);
    EXPECT_NEAR(-10, bounds.origin.x, 1e-4);
}

TEST(TDAffineTransformTest, TranslateAppliesFirstAndConcatAppliesInOrder)
{
    TDAffineTransform scale = affineTransformMake(2, 0, 0, 2, 0, 0);
    TDAffineTransform moved = affineTransformTranslate(scale, 1, 1);
    TDPoint p = pointApplyAffineTransform(TDPoint(0, 0), moved);
    EXPECT_TRUE(p.equals(TDPoint(2, 2)));

    TDAffineTransform shift = affineTransformMake(1, 0, 0, 1, 10, 0);
    // (1, 1) doubles to (2, 2), then shifts to (12, 2); the other order would give (22, 2).
    TDPoint scaledThenShifted = pointApplyAffineTransform(TDPoint(1, 1), affineTransformConcat(scale, shift));
    EXPECT_TRUE(scaledThenShifted.equals(TDPoint(12, 2)));
}

TEST(TDAffineTransformTest, InverseUndoesAndSingularGivesNonFinite)
{
    TDAffineTransform t = affineTransformMake(2, 1, 3, 4, 5, 6);
    TDPoint back = pointApplyAffineTransform(pointApplyAffineTransform(TDPoint(3, -2), t), affineTransformInvert(t));
    EXPECT_NEAR(3, back.x, 1e-5);
    EXPECT_NEAR(-2, back.y, 1e-5);

    // The determinant 1 * 4 - 2 * 2 is 0, so the inverse comes out non-finite.
    TDAffineTransform singular = affineTransformInvert(affineTransformMake(1, 2, 2, 4, 0, 0));
    EXPECT_FALSE(std::isfinite(singular.a));
}

}  // namespace
}  // namespace tide
