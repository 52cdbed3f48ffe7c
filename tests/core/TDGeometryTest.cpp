/*
 * Pins down how the geometry types compare, contain and parse. The cases run from plain float
 * comparison through closed rectangles to the string parsers, where splitWithForm decides whether
 * a text has the brace form and the point and size readers are checked against the same table. A
 * text that fails to parse gives a zero value and not an error, so callers cannot tell it from a
 * real zero.
 */
#include "engine/core/TDGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tide {
namespace {

TEST(TDGeometryTest, EqualityIsAnAbsoluteEpsilonPerCoordinate)
{
    const float nan = std::nanf("");
    // The tolerance lies between 1e-8 and 1e-6 and does not grow with the coordinate: 1000 and
    // 1000.001 differ by about 0.001 and stay unequal. NaN equals nothing, not even itself.
    const std::tuple<TDPoint, TDPoint, bool> cases[] = {
        {{0, 0}, {1e-8f, 0}, true},
        {{0, 0}, {1e-6f, 0}, false},
        {{1000, 0}, {1000.001f, 0}, false},
        {{nan, 0}, {nan, 0}, false},
    };
    for (const auto& [a, b, equal] : cases) {
        SCOPED_TRACE(testing::Message() << a.x << "," << a.y << " vs " << b.x << "," << b.y);
        EXPECT_EQ(equal, a.equals(b));
    }
    EXPECT_TRUE(TDSize(1, 2).equals(TDSize(1, 2)));
    EXPECT_FALSE(TDRect(0, 0, 1, 1).equals(TDRect(0, 0, 1, 2)));
}

TEST(TDGeometryTest, RectanglesAreClosed)
{
    // Origin (10, 20) and size 30 x 40 put the far corner at (40, 60), which the cases below rely
    // on.
    TDRect rect(10, 20, 30, 40);
    for (const TDPoint& corner : {TDPoint(10, 20), TDPoint(40, 20), TDPoint(10, 60), TDPoint(40, 60)}) {
        EXPECT_TRUE(rect.containsPoint(corner));
    }
    EXPECT_FALSE(rect.containsPoint(TDPoint(40.001f, 20)));
    // Ordered comparisons with NaN are false, so a NaN coordinate has to count as outside.
    EXPECT_FALSE(rect.containsPoint(TDPoint(std::nanf(""), 30)));

    EXPECT_TRUE(rect.intersectsRect(TDRect(40, 20, 5, 5)));   // shares an edge
    EXPECT_TRUE(rect.intersectsRect(TDRect(40, 60, 5, 5)));   // shares a corner
    EXPECT_FALSE(rect.intersectsRect(TDRect(41, 20, 5, 5)));  // one unit right of max x
}

TEST(TDGeometryTest, PointAndSizeParsersAcceptOnlyTheBraceForm)
{
    // Text around the braces is ignored, and "{a,b}" splits although its pieces read as 0.
    const std::tuple<const char*, bool, float, float> cases[] = {
        {"{3,4}", true, 3, 4},      {"{ 3 , 4 }", true, 3, 4}, {"ab{1,2}cd", true, 1, 2}, {"{a,b}", true, 0, 0},
        {"{3,4,5}", false, 0, 0},   {"{3,}", false, 0, 0},     {"{,4}", false, 0, 0},     {"{}", false, 0, 0},
        {"3,4", false, 0, 0},       {"}3,4{", false, 0, 0},    {"{{3,4}", false, 0, 0},   {"", false, 0, 0},
    };
    for (const auto& [text, splits, x, y] : cases) {
        SCOPED_TRACE(text);
        // The old entry shows that success appends two pieces (1 + 2 = 3) and failure leaves the
        // vector alone.
        std::vector<std::string> pieces{"kept"};
        EXPECT_EQ(splits, splitWithForm(text, pieces));
        EXPECT_EQ(splits ? 3u : 1u, pieces.size());
        EXPECT_TRUE(pointFromString(text).equals(TDPoint(x, y)));
        EXPECT_TRUE(sizeFromString(text).equals(TDSize(x, y)));
    }
    EXPECT_TRUE(pointFromString(nullptr).equals(kPointZero));
}

TEST(TDGeometryTest, RectParserReadsTwoPairs)
{
    const std::tuple<const char*, TDRect> cases[] = {
        {"{{1,2},{3,4}}", TDRect(1, 2, 3, 4)},
        {"{{1, 2}, {3, 4}}", TDRect(1, 2, 3, 4)},
        {"{{1,2},{3,4}", kRectZero},
        {"{1,2}", kRectZero},
        {"{{1,2,3},{3,4}}", kRectZero},
        {"", kRectZero},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(rectFromString(text).equals(expected));
    }
    EXPECT_TRUE(rectFromString(nullptr).equals(kRectZero));
}

}  // namespace
}  // namespace tide
