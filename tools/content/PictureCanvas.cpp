/*
 * Draws shapes and text by turning each into per-pixel coverage and compositing it into one RGBA
 * byte buffer. A shape method gives paint() its bounds and a function that, for a pixel centre,
 * sets a colour and returns the coverage there; paint() passes the results to blend(). Text joins
 * at blend(), with coverage taken from a rendered bitmap's alpha. Later calls therefore lie over
 * earlier ones, and mirror() turns only what is already drawn.
 */
#include "tools/content/PictureCanvas.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/TDImage.h"
#include "engine/platform/linux/TDTextRenderer.h"

namespace art {

namespace {

constexpr char kTextFace[] = "DejaVu Sans";

float clamp01(float value)
{
    return std::min(1.0f, std::max(0.0f, value));
}

uint8_t channel(float value)
{
    // Clamped before the cast, since a value outside 0 to 255 would otherwise wrap.
    return static_cast<uint8_t>(std::lround(std::min(255.0f, std::max(0.0f, value))));
}

// Signed distance from a pixel centre to the edge of a rounded rectangle: negative inside.
float roundedRectDistance(float px, float py, float x, float y, float width, float height, float radius)
{
    const float halfWidth = width * 0.5f;
    const float halfHeight = height * 0.5f;
    // A radius over half the shorter side is cut to it: 50 on a 40 by 20 box becomes 10, giving
    // round ends.
    radius = std::min(radius, std::min(halfWidth, halfHeight));
    // Symmetry folds the point into one quadrant, measured from the centre of its corner arc. For
    // a 40 by 20 box at 0,0 with radius 5, the point 38,10 gives qx 3 and qy -5, so the distance
    // is 3 - 5 = -2: two pixels inside.
    const float qx = std::fabs(px - (x + halfWidth)) - (halfWidth - radius);
    const float qy = std::fabs(py - (y + halfHeight)) - (halfHeight - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

}  // namespace

Rgb shade(const Rgb& colour, float factor)
{
    return {channel(colour.r * factor), channel(colour.g * factor), channel(colour.b * factor)};
}

Rgb mix(const Rgb& from, const Rgb& to, float amount)
{
    amount = clamp01(amount);
    return {channel(from.r + (to.r - from.r) * amount), channel(from.g + (to.g - from.g) * amount),
            channel(from.b + (to.b - from.b) * amount)};
}

float brightness(const Rgb& colour)
{
    // The weights add up to 1, so white gives 255.
    return 0.299f * colour.r + 0.587f * colour.g + 0.114f * colour.b;
}

float luminance(const Rgb& colour)
{
    const auto linear = [](uint8_t value) {
        const float c = value / 255.0f;
        return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(colour.r) + 0.7152f * linear(colour.g) + 0.0722f * linear(colour.b);
}

Rgb darkenedTo(const Rgb& colour, float most)
{
    Rgb darker = colour;
    // Each step scales the original colour, not the last result, so rounding does not pile up. The
    // bound on factor ends the loop even when the limit cannot be met.
    for (float factor = 0.98f; luminance(darker) > most && factor > 0; factor -= 0.02f) {
        darker = shade(colour, factor);
    }
    return darker;
}

Rgb lightenedTo(const Rgb& colour, float least)
{
    Rgb lighter = colour;
    for (float amount = 0.02f; luminance(lighter) < least && amount <= 1.0f; amount += 0.02f) {
        lighter = mix(colour, {255, 255, 255}, amount);
    }
    return lighter;
}

// The pixel count reads m_width and m_height, so they must stay declared before m_pixels. At least
// one pixel exists whatever size is asked for.
PictureCanvas::PictureCanvas(int width, int height)
    : m_width(std::max(1, width)),
      m_height(std::max(1, height)),
      m_pixels(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4, 0)
{
}

void PictureCanvas::blend(int x, int y, const Rgb& colour, float coverage)
{
    // Turning away zero coverage also keeps alpha above zero for the division below.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || coverage <= 0.0f) {
        return;
    }
    coverage = clamp01(coverage);
    uint8_t* pixel = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
    const float below = pixel[3] / 255.0f;
    const float alpha = coverage + below * (1.0f - coverage);
    const uint8_t source[3] = {colour.r, colour.g, colour.b};
    for (int c = 0; c < 3; ++c) {
        // Dividing by alpha keeps the stored colour straight. A 200 at half coverage over an
        // opaque 100 gives 150; over an empty pixel it stays 200 with half alpha, not darkened by
        // the zeros beneath.
        pixel[c] = channel((source[c] * coverage + pixel[c] * below * (1.0f - coverage)) / alpha);
    }
    pixel[3] = channel(alpha * 255.0f);
}

template <typename Coverage>
void PictureCanvas::paint(float left, float top, float right, float bottom, Coverage coverage)
{
    // Rounded outwards so partly covered pixels are visited, then clipped to the canvas: 1.5 to
    // 3.2 visits columns 1 to 3.
    const int x0 = std::max(0, static_cast<int>(std::floor(left)));
    const int y0 = std::max(0, static_cast<int>(std::floor(top)));
    const int x1 = std::min(m_width, static_cast<int>(std::ceil(right)));
    const int y1 = std::min(m_height, static_cast<int>(std::ceil(bottom)));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            Rgb colour;
            const float amount = coverage(x + 0.5f, y + 0.5f, colour);
            blend(x, y, colour, amount);
        }
    }
}

void PictureCanvas::fillRoundedRect(float x, float y, float width, float height, float radius, const Rgb& top,
                                    const Rgb& bottom, float opacity)
{
    paint(x, y, x + width, y + height, [&](float px, float py, Rgb& colour) {
        colour = mix(top, bottom, height > 1 ? (py - y) / height : 0.0f);
        // Coverage falls from full half a pixel inside the edge to none half a pixel outside it,
        // and is one half on the edge.
        return clamp01(0.5f - roundedRectDistance(px, py, x, y, width, height, radius)) * opacity;
    });
}

void PictureCanvas::strokeRoundedRect(float x, float y, float width, float height, float radius, float thickness,
                                      const Rgb& colour, float opacity)
{
    paint(x, y, x + width, y + height, [&](float px, float py, Rgb& out) {
        out = colour;
        const float distance = roundedRectDistance(px, py, x, y, width, height, radius);
        // The shape minus the same shape inset by thickness. With thickness 2, a distance of -1
        // gives 1 - 0, and -3 gives 1 - 1, so nothing.
        return (clamp01(0.5f - distance) - clamp01(0.5f - distance - thickness)) * opacity;
    });
}

void PictureCanvas::fillEllipse(float centreX, float centreY, float radiusX, float radiusY, const Rgb& colour,
                                float opacity)
{
    if (radiusX <= 0 || radiusY <= 0) {
        return;
    }
    paint(centreX - radiusX, centreY - radiusY, centreX + radiusX, centreY + radiusY,
          [&](float px, float py, Rgb& out) {
              out = colour;
              const float reach = std::hypot((px - centreX) / radiusX, (py - centreY) / radiusY);
              // Scaling by the smaller radius turns reach into roughly pixels, exactly so for a
              // circle. With radii 40 and 10, one pixel inside the long tip gives 0.75, so the
              // edge is softer there.
              return clamp01(0.5f - (reach - 1.0f) * std::min(radiusX, radiusY)) * opacity;
          });
}

void PictureCanvas::fillDiamond(float centreX, float centreY, float radiusX, float radiusY, const Rgb& colour)
{
    if (radiusX <= 0 || radiusY <= 0) {
        return;
    }
    paint(centreX - radiusX, centreY - radiusY, centreX + radiusX, centreY + radiusY,
          [&](float px, float py, Rgb& out) {
              out = colour;
              const float reach = std::fabs(px - centreX) / radiusX + std::fabs(py - centreY) / radiusY;
              // With equal radii, the distance to the slanted edge is about 0.7 of the distance
              // along an axis.
              return clamp01(0.5f - (reach - 1.0f) * std::min(radiusX, radiusY) * 0.7f);
          });
}

void PictureCanvas::fillPolygon(const std::vector<Corner>& corners, const Rgb& colour, float opacity)
{
    if (corners.size() < 3) {
        return;
    }
    float left = corners[0].x;
    float right = left;
    float top = corners[0].y;
    float bottom = top;
    for (const Corner& corner : corners) {
        left = std::min(left, corner.x);
        right = std::max(right, corner.x);
        top = std::min(top, corner.y);
        bottom = std::max(bottom, corner.y);
    }
    // Even-odd rule: a point is inside when a ray to its right crosses the edges an odd number of times.
    auto inside = [&](float px, float py) {
        bool in = false;
        // j trails i and starts at the last corner, so the closing edge is tested too.
        for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
            const Corner& a = corners[i];
            const Corner& b = corners[j];
            // The first test skips level edges, so the division never meets a zero height, and
            // counts a corner shared by two edges consistently.
            if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x) {
                in = !in;
            }
        }
        return in;
    };
    paint(left, top, right, bottom, [&](float px, float py, Rgb& out) {
        out = colour;
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy) {
            for (int sx = 0; sx < 4; ++sx) {
                // Samples sit at -0.375, -0.125, 0.125 and 0.375 from the centre on each axis; 8
                // hits of 16 give half coverage.
                hits += inside(px - 0.375f + 0.25f * sx, py - 0.375f + 0.25f * sy) ? 1 : 0;
            }
        }
        return hits / 16.0f * opacity;
    });
}

void PictureCanvas::mirror()
{
    for (int y = 0; y < m_height; ++y) {
        uint8_t* row = &m_pixels[static_cast<size_t>(y) * m_width * 4];
        // Whole four-byte pixels are swapped, so channel order holds; the middle column of an odd
        // width stays put.
        for (int left = 0, right = m_width - 1; left < right; ++left, --right) {
            std::swap_ranges(row + left * 4, row + left * 4 + 4, row + right * 4);
        }
    }
}

bool PictureCanvas::writeText(const std::string& text, int x, int y, int width, int height, int alignment, int fontSize,
                              const Rgb& ink)
{
    if (text.empty() || width < 1 || height < 1) {
        return false;
    }
    tide::TextBitmap bitmap;
    if (!tide::renderText(text.c_str(), width, height, alignment, kTextFace, fontSize, &bitmap)) {
        return false;
    }
    // Text too large for the box is not drawn at all, rather than cut off. There is no early
    // return, because the bitmap must still be released below.
    const bool fits = bitmap.width <= width && bitmap.height <= height;
    for (int row = 0; fits && row < bitmap.height; ++row) {
        for (int column = 0; column < bitmap.width; ++column) {
            // Only the bitmap's alpha is used; the colour comes from ink.
            const uint8_t coverage = bitmap.pixels[(static_cast<size_t>(row) * bitmap.width + column) * 4 + 3];
            blend(x + column, y + row, ink, coverage / 255.0f);
        }
    }
    delete[] bitmap.pixels;
    return fits;
}

}  // namespace art
