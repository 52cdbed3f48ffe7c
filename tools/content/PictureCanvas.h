#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A small RGBA drawing surface for the placeholder pictures: soft-edged shapes, vertical
// gradients and text from a system font, all blended with straight alpha.
namespace art {

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    bool operator==(const Rgb& other) const { return r == other.r && g == other.g && b == other.b; }
};

// The colour times factor (lighter above 1, darker below), each channel kept within 0 to 255.
Rgb shade(const Rgb& colour, float factor);

// The colour part of the way (0 to 1) towards another.
Rgb mix(const Rgb& from, const Rgb& to, float amount);

// Perceived brightness, 0 to 255.
float brightness(const Rgb& colour);

// Relative luminance, 0 (black) to 1 (white), from the linear light of the sRGB channels: what
// the contrast between text and its ground is measured in.
float luminance(const Rgb& colour);

// The colour, its hue kept, darkened until its luminance is at most the given one.
Rgb darkenedTo(const Rgb& colour, float most);

// The colour mixed towards white until its luminance is at least the given one.
Rgb lightenedTo(const Rgb& colour, float least);

class PictureCanvas {
public:
    // width x height pixels, all transparent.
    PictureCanvas(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    // 8-bit RGBA, straight alpha, top row first.
    const std::vector<uint8_t>& pixels() const { return m_pixels; }

    // Lays colour at coverage (0 to 1) over the pixel, top row first; outside pixels are ignored.
    void blend(int x, int y, const Rgb& colour, float coverage);

    // A rectangle with rounded corners (pixels, top left origin), filled from its top colour to
    // its bottom colour; the edge and corners are anti-aliased.
    void fillRoundedRect(float x, float y, float width, float height, float radius, const Rgb& top, const Rgb& bottom,
                         float opacity = 1.0f);

    // The outline of such a rectangle, thickness pixels wide inside its edge.
    void strokeRoundedRect(float x, float y, float width, float height, float radius, float thickness,
                           const Rgb& colour, float opacity = 1.0f);

    void fillEllipse(float centreX, float centreY, float radiusX, float radiusY, const Rgb& colour,
                     float opacity = 1.0f);

    void fillDiamond(float centreX, float centreY, float radiusX, float radiusY, const Rgb& colour);

    // A polygon (pixels, top left origin; corners in order, either way round), its edges
    // smoothed by sampling each pixel sixteen times.
    struct Corner {
        float x = 0;
        float y = 0;
    };
    void fillPolygon(const std::vector<Corner>& corners, const Rgb& colour, float opacity = 1.0f);

    // Every row reversed: the picture as a mirror shows it.
    void mirror();

    // Text of fontSize pixels in the box (pixels, top left origin) with the renderer's alignment
    // code, in the ink colour. False when the text does not fit the box or no font draws it.
    bool writeText(const std::string& text, int x, int y, int width, int height, int alignment, int fontSize,
                   const Rgb& ink);

private:
    template <typename Coverage>
    void paint(float left, float top, float right, float bottom, Coverage coverage);

    int m_width;
    int m_height;
    std::vector<uint8_t> m_pixels;
};

}  // namespace art
