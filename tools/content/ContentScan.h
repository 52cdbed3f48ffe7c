#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/content/LayoutSource.h"
#include "tools/content/PlaceholderArt.h"

// What the demo content asks the content tools to make, found by reading its sources: the
// layout sources, the design tables (by the columns a list names), and the readable list of
// files that code names. Every path is relative to the resource root (the folder holding
// res/, game_common/ and download/).
namespace art {

// Where layouts name their pictures, sheets and fonts from: the layout reader's root.
constexpr char kLayoutRoot[] = "res/tdb/";

struct PictureWish {
    BoxSize size;
    // A size given by a list, which a plausible size never overrides.
    bool sizeGiven = false;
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

struct ContentWishes {
    std::map<std::string, PictureWish> pictures;
    std::map<std::string, SheetWish> sheets;
    std::map<std::string, FontWish> fonts;
    std::map<std::string, SoundWish> sounds;
    // Mistakes that stop the build: a source that does not read, a path that leaves the root.
    std::vector<std::string> problems;
    // What a maintainer should hear of but need not stop for: a table column that names files
    // without a line saying where they go.
    std::vector<std::string> notes;
};

// One line of the table-columns list: the files a table column names, of which kind (picture,
// sheet, font, sound, or skip for files that another tool makes) and in which folder.
struct TableColumn {
    // A table file name relative to the data folder; "*" in it matches any run of characters.
    std::string table;
    std::string column;
    std::string kind;
    std::string folder;
};

// A layout source (content/layouts/<name>.json): every picture of a sprite-frame, display-frame
// or texture property and keyframe, every frame of a sheet, every font file (all under
// kLayoutRoot) and every sound of a sound keyframe (as named, from the resource root), its
// fragments inlined.
void scanLayoutSource(const std::string& jsonText, const std::string& label, ContentWishes& wishes,
                      const tdbi::FragmentLookup& fragments = tdbi::FragmentLookup());

// The table-columns list: "TABLE COLUMN KIND FOLDER" a line, "#" starting a comment. Mistakes
// go to problems.
std::vector<TableColumn> readTableColumns(const std::string& text, const std::string& label,
                                          std::vector<std::string>& problems);

// A design table (its name relative to the data folder, such as "card.xml" or
// "chapter_info/mission_1.xml"): every element of a listed column whose text names a file
// (several when separated by ","; "0" and empty texts name none). A column that names files
// and is not listed becomes a note.
void scanTable(const std::string& xmlText, const std::string& tableName, const std::vector<TableColumn>& columns,
               ContentWishes& wishes);

// The list of files named in code: "picture PATH [WxH]", "frame SHEET FRAME [WxH]",
// "font PATH [PIXELS]" or "sound PATH" a line, "#" starting a comment.
void readNamedList(const std::string& text, const std::string& label, ContentWishes& wishes);

// Where the content folder keeps its sources.
struct ContentFolders {
    std::string layouts;       // *.json
    std::string tables;        // *.xml, sub-folders included
    std::string namedList;     // the list of files named in code
    std::string tableColumns;  // the table-columns list
};
ContentFolders contentFolders(const std::string& contentRoot);

// Reads every source of the content folder. inputs receives each file read (for the build's
// dependencies).
ContentWishes scanContent(const std::string& contentRoot, std::vector<std::string>* inputs = nullptr);

// A path that stays inside the resource root: relative, without "..", "." or empty pieces.
bool isSafeContentPath(const std::string& path);

}  // namespace art
