#pragma once

#include <string>
#include <vector>

namespace tide {

// Equality of points, sizes and rectangles is per coordinate within the float epsilon,
// an absolute tolerance: for magnitudes of 1 or more it amounts to exact equality.
class TDPoint {
public:
    float x;
    float y;

    TDPoint() : x(0), y(0) {}
    TDPoint(float xx, float yy) : x(xx), y(yy) {}
    TDPoint(const TDPoint& other) = default;
    TDPoint& operator=(const TDPoint& other) = default;

    bool equals(const TDPoint& target) const;

    TDPoint operator+(const TDPoint& other) const { return TDPoint(x + other.x, y + other.y); }
    TDPoint operator-(const TDPoint& other) const { return TDPoint(x - other.x, y - other.y); }
    TDPoint operator*(float factor) const { return TDPoint(x * factor, y * factor); }
};

class TDSize {
public:
    float width;
    float height;

    TDSize() : width(0), height(0) {}
    TDSize(float w, float h) : width(w), height(h) {}
    TDSize(const TDSize& other) = default;
    TDSize& operator=(const TDSize& other) = default;

    void setSize(float w, float h)
    {
        width = w;
        height = h;
    }
    bool equals(const TDSize& target) const;
};

// Origin and size; the origin is the smallest corner when the size is positive.
class TDRect {
public:
    TDPoint origin;
    TDSize size;

    TDRect() = default;
    TDRect(float x, float y, float width, float height) : origin(x, y), size(width, height) {}
    TDRect(const TDRect& other) = default;
    TDRect& operator=(const TDRect& other) = default;

    void setRect(float x, float y, float width, float height)
    {
        origin = TDPoint(x, y);
        size = TDSize(width, height);
    }
    bool equals(const TDRect& rect) const;

    float getMinX() const { return origin.x; }
    float getMinY() const { return origin.y; }
    float getMaxX() const { return origin.x + size.width; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidX() const { return origin.x + size.width / 2.0f; }
    float getMidY() const { return origin.y + size.height / 2.0f; }

    // Closed rectangle: edges and corners are inside; NaN is never inside.
    bool containsPoint(const TDPoint& point) const;
    // Rectangles that only touch along an edge or at a corner intersect.
    bool intersectsRect(const TDRect& rect) const;
};

extern const TDPoint kPointZero;
extern const TDSize kSizeZero;
extern const TDRect kRectZero;

// Reads the brace form {a,b} into its two pieces, appended to the list. Fails (and leaves
// the list as it was) unless there are exactly two non-empty pieces.
bool splitWithForm(const char* text, std::vector<std::string>& pieces);
// {x,y}; the zero point when malformed.
TDPoint pointFromString(const char* text);
// {w,h}; the zero size when malformed.
TDSize sizeFromString(const char* text);
// {{x,y},{w,h}}; the zero rectangle when malformed.
TDRect rectFromString(const char* text);

}  // namespace tide
