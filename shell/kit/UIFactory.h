#pragma once

#include <string>

#include "engine/core/TDGeometry.h"
#include "engine/core/TDTypes.h"

namespace tide {
class TDLabelTTF;
class TDNode;
class TDSprite;
}  // namespace tide

// Nodes for code that builds without a layout: a flat coloured rectangle and a plain label.
class UIFactory {
public:
    // The one factory, made on first use.
    static UIFactory* sharedUIFactory();

    // A sprite filled with one colour over the whole size, at the opacity, placed at the
    // centre of the design area (480, 320); autoreleased, or null when its texture cannot be
    // made.
    tide::TDSprite* createColorSprite(const tide::TDSize& size, GLubyte red, GLubyte green, GLubyte blue,
                                      GLubyte opacity);
    // A label in "Arial" at 30 with the alignments (0 left / top, 1 centre, 2 right / bottom)
    // and the colour (red in the lowest byte, then green, then blue; -1 is white), added to
    // the parent when one is given; autoreleased, or null.
    tide::TDLabelTTF* createLabel(const std::string& text, const tide::TDPoint& position, tide::TDNode* parent,
                                  int hAlignment, int vAlignment, int color);

private:
    UIFactory() = default;
};

// Reads the GL view's visible origin and size once; later calls keep what was read.
void updateVisibleAreaCache();
// The centre of the part of the design area the screen shows.
tide::TDPoint getVisibleCenter();
// Forgets what was read (the next getVisibleCenter reads the view again).
void resetVisibleAreaCache();
