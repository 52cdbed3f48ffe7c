#pragma once

#include <string>

#include "tools/content/RigPainter.h"
#include "tools/content/RigSource.h"

// Writes a rig (RigSource.h) as the engine's hierarchy files: the sheet "<name>.sprites", its
// picture "<name>.png" and the animation "<name>.hanims".
namespace art {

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
