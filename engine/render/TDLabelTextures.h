#pragma once

#include <string>

#include "engine/core/TDGeometry.h"

namespace tide {

class TDTexture2D;

// Labels of one text, face, size, box and alignment show one texture (a shadow label under its
// face label, rows of the same word), rendered and uploaded once. The labels hold it; the table
// only finds it while one does. Main thread only.
class TDLabelTextures {
public:
    // The texture of the text at that size and box (in pixels), rendered when no label shows it
    // yet; the caller owns one reference. An empty text, or one that fails to render (logged),
    // gives an empty texture.
    static TDTexture2D* acquire(const std::string& text, const std::string& fontName, float fontSize,
                                const TDSize& dimensions, int hAlignment, int vAlignment);
    // How many textures the table can still find; for tests.
    static unsigned int liveCount();
};

}  // namespace tide
