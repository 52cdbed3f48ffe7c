#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/content/RigSource.h"

// Writes a rig (RigSource.h) as the engine's hierarchy files: the sheet "<name>.sprites", its
// picture "<name>.png" and the animation "<name>.hanims".
namespace art {

// Where each picture lies in the sheet's picture, which holds them all.
struct RigSheetLayout {
    int width = 0, height = 0;
    struct Place {
        int x = 0, y = 0;
    };
    std::vector<Place> places;  // by picture index
};

// The largest sheet picture a rig may fill.
constexpr int kRigMaxSheetSide = 2048;

// Places the pictures in rows, two pixels apart (so filtering never reaches a neighbour), on a
// page whose sides are powers of two; false with a message when they do not fit.
bool layoutRigSheet(const Rig& rig, RigSheetLayout& layout, std::string& error);

// The sheet's picture: 8-bit RGBA with straight alpha, top row first.
std::vector<uint8_t> paintRigSheet(const Rig& rig, const RigSheetLayout& layout);

// One picture alone, as paintRigSheet draws it.
std::vector<uint8_t> paintRigPicture(const RigPicture& picture);

// The sheet description: the picture's file and a rectangle per picture, named after it.
std::string rigSheetXml(const Rig& rig, const RigSheetLayout& layout);

// The animation document: a symbol and an item per picture (the item's offset puts the
// picture's pivot at its element's place), the animations one after another on one timeline,
// and a layer per part (the last part drawn on top), keyed where the moves turn so that the
// engine's tweens between keys retrace every frame of the rig.
std::string rigAnimationXml(const Rig& rig);

// Writes the named picture of the rig alone as a PNG at path (its folder made when missing);
// the problem, or empty.
std::string writeRigPicture(const Rig& rig, const std::string& picture, const std::string& path);

// Writes the three files into folder (ending in "/", made when missing); the problem, or
// empty when all was written.
std::string writeRig(const Rig& rig, const std::string& folder);

}  // namespace art
