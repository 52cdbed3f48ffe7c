#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/TDAffineTransform.h"
#include "engine/core/TDGeometry.h"
#include "engine/core/TDTypes.h"
#include "engine/render/TDHierarchiesSpriteAnimation.h"
#include "engine/render/TDTextureAtlas.h"

// Turning one frame of a hierarchy animation into quads. The first pass places every
// element's picture (and its dyeing part) and is shared, per animation file, by all sprites
// of that file; its quads carry markers in place of texture coordinates: the bottom-left u
// is 1 for a main quad and 0 for a dyeing part, the bottom-right u holds the symbol index.
// The finishing pass, run by each sprite on its own copy, puts the texture coordinates and
// the sprite's colour in.

namespace tide::extension {

class TDHierarchiesSpriteSheet;

// What a symbol shows on one sprite: an item and the colour of its dyeing part.
struct TDHierarchiesSymbolState {
    std::string itemName;
    int itemIndex = 0;
    tdColor3B dyeColor = kColorBlack;
};
using TDHierarchiesSymbolStates = std::map<std::string, TDHierarchiesSymbolState>;

struct TDHierarchiesVector {
    float x;
    float y;
};

// Element b reached at t = 1: positions, scales and colours linearly, the rotation the
// short way round (and the skews too when the rotation is NaN).
TDHierarchiesSpriteAnimation::Element interpolateElement(const TDHierarchiesSpriteAnimation::Element& a,
                                                         const TDHierarchiesSpriteAnimation::Element& b, float t);
// Angles in radians; the result equals the target modulo a full turn.
float slerpAngle(float from, float to, float t);
// Not normalised.
TDHierarchiesVector slerpUnitVector(TDHierarchiesVector u, TDHierarchiesVector v, float t);
// Rescale the (a, b), respectively (c, d), column to the length; a zero column becomes
// (length, 0), respectively (0, length).
void affineTransformSetScaleX(TDAffineTransform& transform, float length);
void affineTransformSetScaleY(TDAffineTransform& transform, float length);
// Scales the four vertices' alpha by opacity / 255 and their red, green and blue by the
// colour (and by the opacity too when opacityModifyRGB).
void modulateQuadColor(bool opacityModifyRGB, GLubyte opacity, GLubyte red, GLubyte green, GLubyte blue,
                       QuadV3C4T2& quad);
// clamp(trunc(percent x 255 + amount), 0, 255) per channel.
tdColor4B hierarchiesElementColor(const TDHierarchiesSpriteAnimation::Element& element);

// The first pass of a frame into quads (cleared first) and rect, the bounding box; false,
// changing nothing, when the frame lies past the document. Elements whose symbol or item
// does not exist are left out.
bool buildHierarchiesFrame(const TDHierarchiesSpriteAnimation& animation, const TDHierarchiesSpriteSheet& sheet,
                           TDHierarchiesSymbolStates& states, unsigned int frame, std::vector<QuadV3C4T2>& quads,
                           TDRect& rect);
// The finishing pass over quads made by the first pass.
void finishHierarchiesQuads(const TDHierarchiesSpriteAnimation& animation, const TDHierarchiesSpriteSheet& sheet,
                            TDHierarchiesSymbolStates& states, std::vector<QuadV3C4T2>& quads, bool opacityModifyRGB,
                            GLubyte opacity, const tdColor3B& color);

}  // namespace tide::extension
