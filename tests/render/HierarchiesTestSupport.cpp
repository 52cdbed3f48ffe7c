/*
 * Builds the XML text of sprite sheets and skeleton animations from plain structs, so tests can
 * describe their data in code. hierarchiesSheetXml writes the sheet and hierarchiesAnimationXml
 * the skeleton. twoPartSheetRects and twoPartSkeleton supply a matching pair for them, linked by
 * the names body and arm. The shared caches are purged through a reset hook.
 */
#include "tests/render/HierarchiesTestSupport.h"

#include <sstream>

#include "engine/render/TDHierarchiesSpriteAnimationCache.h"
#include "engine/render/TDHierarchiesSpriteRuntimeAnimationCache.h"
#include "engine/render/TDHierarchiesSpriteSheetCache.h"
#include "tests/support/SingletonResets.h"

// Shared caches outlive a single test, so what one test loaded must not be left for the next.
TIDE_TEST_RESET(hierarchiesCaches)
{
    tide::extension::TDHierarchiesSpriteRuntimeAnimationCache::purgeSharedCache();
    tide::extension::TDHierarchiesSpriteAnimationCache::purgeSharedCache();
    tide::extension::TDHierarchiesSpriteSheetCache::purgeSharedCache();
}

namespace tide::test {

using Animation = extension::TDHierarchiesSpriteAnimation;

// Strings are inserted without escaping, so names must not contain an ampersand, a less-than sign
// or a double quote. Nothing checks that the rectangles lie within width and height.
std::string hierarchiesSheetXml(const std::string& image, int width, int height,
                                const std::vector<HierarchiesRect>& rects)
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<img name=\"" << image << "\" w=\"" << width << "\" h=\""
        << height << "\">\n  <definitions>\n";
    for (const HierarchiesRect& r : rects) {
        out << "    <spr name=\"" << r.name << "\" x=\"" << r.x << "\" y=\"" << r.y << "\" w=\"" << r.width << "\" h=\""
            << r.height << "\"/>\n";
    }
    out << "  </definitions>\n</img>\n";
    return out.str();
}

// Sets only the symbol and position; the other fields keep the defaults of Element, and callers
// change them afterwards.
Animation::Element hierarchiesElement(int symbolIndex, float x, float y)
{
    Animation::Element e;
    e.symbolIndex = symbolIndex;
    e.x = x;
    e.y = y;
    return e;
}

// Writes the lists in the order given, which matters because symbols refer to items, and elements
// to symbols, by position. Indices are not checked against the lists. Strings go in unescaped here
// too, and floating-point values get the stream's default six significant digits: 1234.567 becomes
// 1234.57.
std::string hierarchiesAnimationXml(const HierarchiesDescription& d)
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Hierarchies version=\"1.0\" frameRate=\"" << d.frameRate
        << "\">\n  <items>\n";
    for (const Animation::Item& i : d.items) {
        out << "    <Item name=\"" << i.name << "\" left=\"" << i.left << "\" bottom=\"" << i.bottom
            << "\" dyeingPartItemIndex=\"" << i.dyeingPartItemIndex << "\"/>\n";
    }
    out << "  </items>\n  <symbols>\n";
    for (const Animation::Symbol& s : d.symbols) {
        out << "    <Symbol name=\"" << s.name << "\" defaultItemIndex=\"" << s.defaultItemIndex << "\"/>\n";
    }
    out << "  </symbols>\n  <anims>\n";
    for (const Animation::Animation& a : d.animations) {
        // Written out as words because a stream prints a bool as 1 or 0 by default.
        out << "    <Animation name=\"" << a.name << "\" startFrameIndex=\"" << a.startFrameIndex
            << "\" endFrameIndex=\"" << a.endFrameIndex << "\" loop=\"" << (a.loop ? "true" : "false") << "\"/>\n";
    }
    out << "  </anims>\n  <events>\n";
    for (const Animation::Event& e : d.events) {
        out << "    <Event frameId=\"" << e.frameId << "\" content=\"" << e.content << "\"/>\n";
    }
    out << "  </events>\n  <layers>\n";
    // Layers contain key frames and key frames contain elements, so the loops nest the same way
    // and each closing tag follows its inner loop.
    for (const HierarchiesLayer& layer : d.layers) {
        out << "    <Layer name=\"" << layer.name << "\">\n";
        for (const HierarchiesKeyFrame& k : layer.keyFrames) {
            out << "      <KeyFrame id=\"" << k.id << "\" duration=\"" << k.duration << "\" isMotion=\""
                << (k.motion ? "true" : "false") << "\">\n";
            for (const Animation::Element& e : k.elements) {
                out << "        <Element symbolIndex=\"" << e.symbolIndex << "\" x=\"" << e.x << "\" y=\"" << e.y
                    << "\" anchorX=\"" << e.anchorX << "\" anchorY=\"" << e.anchorY << "\" scaleX=\"" << e.scaleX
                    << "\" scaleY=\"" << e.scaleY << "\" rotation=\"" << e.rotation << "\" skewX=\"" << e.skewX
                    << "\" skewY=\"" << e.skewY << "\" depth=\"" << e.depth << "\" color_alpha_percent=\""
                    << e.alphaPercent << "\" color_alpha_amount=\"" << e.alphaAmount << "\" color_red_percent=\""
                    << e.redPercent << "\" color_red_amount=\"" << e.redAmount << "\" color_green_percent=\""
                    << e.greenPercent << "\" color_green_amount=\"" << e.greenAmount << "\" color_blue_percent=\""
                    << e.bluePercent << "\" color_blue_amount=\"" << e.blueAmount << "\"/>\n";
            }
            out << "      </KeyFrame>\n";
        }
        out << "    </Layer>\n";
    }
    out << "  </layers>\n</Hierarchies>\n";
    return out.str();
}

std::vector<HierarchiesRect> twoPartSheetRects()
{
    // The arm starts at x 32, where the body ends, so a sheet needs at least 48 by 32 pixels to
    // hold both.
    return {{"body", 0, 0, 32, 32}, {"arm", 32, 0, 16, 8}};
}

// A small skeleton whose numbers are easy to check by hand. An element leads to its picture in
// steps: symbol index 1 is limb, whose default item 1 is arm, the name of a rectangle in
// twoPartSheetRects.
HierarchiesDescription twoPartSkeleton()
{
    HierarchiesDescription d;
    d.frameRate = 10;
    d.items = {{"body", 0, 0, -1}, {"arm", 1, 1, -1}};
    d.symbols = {{"torso", 0}, {"limb", 1}};
    // Frames 0 to 9 are ten frames, the same as the duration of the key frames below, and last one
    // second at a frame rate of 10.
    d.animations = {{"run", 0, 9, false}};
    Animation::Element body = hierarchiesElement(0, 100, 50);
    // The arm: twice as long, turned a quarter (both skews 90), placed by its anchor.
    Animation::Element arm = hierarchiesElement(1, 10, 20);
    arm.anchorX = 4;
    arm.anchorY = 2;
    arm.scaleX = 2;
    // The turn is expressed through two equal skews; rotation keeps its default.
    arm.skewX = 90;
    arm.skewY = 90;
    // Each layer has a single key frame without motion, so both parts hold their pose for the
    // whole animation. The arm's layer comes first although its item and symbol come second, so
    // layer order and index order differ.
    d.layers = {{"arm", {{0, 10, false, {arm}}}}, {"body", {{0, 10, false, {body}}}}};
    return d;
}

}  // namespace tide::test
