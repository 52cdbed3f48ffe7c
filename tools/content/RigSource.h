#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A rig: the readable source of an animated figure or effect (content/anim/<name>.rig, its
// format in content/anim/README.md). Pictures are drawn from simple shapes; parts place the
// pictures on a tree of pivots; animations key the parts' moves by frame. The rig writer turns
// one into the hierarchy sheet, its picture and the hierarchy animation the engine reads.
namespace art {

// Limits that keep a damaged source from asking the tool for more than a figure needs.
struct RigLimits {
    static constexpr int kPictureSide = 512, kPictures = 128, kShapes = 64, kPolygonPoints = 32;
    static constexpr int kParts = 64, kAnimations = 32, kAnimationFrames = 600, kKeys = 4096, kFrameRate = 60;
    // Coordinates, offsets and angles stay within this magnitude.
    static constexpr float kMagnitude = 10000.0f;
};

struct RigColour {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Shapes in picture pixels, measured from the picture's top-left corner, y growing downwards.
enum class RigShapeKind {
    kRect,     // x, y, width, height; corners rounded by radius
    kEllipse,  // the ellipse inside the box x, y, width, height
    kGlow,     // the same box, opaque in the middle and fading to nothing at its edge
    kPolygon,  // points, filled (even-odd)
    kLine,     // from points[0] to points[1], width wide with round ends
};

struct RigPoint {
    float x = 0, y = 0;
};

struct RigShape {
    RigShapeKind kind = RigShapeKind::kRect;
    float x = 0, y = 0, width = 0, height = 0;
    float radius = 0;  // a rectangle's corners; a line's half width
    std::vector<RigPoint> points;
    RigColour colour;
};

struct RigPicture {
    std::string name;
    int width = 0, height = 0;
    // The point the picture turns about and is placed by, in its pixels (it may lie outside).
    RigPoint pivot;
    bool outlined = false;
    RigColour outline;
    std::vector<RigShape> shapes;
};

enum class RigChannel { kX, kY, kTurn, kScaleX, kScaleY, kAlpha, kTintRed, kTintGreen, kTintBlue, kShow };
constexpr int kRigChannelCount = 10;

// A part shows a picture with its pivot at a place in its parent's frame (the figure's origin
// for a part without parent); it moves, turns, scales and fades with its parent. Parts are
// drawn in the order they are listed, whatever hangs on what.
struct RigPart {
    std::string name;
    int picture = 0;  // -1: a pivot only, never drawn
    int parent = -1;
    RigPoint place;
    // Each channel's value where no key says otherwise (RigChannel order): no offset, no turn,
    // scale 1, opaque, untinted, the part's own picture.
    float rest[kRigChannelCount] = {0, 0, 0, 1, 1, 1, 1, 1, 1, 0};
};

// One keyed value of a part's channel at a frame of an animation. A "show" key's value is a
// picture index, or -1 for none.
struct RigKey {
    int frame = 0;
    int part = 0;
    RigChannel channel = RigChannel::kX;
    float value = 0;
    // The move arriving at this key starts and ends slowly.
    bool ease = false;
};

struct RigAnimation {
    std::string name;
    int frames = 1;
    bool loop = false;
    std::vector<RigKey> keys;
};

struct Rig {
    std::string name;
    int frameRate = 0;
    // Drawn by the battle with premultiplied colours (its troop figures): a part fading out
    // darkens its colours with its opacity as well.
    bool premultiplied = false;
    std::vector<RigPicture> pictures;
    std::vector<RigPart> parts;
    std::vector<RigAnimation> animations;

    int pictureNamed(const std::string& name) const;
    int partNamed(const std::string& name) const;
    const RigAnimation* animationNamed(const std::string& name) const;
    // The parts' indices with every parent before the parts hanging on it.
    std::vector<int> partsParentsFirst() const;
};

struct RigResult {
    Rig rig;
    // "LABEL line N: what is wrong", empty when the source read.
    std::string error;
    bool ok() const { return error.empty(); }
};

// Reads a rig source. label names it in messages (a file name); name is the rig's name, the
// stem of the files it makes.
RigResult parseRig(const std::string& text, const std::string& label, const std::string& name);

}  // namespace art
