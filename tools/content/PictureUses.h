#pragma once

#include <string>
#include <vector>

#include "tools/content/LayoutDocument.h"
#include "tools/content/PlaceholderArt.h"

// How the sources show a picture, so that its placeholder is drawn for that use: which node
// shows it, at what size, and whether anything is drawn over it.
namespace art {

// What one naming of a picture tells of it.
struct PictureUseSeen {
    PictureUse use = PictureUse::kPlain;
    // False when the naming says nothing of the use (the name then decides).
    bool useKnown = false;
    // The use is a list's word, which wins over what a node suggests.
    bool useGiven = false;
    // The size the showing node gives it; zero when it gives none.
    BoxSize size;
    // A caption, a label or a widget lies over it.
    bool covered = false;
    PictureTone tone = PictureTone::kAny;
    // Words it shows, whom it shows and whether it is shown flipped (see PictureLook); a text
    // starting with "@" is a text-map key, looked up when the content is read whole.
    std::string text;
    std::string owner;
    bool mirrored = false;
    // Shown only while its button does not answer (a button's disabled state).
    bool disabled = false;
    // Told by a list or a table's column, which say how it is drawn, not where it shows.
    bool listed = false;
};

// One picture a layout names, with what its node tells of its use.
struct PictureInLayout {
    // Empty for a whole picture, else the sheet the frame is in (as the layout names them).
    std::string sheet;
    std::string file;
    PictureUseSeen seen;
};

// Every picture the layout's sprite-frame properties and keyframes name, in the order of the
// nodes, with its use found from the node that shows it:
// - a control button's backgrounds: a button at the button's preferred size, covered when it
//   has a title;
// - a nine-slice sprite: a panel at its preferred size;
// - a menu item: a button, at the size of the cell it fills;
// - a sprite over a colour layer centred on it (a dialog's ground): a panel of that layer's size;
// - a sprite centred in a sized node: that node's size, the whole screen for a background;
// - a picture inside a smaller sized node (an icon in a cell): kept inside that node;
// - any of these with a label or a widget over its middle: covered, with the tone that lets
//   that text read.
std::vector<PictureInLayout> findPictureUses(const tdbi::Document& document);

}  // namespace art
