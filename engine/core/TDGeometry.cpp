/*
 * Implements comparison and hit tests for points, sizes and rectangles, and parses them from
 * brace-delimited text. The three parsers share splitWithForm, which checks the shape and cuts the
 * text; atof then turns the pieces into numbers. Malformed shapes give a zero value, which a
 * caller cannot tell from text that really spells zeros.
 */
#include "engine/core/TDGeometry.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace tide {

const TDPoint kPointZero(0, 0);
const TDSize kSizeZero(0, 0);
const TDRect kRectZero(0, 0, 0, 0);

namespace {
// The comparison is strict, so a difference of exactly FLT_EPSILON counts as unequal. NaN equals
// nothing, and two equal infinities also compare unequal because their difference is NaN.
bool nearlyEqual(float a, float b)
{
    return std::fabs(a - b) < FLT_EPSILON;
}
}  // namespace

bool TDPoint::equals(const TDPoint& target) const
{
    return nearlyEqual(x, target.x) && nearlyEqual(y, target.y);
}

bool TDSize::equals(const TDSize& target) const
{
    return nearlyEqual(width, target.width) && nearlyEqual(height, target.height);
}

bool TDRect::equals(const TDRect& rect) const
{
    return origin.equals(rect.origin) && size.equals(rect.size);
}

// With a negative width or height the minimum exceeds the maximum, so no point is inside: x 10 and
// width -5 would need x >= 10 and x <= 5.
bool TDRect::containsPoint(const TDPoint& point) const
{
    return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() && point.y <= getMaxY();
}

bool TDRect::intersectsRect(const TDRect& rect) const
{
    // Looks for a gap on either axis and negates the answer. Spans 0..10 and 10..20 have none,
    // since 10 < 10 is false. A NaN edge never proves a gap.
    return !(getMaxX() < rect.getMinX() || rect.getMaxX() < getMinX() || getMaxY() < rect.getMinY() ||
             rect.getMaxY() < getMinY());
}

bool splitWithForm(const char* text, std::vector<std::string>& pieces)
{
    if (text == nullptr || text[0] == '\0') {
        return false;
    }
    std::string content(text);
    // Text outside the first pair of braces is ignored.
    size_t left = content.find('{');
    size_t right = content.find('}');
    if (left == std::string::npos || right == std::string::npos || right < left) {
        return false;
    }
    std::string inner = content.substr(left + 1, right - left - 1);
    // A nested form stops here: "{{1,2},{3,4}}" yields "{1,2", which still holds a brace.
    if (inner.empty() || inner.find_first_of("{}") != std::string::npos) {
        return false;
    }
    std::vector<std::string> found;
    size_t start = 0;
    while (true) {
        size_t comma = inner.find(',', start);
        found.push_back(inner.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    if (found.size() != 2 || found[0].empty() || found[1].empty()) {
        return false;
    }
    // Appended only after every check has passed, so a failure leaves the caller's list untouched.
    pieces.insert(pieces.end(), found.begin(), found.end());
    return true;
}

TDPoint pointFromString(const char* text)
{
    std::vector<std::string> pieces;
    if (!splitWithForm(text, pieces)) {
        return kPointZero;
    }
    // atof yields 0 for a piece that is not a number, so "{a,5}" becomes (0, 5).
    return TDPoint(static_cast<float>(atof(pieces[0].c_str())), static_cast<float>(atof(pieces[1].c_str())));
}

TDSize sizeFromString(const char* text)
{
    std::vector<std::string> pieces;
    if (!splitWithForm(text, pieces)) {
        return kSizeZero;
    }
    return TDSize(static_cast<float>(atof(pieces[0].c_str())), static_cast<float>(atof(pieces[1].c_str())));
}

TDRect rectFromString(const char* text)
{
    if (text == nullptr) {
        return kRectZero;
    }
    std::string content(text);
    size_t left = content.find('{');
    size_t right = content.find('}');
    // Moves from the first closing brace to the third, the one that ends the outer pair. In
    // "{{1,2},{3,4}}" it goes from index 5 to 11 to 12, leaving "{1,2},{3,4}" as the inner text.
    for (int i = 0; i < 2 && right != std::string::npos; ++i) {
        right = content.find('}', right + 1);
    }
    if (left == std::string::npos || right == std::string::npos || right < left) {
        return kRectZero;
    }
    std::string inner = content.substr(left + 1, right - left - 1);
    size_t firstClose = inner.find('}');
    if (firstClose == std::string::npos) {
        return kRectZero;
    }
    // Searching from the first closing brace skips the comma inside the origin and finds the one
    // between the two halves.
    size_t comma = inner.find(',', firstClose);
    if (comma == std::string::npos) {
        return kRectZero;
    }
    std::vector<std::string> originPieces;
    std::vector<std::string> sizePieces;
    if (!splitWithForm(inner.substr(0, comma).c_str(), originPieces) ||
        !splitWithForm(inner.substr(comma + 1).c_str(), sizePieces)) {
        return kRectZero;
    }
    return TDRect(static_cast<float>(atof(originPieces[0].c_str())), static_cast<float>(atof(originPieces[1].c_str())),
                  static_cast<float>(atof(sizePieces[0].c_str())), static_cast<float>(atof(sizePieces[1].c_str())));
}

}  // namespace tide
