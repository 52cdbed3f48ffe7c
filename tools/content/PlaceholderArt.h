#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/content/PictureCanvas.h"

// Placeholder pictures, drawn for their use in quiet harbour colours: a button as a bevelled
// button, a panel as a framed plate, a title as a banner, a bar as a bar, a locked slot as a
// lock, an icon as a framed mark, a portrait as a face lettered from whom it shows, a background
// as a gradient of sky and sea, anything else as a plain box. A placeholder never writes its
// file's name: the only words on it are those its sources give it (a title's text from the text
// map, a portrait's initials from the tables), and only where nothing is drawn over them. Sprite
// sheets are such pictures packed into one page with the property list the sprite-frame cache
// reads.
namespace art {

struct BoxSize {
    int width = 0;
    int height = 0;
};

// The last path component of a name ("ui/btn_ok.png" gives "btn_ok.png").
std::string baseName(const std::string& name);

// What a picture is shown as, which decides how its placeholder is drawn (its drawer is found
// by this order).
enum class PictureUse {
    kPlain,       // a box
    kButton,      // a bevelled button
    kPanel,       // a plate that text or widgets sit on: dialog and panel grounds
    kIcon,        // a small framed mark
    kPortrait,    // a framed face: card and character pictures, dialogue heads
    kBackground,  // a quiet gradient filling the screen
    kBanner,      // a title: a band with its screen's title on it
    kBar,         // a bar: a groove, or the filling that runs along one
    kLock,        // a locked slot: a plate with a padlock
    kFrame,       // a rim laid round another picture, clear in the middle
    kCurrency,    // a currency's own emblem (its owner names which), the same wherever it shows
};

// Whether what is drawn over a picture is dark or light, so its colour lets that text read.
enum class PictureTone { kAny, kLight, kDark };

struct PictureLook {
    PictureUse use = PictureUse::kPlain;
    // False when a caption, a label or a widget is drawn over the picture: it then writes no
    // words of its own.
    bool uncovered = true;
    PictureTone tone = PictureTone::kAny;
    // The words the picture shows, from the text map: a title's text, the name of what an
    // icon stands for. Empty for most pictures.
    std::string text;
    // Whom a portrait shows (a card's, a troop's or a speaker's name, from the tables): its face
    // is coloured and lettered from it. Empty when the tables name nobody. For a currency's
    // picture, which currency ("copper", "cash" ...).
    std::string owner;
    // The game shows the picture flipped left to right, so it is drawn mirrored and reads the
    // right way round where it is shown.
    bool mirrored = false;
    // What a button shows only while it does not answer: drawn grey and flat, so the player sees
    // at once that a press does nothing.
    bool disabled = false;
};

// The use a name suggests when nothing else tells: "bg", "background", "map" a background,
// "btn", "button" a button, "title" a banner, "lock", "locked", "suo" a lock, "icon" and small
// "xN" squares an icon, "kuang", "frame", "pinzhi" a frame, "head", "portrait" a portrait, "bar",
// "jindu", "tiao" a bar, "panel", "board" a panel; plain otherwise. Words are the name's
// pieces between "_" and "-".
PictureUse useForName(const std::string& name);

// The initials a portrait of the owner shows: the first letters of its first and last words
// ("Mara Tidewell" gives "MT"), the first two letters of a single word ("Marines" gives "Ma").
std::string initialsOf(const std::string& owner);

// The words the placeholder of the look writes on itself: a portrait's initials, else its
// text when nothing covers it; empty for a picture that writes none (a currency's emblem).
std::string writtenText(const PictureLook& look);

// Whether the maker has an emblem for the currency ("copper", "gold", "rum", "cash", "compass",
// "mana", "energy", "honor", "medal_1"). Each is its own shape in its own colour, drawn alike
// at every size and under every file name that shows it, so that a player tells the currencies
// apart at a glance and knows one wherever it shows.
bool hasCurrencyEmblem(const std::string& currency);

// The base colour of a picture: one of the harbour palette's muted colours, lighter or darker
// by the hash of its base name (letter case ignored), so the same picture is the same colour
// wherever it is named.
Rgb colourForName(const std::string& name);

// The base colour for a picture drawn with a look: a tone asks for a light or a dark colour.
Rgb colourForLook(const std::string& name, const PictureLook& look);

// A size that fits what the name says the picture is: "x30", "x50" ... a square of that side,
// backgrounds and maps the design screen, buttons, icons, heads, cards, titles and bars their
// usual shapes; 96 x 96 otherwise.
BoxSize plausibleSize(const std::string& name);

// width x height pixels of 8-bit RGBA (straight alpha), top row first, drawn for the look. A
// plain box is opaque: the name's colour with a darker border, and a mark its name's words
// ask for (a boat, a star, an arrow ...) when nothing covers it.
std::vector<uint8_t> drawPlaceholder(const std::string& name, int width, int height,
                                     const PictureLook& look = PictureLook());

// Writes the placeholder of the name at path: a PNG for a ".png" path, else a JPEG (opaque,
// its corners filled). Creates the folders on the way. Empty on success, else what went wrong.
std::string writePlaceholder(const std::string& path, const std::string& name, BoxSize size,
                             const PictureLook& look = PictureLook());

// One frame of a sheet: its name, its size in pixels and how it is drawn.
struct SheetFrame {
    std::string name;
    BoxSize size;
    PictureLook look = {};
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
// its extension), each frame the placeholder of its own name and look. Empty on success, else what went
// wrong.
std::string writeSpriteSheet(const std::string& plistPath, const std::vector<SheetFrame>& frames);

}  // namespace art
