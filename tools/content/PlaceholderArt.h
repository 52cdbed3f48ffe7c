#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Placeholder pictures: a box of a plausible size for its name, filled with a colour that
// the name decides, with the name written on it. Sprite sheets are such boxes packed into
// one page with the property list the sprite-frame cache reads.
namespace art {

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    bool operator==(const Rgb& other) const { return r == other.r && g == other.g && b == other.b; }
};

struct BoxSize {
    int width = 0;
    int height = 0;
};

// The last path component of a name ("ui/btn_ok.png" gives "btn_ok.png").
std::string baseName(const std::string& name);

// The fill colour of a picture: a bright hue chosen by the hash of its base name (letter case
// ignored), so the same picture is the same colour wherever it is named.
Rgb colourForName(const std::string& name);

// A size that fits what the name says the picture is: "x30", "x50" ... a square of that side,
// backgrounds and maps the design screen, buttons, icons, heads, cards, titles and bars their
// usual shapes; 96 x 96 otherwise.
BoxSize plausibleSize(const std::string& name);

// width x height pixels of 8-bit RGBA, top row first, opaque: the name's colour with a darker
// border and the base name (without its extension) written across it in black or white,
// whichever reads better on the colour. Boxes too small for text stay plain.
std::vector<uint8_t> drawPlaceholder(const std::string& name, int width, int height);

// Writes the placeholder of the name at path: a PNG for a ".png" path, else a JPEG. Creates the
// folders on the way. Empty on success, else what went wrong.
std::string writePlaceholder(const std::string& path, const std::string& name, BoxSize size);

// One frame of a sheet: its name and its size in pixels.
struct SheetFrame {
    std::string name;
    BoxSize size;
};

// Where a frame landed in the page, in pixels.
struct PlacedFrame {
    SheetFrame frame;
    int x = 0;
    int y = 0;
};

// A packed sheet: the page's size and every frame's place, in the order given.
struct SheetLayout {
    int pageWidth = 0;
    int pageHeight = 0;
    std::vector<PlacedFrame> frames;
};

// Shelves left to right and top to bottom, a pixel of space around every frame, in a page whose
// sides are powers of two.
SheetLayout packSheet(const std::vector<SheetFrame>& frames);

// The property list of a packed sheet (format 2: "frame", "offset", "rotated", "sourceSize"),
// naming pageFileName (relative to the sheet's own folder) as its texture.
std::string sheetPropertyList(const SheetLayout& layout, const std::string& pageFileName);

// Writes the sheet at plistPath and its page beside it (the sheet's name with ".png" in place of
// its extension), each frame a placeholder of its own name. Empty on success, else what went
// wrong.
std::string writeSpriteSheet(const std::string& plistPath, const std::vector<SheetFrame>& frames);

}  // namespace art
