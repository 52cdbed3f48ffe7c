#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/TDGeometry.h"

namespace tide::test {

class FileSandbox;

// ---- bitmap fonts ----

// A font made by the content tool from DejaVu Sans, written to the sandbox's bundle as
// fonts/<name>.fnt with its page; returns the name the engine loads it by.
std::string dejaVuFont(const FileSandbox& sandbox, const std::string& name, int pixelSize,
                       const std::string& characters);

// One char line of a hand-written font, in atlas pixels.
struct GlyphLine {
    unsigned int id;
    int x, y, width, height, xOffset, yOffset, xAdvance;
};
struct KerningLine {
    int first, second, amount;
};
// A hand-written font over a 128 x 64 white page of the given alpha, so every glyph draws
// as a solid box: written as fonts/<name>.fnt and fonts/<name>.png; returns the .fnt name.
std::string blockFont(const FileSandbox& sandbox, const std::string& name, int lineHeight,
                      const std::vector<GlyphLine>& glyphs, const std::vector<KerningLine>& kernings = {},
                      int alpha = 255);
// The text of one char line.
std::string charLine(const GlyphLine& glyph);

// ---- text on the screen ----

// Pixels of a frame (as SceneTest::framePixels reads it) whose red is above 128, inside
// the rectangle (in pixels, origin at the lower left) and in a margin around it.
struct LitPixels {
    int inside = 0;
    int outside = 0;
};
LitPixels litPixels(const std::vector<uint8_t>& frame, const TDRect& rect, int margin);

// ---- the director's content scale factor ----

// Sets the factor for the life of the object; the director has no setter, a sharper screen
// would set it.
class ScopedContentScale {
public:
    explicit ScopedContentScale(float factor);
    ~ScopedContentScale();
    ScopedContentScale(const ScopedContentScale&) = delete;
    ScopedContentScale& operator=(const ScopedContentScale&) = delete;
};

}  // namespace tide::test
