#pragma once

#include <string>
#include <vector>

#include "engine/render/TDHierarchiesSpriteAnimation.h"
#include "engine/render/TDHierarchiesSpriteSheet.h"

namespace tide::test {

// ---- hierarchy files written from readable descriptions, as the animation tool writes them ----

using HierarchiesRect = extension::TDHierarchiesSpriteSheet::SpriteDef;

// A sheet file naming the image, its size and rectangles at the top level of "definitions".
std::string hierarchiesSheetXml(const std::string& image, int width, int height,
                                const std::vector<HierarchiesRect>& rects);

struct HierarchiesKeyFrame {
    int id = 0;
    int duration = 1;
    bool motion = false;
    std::vector<extension::TDHierarchiesSpriteAnimation::Element> elements;
};

struct HierarchiesLayer {
    std::string name;
    std::vector<HierarchiesKeyFrame> keyFrames;
};

struct HierarchiesDescription {
    int frameRate = 10;
    std::vector<extension::TDHierarchiesSpriteAnimation::Item> items;
    std::vector<extension::TDHierarchiesSpriteAnimation::Symbol> symbols;
    std::vector<extension::TDHierarchiesSpriteAnimation::Animation> animations;
    std::vector<extension::TDHierarchiesSpriteAnimation::Event> events;
    std::vector<HierarchiesLayer> layers;
};

std::string hierarchiesAnimationXml(const HierarchiesDescription& description);

// An element of a symbol at (x, y), otherwise plain: scale 1, no turn, colours kept.
extension::TDHierarchiesSpriteAnimation::Element hierarchiesElement(int symbolIndex, float x, float y);

// The two-part skeleton the frame tests work out by hand: a 64 x 64 sheet with "body"
// (0, 0, 32 x 32) and "arm" (32, 0, 16 x 8), two symbols showing them, one animation "run"
// over frames 0 to 9 at 10 frames a second and one layer per part, the arm's layer first.
HierarchiesDescription twoPartSkeleton();
std::vector<HierarchiesRect> twoPartSheetRects();

}  // namespace tide::test
