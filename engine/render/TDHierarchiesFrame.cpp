/*
 * Computes the geometry, colours and texture coordinates of a hierarchy animation's frame in two
 * passes. The first walks the frame's layers, looks up the item each element's symbol shows, and
 * turns the element's scale, skew and anchor into a placed quad. The second reads the markers left
 * in those quads, looks the item up again and replaces the markers with texture coordinates and
 * the final tint. Both passes find items through the caller's symbol states, which a lookup may
 * add to. The interpolation functions blend two elements separately from these passes.
 */
#include "engine/render/TDHierarchiesFrame.h"

#include <cmath>
#include <cstdint>

#include "engine/render/TDHierarchiesSpriteSheet.h"

namespace tide::extension {

using Element = TDHierarchiesSpriteAnimation::Element;

namespace {

constexpr double kTDHierarchiesFrameDegreesToRadians = 0.017453292519943295;
constexpr double kTDHierarchiesFrameRadiansToDegrees = 57.29577951308232;

float toRadians(float degrees)
{
    return static_cast<float>(degrees * kTDHierarchiesFrameDegreesToRadians);
}

float toDegrees(float radians)
{
    return static_cast<float>(radians * kTDHierarchiesFrameRadiansToDegrees);
}

float lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

// Truncated towards zero and held inside the int range, so no conversion is undefined.
int truncatedInt(float value)
{
    // Only NaN differs from itself; it becomes 0.
    if (!(value == value)) {
        return 0;
    }
    // This is the largest float below 2^31, so the bound catches values that would not fit before
    // the cast is reached.
    if (value >= 2147483520.0f) {
        return INT32_MAX;
    }
    if (value <= -2147483648.0f) {
        return INT32_MIN;
    }
    return static_cast<int>(value);
}

int lerpAmount(int a, int b, float t)
{
    // Widened to 64 bits because the difference of two ints can overflow an int, as with
    // -2000000000 and 2000000000.
    const auto difference = static_cast<int64_t>(b) - static_cast<int64_t>(a);
    return truncatedInt(static_cast<float>(a) + static_cast<float>(difference) * t);
}

GLubyte channel(float value)
{
    value = std::trunc(value);
    // Written as a negated comparison so that NaN lands here too and gives 0.
    if (!(value > 0.0f)) {
        return 0;
    }
    return value >= 255.0f ? 255 : static_cast<GLubyte>(value);
}

float unsignedToFloat(int value)
{
    // The bits are read as unsigned, so a negative value turns into a very large positive one
    // instead of staying negative.
    return static_cast<float>(static_cast<unsigned int>(value));
}

struct Bounds {
    // Starts inverted, so the first vertex with coordinates between -10000 and 10000 sets both the
    // minimum and the maximum.
    float minX = 10000, minY = 10000, maxX = -10000, maxY = -10000;

    void widen(const Vertex3F& v)
    {
        minX = std::fmin(minX, v.x);
        minY = std::fmin(minY, v.y);
        maxX = std::fmax(maxX, v.x);
        maxY = std::fmax(maxY, v.y);
    }
};

void setMarkers(QuadV3C4T2& quad, bool main, int symbolIndex)
{
    const float marker = main ? 1.0f : 0.0f;
    for (V3C4T2* v : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
        v->texCoords = Tex2F{marker, marker};
    }
    // Must follow the loop, which writes the plain marker to this corner as well. The index
    // survives the trip through a float exactly up to 2^24.
    quad.br.texCoords.u = static_cast<float>(symbolIndex);
}

// One picture of an element: its item's offset and rectangle size placed by the element.
QuadV3C4T2 placePicture(const Element& e, const TDHierarchiesSpriteAnimation::Item& item,
                        const TDHierarchiesSpriteSheet::SpriteDef& def)
{
    TDAffineTransform scale = affineTransformMakeIdentity();
    affineTransformSetScaleX(scale, e.scaleX);
    affineTransformSetScaleY(scale, e.scaleY);
    // These lengths are the absolute scales, so the sign of a scale is dropped here and a flip
    // comes from the skews: skewY 180 with skewX 0 gives a = -lx and d = ly. The element's
    // rotation is not read.
    const float lx = std::sqrt(scale.a * scale.a + scale.b * scale.b);
    const float ly = std::sqrt(scale.c * scale.c + scale.d * scale.d);
    const float skewX = toRadians(e.skewX);
    const float skewY = toRadians(e.skewY);
    const float a = lx * std::cos(skewY);
    const float b = lx * std::sin(skewY);
    const float c = -ly * std::sin(skewX);
    const float d = ly * std::cos(skewX);

    // Offset of the anchor from the picture's corner, in document axes. The translation below is
    // chosen so that picture point (dx, -dy) lands on (e.x, -e.y). With scale 1, no skew, position
    // (100, 50), anchor (0, 0), left -20 and bottom 10, dx is 20 and dy is -10, which puts the
    // bottom-left corner at (80, -60).
    const float dx = e.anchorX - item.left;
    const float dy = e.anchorY - item.bottom;
    // Picture space (y up, origin at its bottom-left) into animation space; the document's
    // y axis points down, hence the negations.
    const TDAffineTransform t = affineTransformMake(a, -b, -c, d, e.x - a * dx - c * dy, -(e.y - b * dx - d * dy));
    const float w = unsignedToFloat(def.width);
    const float h = unsignedToFloat(def.height);
    auto at = [&t](float p, float q) { return Vertex3F{t.a * p + t.c * q + t.tx, t.b * p + t.d * q + t.ty, 0}; };

    QuadV3C4T2 quad{};
    quad.tl.vertices = at(0, h);
    quad.bl.vertices = at(0, 0);
    quad.tr.vertices = at(w, h);
    quad.br.vertices = at(w, 0);
    const tdColor4B colour = hierarchiesElementColor(e);
    quad.tl.colors = quad.bl.colors = quad.tr.colors = quad.br.colors = colour;
    return quad;
}

// The symbol's current item; false when the element's symbol or that item does not exist.
bool itemOf(const TDHierarchiesSpriteAnimation& animation, TDHierarchiesSymbolStates& states, int symbolIndex,
            TDHierarchiesSpriteAnimation::Item& item)
{
    TDHierarchiesSpriteAnimation::Symbol symbol;
    if (!animation.getSymbol(static_cast<unsigned int>(symbolIndex), symbol)) {
        return false;
    }
    // Indexing the map inserts a default state (item 0, black dye) for a symbol it does not hold
    // yet, which is why the states are passed as non-const.
    const TDHierarchiesSymbolState& state = states[symbol.name];
    return animation.getItem(static_cast<unsigned int>(state.itemIndex), item);
}

TDHierarchiesSpriteSheet::SpriteDef definitionOf(const TDHierarchiesSpriteSheet& sheet, const std::string& name)
{
    TDHierarchiesSpriteSheet::SpriteDef def;
    sheet.getDefinition(name, def);
    return def;
}

// Turns a sheet rectangle in pixels into fractions of the sheet: x 64 and width 32 on a 256 wide
// sheet give 0.25 and 0.375. The sheet's y runs downwards, so the top corners take the smaller v.
// A sheet size of 0 gives 0 instead of dividing by it.
void setTextureCoords(QuadV3C4T2& quad, const TDHierarchiesSpriteSheet::SpriteDef& def, float width, float height)
{
    auto fraction = [](float value, float whole) { return whole != 0.0f ? value / whole : 0.0f; };
    const float left = fraction(unsignedToFloat(def.x), width);
    const float right = fraction(unsignedToFloat(def.x) + unsignedToFloat(def.width), width);
    const float top = fraction(unsignedToFloat(def.y), height);
    const float bottom = fraction(unsignedToFloat(def.y) + unsignedToFloat(def.height), height);
    quad.tl.texCoords = Tex2F{left, top};
    quad.bl.texCoords = Tex2F{left, bottom};
    quad.tr.texCoords = Tex2F{right, top};
    quad.br.texCoords = Tex2F{right, bottom};
}

}  // namespace

Element interpolateElement(const Element& a, const Element& b, float t)
{
    // Fields not assigned below, such as the symbol index and the anchor, keep a's value for the
    // whole step, even at t = 1.
    Element out = a;
    out.x = lerp(a.x, b.x, t);
    out.y = lerp(a.y, b.y, t);
    out.scaleX = lerp(a.scaleX, b.scaleX, t);
    out.scaleY = lerp(a.scaleY, b.scaleY, t);
    out.alphaPercent = lerp(a.alphaPercent, b.alphaPercent, t);
    out.redPercent = lerp(a.redPercent, b.redPercent, t);
    out.greenPercent = lerp(a.greenPercent, b.greenPercent, t);
    out.bluePercent = lerp(a.bluePercent, b.bluePercent, t);
    out.alphaAmount = lerpAmount(a.alphaAmount, b.alphaAmount, t);
    out.redAmount = lerpAmount(a.redAmount, b.redAmount, t);
    out.greenAmount = lerpAmount(a.greenAmount, b.greenAmount, t);
    out.blueAmount = lerpAmount(a.blueAmount, b.blueAmount, t);
    auto angular = [t](float from, float to) { return toDegrees(slerpAngle(toRadians(from), toRadians(to), t)); };
    out.rotation = angular(a.rotation, b.rotation);
    // A NaN in either rotation carries through the angle blend, so testing the result covers both
    // elements. The skews then turn the short way round themselves instead of being blended as
    // plain numbers.
    if (std::isnan(out.rotation)) {
        out.skewX = angular(a.skewX, b.skewX);
        out.skewY = angular(a.skewY, b.skewY);
    } else {
        out.skewX = lerp(a.skewX, b.skewX, t);
        out.skewY = lerp(a.skewY, b.skewY, t);
    }
    return out;
}

float slerpAngle(float from, float to, float t)
{
    // Half angles make opposite vectors stand for the same rotation, so the sign flip in
    // slerpUnitVector picks the shorter way. From 350 to 10 degrees the halves are 175 and 5; the
    // second is flipped to -175, the midpoint lies at 180, and doubling gives a full turn, equal
    // to 0 degrees, not the 180 a linear blend would give.
    const TDHierarchiesVector u{std::cos(from / 2), std::sin(from / 2)};
    const TDHierarchiesVector v{std::cos(to / 2), std::sin(to / 2)};
    const TDHierarchiesVector w = slerpUnitVector(u, v, t);
    return 2 * std::atan2(w.y, w.x);
}

TDHierarchiesVector slerpUnitVector(TDHierarchiesVector u, TDHierarchiesVector v, float t)
{
    float d = u.x * v.x + u.y * v.y;
    if (d < 0) {
        v = TDHierarchiesVector{-v.x, -v.y};
        d = -d;
    }
    float wu = 1 - t;
    float wv = t;
    // For nearly parallel vectors sin(theta) approaches 0 and the division would lose precision or
    // fail, so the linear weights stay. The limit is met at about 2.6 degrees between the vectors,
    // or about 5 degrees between the angles given to slerpAngle.
    if (1 - d > 0.001f) {
        const float theta = std::acos(d);
        const float s = std::sin(theta);
        wu = std::sin((1 - t) * theta) / s;
        wv = std::sin(t * theta) / s;
    }
    return TDHierarchiesVector{wu * u.x + wv * v.x, wu * u.y + wv * v.y};
}

void affineTransformSetScaleX(TDAffineTransform& transform, float length)
{
    const float current = std::sqrt(transform.a * transform.a + transform.b * transform.b);
    // A zero column has no direction to keep and would divide by zero, so it gets the axis
    // direction. Otherwise the direction is kept: (3, 4) rescaled to length 10 becomes (6, 8).
    if (current == 0.0f) {
        transform.a = length;
        transform.b = 0;
        return;
    }
    transform.a = transform.a / current * length;
    transform.b = transform.b / current * length;
}

void affineTransformSetScaleY(TDAffineTransform& transform, float length)
{
    const float current = std::sqrt(transform.c * transform.c + transform.d * transform.d);
    if (current == 0.0f) {
        transform.c = 0;
        transform.d = length;
        return;
    }
    transform.c = transform.c / current * length;
    transform.d = transform.d / current * length;
}

void modulateQuadColor(bool opacityModifyRGB, GLubyte opacity, GLubyte red, GLubyte green, GLubyte blue,
                       QuadV3C4T2& quad)
{
    const float f = opacity / 255.0f;
    const float r = red / 255.0f;
    const float g = green / 255.0f;
    const float b = blue / 255.0f;
    for (V3C4T2* v : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
        tdColor4B& c = v->colors;
        // Both factors are at most 1 and 255, so the product fits a byte; its fraction is cut off.
        // Opacity 128 turns alpha 200 into 100.
        c.a = static_cast<GLubyte>(static_cast<int>(f * c.a));
        if (opacityModifyRGB) {
            c.r = static_cast<GLubyte>(static_cast<int>(f * (r * c.r)));
            c.g = static_cast<GLubyte>(static_cast<int>(f * (g * c.g)));
            c.b = static_cast<GLubyte>(static_cast<int>(f * (b * c.b)));
        } else {
            c.r = static_cast<GLubyte>(static_cast<int>(r * c.r));
            c.g = static_cast<GLubyte>(static_cast<int>(g * c.g));
            c.b = static_cast<GLubyte>(static_cast<int>(b * c.b));
        }
    }
}

tdColor4B hierarchiesElementColor(const Element& e)
{
    // The sum is formed before clamping, so an amount can offset a percentage: 0.5 with amount 20
    // is 147.5 and gives 147, while 1.0 with amount 20 stays at 255.
    return tdColor4B{channel(e.redPercent * 255.0f + static_cast<float>(e.redAmount)),
                     channel(e.greenPercent * 255.0f + static_cast<float>(e.greenAmount)),
                     channel(e.bluePercent * 255.0f + static_cast<float>(e.blueAmount)),
                     channel(e.alphaPercent * 255.0f + static_cast<float>(e.alphaAmount))};
}

bool buildHierarchiesFrame(const TDHierarchiesSpriteAnimation& animation, const TDHierarchiesSpriteSheet& sheet,
                           TDHierarchiesSymbolStates& states, unsigned int frame, std::vector<QuadV3C4T2>& quads,
                           TDRect& rect)
{
    std::vector<std::vector<Element>> layers;
    const int placed = animation.getFrameElements(frame, layers);
    // Asked before the output is touched, so a refused frame leaves the caller's quads and
    // rectangle as they were.
    if (placed < 0) {
        return false;
    }
    quads.clear();
    // Room for two quads per element: its main picture and a possible dyeing part.
    if (quads.capacity() < 2 * static_cast<size_t>(placed)) {
        quads.reserve(2 * static_cast<size_t>(placed));
    }
    Bounds bounds;
    auto append = [&quads, &bounds](const QuadV3C4T2& quad) {
        quads.push_back(quad);
        for (const V3C4T2* v : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
            bounds.widen(v->vertices);
        }
    };
    // The first layer of the file is drawn last, on top.
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        for (const Element& e : *layer) {
            TDHierarchiesSpriteAnimation::Item item;
            if (!itemOf(animation, states, e.symbolIndex, item)) {
                continue;
            }
            QuadV3C4T2 main = placePicture(e, item, definitionOf(sheet, item.name));
            setMarkers(main, true, e.symbolIndex);
            append(main);
            TDHierarchiesSpriteAnimation::Item part;
            // The dyeing part, where -1 means none, is placed by the same element but with its own
            // offset and size. It is appended right after the main quad so that it is drawn over
            // it, and it carries the same symbol index so that the finishing pass can find its way
            // back to this item.
            if (item.dyeingPartItemIndex != -1 &&
                animation.getItem(static_cast<unsigned int>(item.dyeingPartItemIndex), part)) {
                QuadV3C4T2 dye = placePicture(e, part, definitionOf(sheet, part.name));
                setMarkers(dye, false, e.symbolIndex);
                append(dye);
            }
        }
    }
    rect = TDRect(bounds.minX, bounds.minY, bounds.maxX - bounds.minX, bounds.maxY - bounds.minY);
    return true;
}

void finishHierarchiesQuads(const TDHierarchiesSpriteAnimation& animation, const TDHierarchiesSpriteSheet& sheet,
                            TDHierarchiesSymbolStates& states, std::vector<QuadV3C4T2>& quads, bool opacityModifyRGB,
                            GLubyte opacity, const tdColor3B& color)
{
    // Full opacity with white would multiply each channel by 1, so main quads can skip the
    // tinting.
    const bool white = opacity == 255 && color == kColorWhite;
    const float width = unsignedToFloat(sheet.getWidth());
    const float height = unsignedToFloat(sheet.getHeight());
    for (QuadV3C4T2& quad : quads) {
        // Both markers must be read before setTextureCoords overwrites them. A quad can therefore
        // be finished only once, and a redraw has to start from a fresh copy of the first pass's
        // output.
        const bool main = quad.bl.texCoords.u != 0.0f;
        const int symbolIndex = truncatedInt(quad.br.texCoords.u);
        TDHierarchiesSpriteAnimation::Symbol symbol;
        TDHierarchiesSpriteAnimation::Item item;
        // The item comes from the states passed to this call, while the vertices stay as the first
        // pass placed them. A quad whose symbol or item is not found is left as it is.
        if (!animation.getSymbol(static_cast<unsigned int>(symbolIndex), symbol) ||
            !itemOf(animation, states, symbolIndex, item)) {
            continue;
        }
        if (main) {
            setTextureCoords(quad, definitionOf(sheet, item.name), width, height);
            if (!white) {
                modulateQuadColor(opacityModifyRGB, opacity, color.r, color.g, color.b, quad);
            }
            continue;
        }
        TDHierarchiesSpriteAnimation::Item part;
        animation.getItem(static_cast<unsigned int>(item.dyeingPartItemIndex), part);
        setTextureCoords(quad, definitionOf(sheet, part.name), width, height);
        // A dyeing part is tinted with its symbol's dye colour in place of the sprite's colour,
        // while the sprite's opacity still applies. The white shortcut is not used here, since the
        // dye has to be applied even on an untinted sprite.
        const tdColor3B dye = states[symbol.name].dyeColor;
        modulateQuadColor(opacityModifyRGB, opacity, dye.r, dye.g, dye.b, quad);
    }
}

}  // namespace tide::extension
