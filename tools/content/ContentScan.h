#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/content/LayoutSource.h"
#include "tools/content/PlaceholderArt.h"
#include "tools/content/PictureUses.h"
#include "tools/content/RigSource.h"

// What the demo content asks the content tools to make, found by reading its sources: the
// layout sources, the design tables (by the columns a list names), and the readable list of
// files that code names. Every path is relative to the resource root (the folder holding
// res/, game_common/ and download/).
namespace art {

// Where layouts name their pictures, sheets and fonts from: the layout reader's root.
constexpr char kLayoutRoot[] = "res/tdb/";

struct PictureWish {
    BoxSize size;
    // A size given by a list, which neither a node's size nor a plausible size overrides.
    bool sizeGiven = false;
    // A size the node showing it gives, which wins over the name's.
    bool sizeFromNode = false;
    // How it is drawn: its use, found where it is shown, else guessed from its name.
    PictureLook look;
    bool useKnown = false;
    // The use is a list's word, which wins over what a node suggests.
    bool useGiven = false;
    // Seen as what a button shows while it does not answer, and seen in any other use: drawn
    // greyed only when every use is the first.
    bool disabledUseSeen = false;
    bool otherUseSeen = false;
    // The first source that named it, for messages.
    std::string namedBy;
};

struct SheetWish {
    // Frame name -> its picture.
    std::map<std::string, PictureWish> frames;
    std::string namedBy;
};

struct FontWish {
    int pixelSize = 0;
    std::string face;
    std::string namedBy;
};

struct SoundWish {
    std::string namedBy;
};

// A rig's three files (RigWriter.h) in a folder: "<folder><name>.sprites", ".hanims", ".png".
struct RigWish {
    std::string folder;
    std::string name;
    // The first row or line that named them, with the file it named, for messages.
    std::string namedBy;
};

// A picture of a rig source drawn alone: a piece of the battlefield that is shown as a plain
// picture (the soldiers' shadow).
struct RigPictureWish {
    std::string rig;
    std::string picture;
    std::string namedBy;
};

struct ContentWishes {
    std::map<std::string, PictureWish> pictures;
    std::map<std::string, SheetWish> sheets;
    std::map<std::string, FontWish> fonts;
    std::map<std::string, SoundWish> sounds;
    // By folder and name ("download/troop_anim/troop_sword").
    std::map<std::string, RigWish> rigs;
    // By path.
    std::map<std::string, RigPictureWish> rigPictures;
    // The rig sources read (content/anim/<name>.rig), by name.
    std::map<std::string, Rig> rigSources;
    // Mistakes that stop the build: a source that does not read, a path that leaves the root.
    std::vector<std::string> problems;
    // What a maintainer should hear of but need not stop for: a table column that names files
    // without a line saying where they go.
    std::vector<std::string> notes;
};

// One line of the table-columns list: the files a table column names, of which kind (picture,
// sheet, font, sound, rig for a rig's sheet or animation, or skip for files that another tool
// makes), in which folder, and for pictures what the game shows them as, whom they show and
// whether the game flips them.
struct TableColumn {
    // A table file name relative to the data folder; "*" in it matches any run of characters.
    std::string table;
    std::string column;
    std::string kind;
    std::string folder;
    // A picture use ("button", "panel", "icon", "portrait", "background", "banner", "bar",
    // "lock", "frame", "plain", "currency"), or empty.
    std::string use;
    // The element of the picture's row that names whom it shows ("owner:name"), or which
    // currency a currency's picture shows ("owner:key"); empty when none does.
    std::string ownerColumn;
    // "mirrored": the game shows the column's pictures flipped left to right.
    bool mirrored = false;
};

// A layout source (content/layouts/<name>.json): every picture of a sprite-frame, display-frame
// or texture property and keyframe, every frame of a sheet, every font file (all under
// kLayoutRoot) and every sound of a sound keyframe (as named, from the resource root), its
// fragments inlined. Each picture and frame takes the use and size its node gives it (see
// PictureUses.h).
void scanLayoutSource(const std::string& jsonText, const std::string& label, ContentWishes& wishes,
                      const tdbi::FragmentLookup& fragments = tdbi::FragmentLookup());

// The table-columns list: "TABLE COLUMN KIND FOLDER [USE] [owner:ELEMENT] [mirrored]" a line,
// "#" starting a comment. Mistakes go to problems.
std::vector<TableColumn> readTableColumns(const std::string& text, const std::string& label,
                                          std::vector<std::string>& problems);

// A design table (its name relative to the data folder, such as "card.xml" or
// "chapter_info/mission_1.xml"): every element of a listed column whose text names a file
// (several when separated by ","; "0" and empty texts name none). A column that names files
// and is not listed becomes a note. A column with an owner element gives each picture the
// text of that element in the nearest row around it that has one (a card's "name").
void scanTable(const std::string& xmlText, const std::string& tableName, const std::vector<TableColumn>& columns,
               ContentWishes& wishes);

// The list of files named in code: "picture PATH [WxH] [USE] [covered] [dark-ink] [mirrored]
// [@KEY]", "frame SHEET FRAME [WxH] [USE] [covered] [dark-ink] [mirrored] [@KEY]", "font PATH
// [PIXELS]", "sound PATH", "rig FOLDER/NAME" (the rig's three files) or "rig-picture PATH RIG
// PICTURE" (a PNG of one picture of a rig source) a line, "#" starting a comment; a word in
// double quotes may hold spaces. USE is a picture use as in the table-columns list, or "currency:NAME" for the emblem
// of that currency (which wins over every other use); "covered" says the code draws over
// the picture (a field on its bar, cells on their board), so it writes nothing on itself;
// "dark-ink" that the text the code writes over it is dark, so the picture is light;
// "mirrored" that the code shows it flipped; @KEY the text-map entry whose text it shows (a
// title's banner, the word an icon stands for).

void readNamedList(const std::string& text, const std::string& label, ContentWishes& wishes);

// The text map's entries ("<item key=\"@key\">text</item>"), added to texts; "{n}" in a text
// is a line break. Mistakes go to problems.
void readTextMap(const std::string& xmlText, const std::string& label, std::map<std::string, std::string>& texts,
                 std::vector<std::string>& problems);

// Every picture's and frame's text and owner that is a text-map key ("@...") becomes its text;
// a key the map does not hold is a problem naming the picture.
void resolveTexts(const std::map<std::string, std::string>& texts, ContentWishes& wishes);

// A currency's picture that names a currency the maker has no emblem for is a problem naming it.
void checkCurrencies(ContentWishes& wishes);

// Where the content folder keeps its sources.
struct ContentFolders {
    std::string layouts;       // *.json
    std::string tables;        // *.xml, sub-folders included
    std::string namedList;     // the list of files named in code
    std::string tableColumns;  // the table-columns list
    std::string rigs;          // *.rig
    std::vector<std::string> textMaps;  // the full text map, then the start-up one
};
ContentFolders contentFolders(const std::string& contentRoot);

// Reads every source of the content folder. inputs receives each file read (for the build's
// dependencies). A rig file wished for that no rig source makes is a problem naming the row
// or line that asked for it.
ContentWishes scanContent(const std::string& contentRoot, std::vector<std::string>* inputs = nullptr);

// A path that stays inside the resource root: relative, without "..", "." or empty pieces.
bool isSafeContentPath(const std::string& path);

// The picture use a list word names ("button", "panel", "icon", "portrait", "background",
// "banner", "bar", "lock", "frame", "plain", "currency"); false for any other word.
bool pictureUseNamed(const std::string& word, PictureUse& use);

}  // namespace art
