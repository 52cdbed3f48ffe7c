#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/content/RigSource.h"

// The pictures of a rig (RigSource.h): each drawn from its shapes with smooth edges, outlined
// where asked, and laid side by side into the one sheet picture the figure's quads sample.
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

}  // namespace art
