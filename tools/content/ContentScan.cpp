/*
 * Works out which files the game's content needs before any is made. Layouts, tables, a
 * hand-written list and the rig sources are read in turn, and the names found go through a
 * Collector into one ContentWishes, where several namings of a picture merge into one wish.
 * scanContent sets the order: the sources first, then the checks that need all wishes and rigs,
 * and the text keys last. Mistakes are gathered as problems while reading goes on, so one run can
 * report many; notes are remarks that stop nothing.
 */
#include "tools/content/ContentScan.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "engine/layouts/TDBFormat.h"
#include "tools/content/LayoutSource.h"

namespace art {

namespace {

using tide::extension::kPropertyFontFile;
using tide::extension::kPropertyTexture;

// Each font wish gets this face; names and lists can change only the size.
constexpr char kFontFace[] = "DejaVu Sans";
// Used when a font's name ends in no number from 8 to 128 and no list gives a size.
constexpr int kDefaultFontPixels = 28;
// The largest side, in pixels, that a size written in a list may have.
constexpr int kMaxSide = 4096;

// Endings that make a table cell count as a file name. They are in lower case and without the dot,
// the form namesFile compares.
const std::set<std::string>& fileExtensions()
{
    static const std::set<std::string> kExtensions = {"png",     "jpg",    "jpeg", "plist", "fnt",  "mp3",
                                                      "wav",     "caf",    "ogg",  "aif",   "aiff", "flac",
                                                      "sprites", "hanims", "pvr",  "webp",  "tdbi"};
    return kExtensions;
}

std::string lowerCased(std::string text)
{
    // The lambda takes an unsigned char because tolower is undefined for negative values, which a
    // plain char above 127 can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Only what follows the last dot counts, whatever its case: "Coins.PNG" names a file, while "3.5"
// does not, since "5" is no known ending.
bool namesFile(const std::string& text)
{
    const size_t dot = text.find_last_of('.');
    return dot != std::string::npos && fileExtensions().count(lowerCased(text.substr(dot + 1))) != 0;
}

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return "";
    }
    // The second search cannot fail, since a character that is no white space was just found. For
    // "  ab " it gives 3 - 2 + 1 = 2 characters from position 2.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Splits a list line at white space. The comment is cut off first, so a "#" ends the line even
// between quotes.
std::vector<std::string> words(const std::string& line)
{
    std::istringstream stream(line.substr(0, line.find('#')));
    std::vector<std::string> result;
    for (std::string word; stream >> word;) {
        // A file name with a space in it ("touying .png") is written in double quotes.
        if (word.size() > 1 && word[0] == '"' && word.find('"', 1) == std::string::npos) {
            // The read above stopped at the space and left "touying with its opening quote. The
            // rest up to the closing quote is fetched with its spaces, and the quote that getline
            // swallows is put back, so the next step can strip the pair.
            std::string rest;
            std::getline(stream, rest, '"');
            word += rest + '"';
        }
        if (word.size() > 1 && word.front() == '"' && word.back() == '"') {
            word = word.substr(1, word.size() - 2);
        }
        result.push_back(word);
    }
    return result;
}

// Calls visit with the words of every line that has any (a "#" starts a comment) and the
// line's place for messages ("LABEL line N").
void forEachListLine(const std::string& text, const std::string& label,
                     const std::function<void(const std::vector<std::string>&, const std::string&)>& visit)
{
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Counted before the line is looked at, so blank and comment lines keep the number in step
        // with the file.
        ++number;
        const std::vector<std::string> parts = words(line);
        if (!parts.empty()) {
            visit(parts, label + " line " + std::to_string(number));
        }
    }
}

// "WxH" with both sides 1 to kMaxSide.
bool parseSize(const std::string& text, BoxSize& size)
{
    const size_t x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    char* end = nullptr;
    const long width = std::strtol(text.c_str(), &end, 10);
    // The width has to end exactly at the "x": "120x80" passes, "12ax5" does not. A text that
    // starts with "x" reads as width 0 and fails the range check below.
    if (end != text.c_str() + x) {
        return false;
    }
    const long height = std::strtol(text.c_str() + x + 1, &end, 10);
    // Anything after the height is refused, and a number too large for long comes back as the
    // largest long, which the limit refuses too. size is written only on success.
    if (*end != '\0' || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        return false;
    }
    size = {static_cast<int>(width), static_cast<int>(height)};
    return true;
}

// The pixel size a font's name asks for ("numbers_24.fnt" is 24 pixels), else the default.
int fontPixelsFromName(const std::string& path)
{
    std::string stem = baseName(path);
    stem = stem.substr(0, stem.find_last_of('.'));
    size_t digits = stem.size();
    // Walks back over the digits at the end of the name, so digits becomes the position of the
    // first of them: 8 in "numbers_24".
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(stem[digits - 1])) != 0) {
        --digits;
    }
    const int pixels = digits < stem.size() ? std::atoi(stem.c_str() + digits) : 0;
    // A number outside 8 to 128 is taken as a part of the name, not a size: "font2" and "title200"
    // both get the default of 28.
    return pixels >= 8 && pixels <= 128 ? pixels : kDefaultFontPixels;
}

// Matches the whole text, where "*" stands for any run of characters, also none and also across
// "/". So "*.xml" takes "shop/items.xml" as well, which matters because tables in subfolders carry
// their folder in the name.
bool wildcardMatch(const char* pattern, const char* text)
{
    if (*pattern == '\0') {
        return *text == '\0';
    }
    if (*pattern == '*') {
        // First the star is tried as finished; if the rest does not match, it swallows one
        // character of the text and is tried again.
        return wildcardMatch(pattern + 1, text) || (*text != '\0' && wildcardMatch(pattern, text + 1));
    }
    return *pattern == *text && wildcardMatch(pattern + 1, text + 1);
}

// The one way by which names enter the wishes. It holds a reference to wishes shared by many
// collectors, which must outlive it, and a label of its own source that goes into messages and
// into namedBy. An empty namedBy marks a wish that was just made.
class Collector {
public:
    Collector(ContentWishes& wishes, std::string source) : m_wishes(wishes), m_source(std::move(source)) {}

    // Reports a path that is refused, so callers only have to return.
    bool checked(const std::string& path)
    {
        if (isSafeContentPath(path)) {
            return true;
        }
        m_wishes.problems.push_back(m_source + ": \"" + path + "\" does not stay inside the resource root");
        return false;
    }

    void picture(const std::string& path, const BoxSize* given = nullptr, const PictureUseSeen* seen = nullptr)
    {
        // The check comes before the map is touched, because operator[] would leave an empty wish
        // behind for a refused path.
        if (checked(path)) {
            addPicture(m_wishes.pictures[path], path, given, seen);
        }
    }

    void frame(const std::string& sheetPath, const std::string& frameName, const BoxSize* given = nullptr,
               const PictureUseSeen* seen = nullptr)
    {
        if (!checked(sheetPath)) {
            return;
        }
        // A frame's name is only a key inside its sheet, so it is not checked as a path; it just
        // has to be there.
        if (frameName.empty()) {
            m_wishes.problems.push_back(m_source + ": a frame of " + sheetPath + " without a name");
            return;
        }
        SheetWish& sheet = m_wishes.sheets[sheetPath];
        if (sheet.namedBy.empty()) {
            sheet.namedBy = m_source;
        }
        addPicture(sheet.frames[frameName], frameName, given, seen);
    }

    // The first naming sets the owner, the face and a size read from the name. A positive size
    // replaces that at any time, so the last list line that gives one wins.
    void font(const std::string& path, int pixels = 0)
    {
        if (!checked(path)) {
            return;
        }
        FontWish& font = m_wishes.fonts[path];
        if (font.namedBy.empty()) {
            font.namedBy = m_source;
            font.face = kFontFace;
            font.pixelSize = fontPixelsFromName(path);
        }
        if (pixels > 0) {
            font.pixelSize = pixels;
        }
    }

    void sound(const std::string& path)
    {
        // The first source to name a sound is kept for messages; later ones add nothing.
        if (checked(path) && m_wishes.sounds[path].namedBy.empty()) {
            m_wishes.sounds[path].namedBy = m_source;
        }
    }

    // A rig's sheet or animation, or the rig itself (a path without extension).
    void rig(const std::string& path, const std::string& namedBy)
    {
        if (!checked(path)) {
            return;
        }
        const std::string base = baseName(path);
        const size_t dot = base.find_last_of('.');
        const std::string extension = dot == std::string::npos ? "" : base.substr(dot);
        const std::string folder = path.substr(0, path.size() - base.size());
        // With no dot, substr takes the whole name, so "anim/hero", "anim/hero.sprites" and
        // "anim/hero.hanims" all lead to the one wish "anim/hero".
        const std::string name = base.substr(0, dot);
        // The rig is the path less its extension: ".sprites" alone names none, and "..sprites"
        // would name the folder itself.
        if ((!extension.empty() && extension != ".sprites" && extension != ".hanims") ||
            !isSafeContentPath(folder + name)) {
            m_wishes.problems.push_back(namedBy + ": " + path + " is no rig's file (NAME.sprites or NAME.hanims)");
            return;
        }
        RigWish& wish = m_wishes.rigs[folder + name];
        // Only the first naming is kept, with the path as it was written, so a message can show
        // which of the rig's files was asked for.
        if (wish.namedBy.empty()) {
            wish = {folder, name, namedBy + ": " + path};
        }
    }

    // The first naming of a path decides its rig and picture; a later one that differs is ignored.
    void rigPicture(const std::string& path, const std::string& rig, const std::string& picture)
    {
        if (checked(path) && m_wishes.rigPictures[path].namedBy.empty()) {
            m_wishes.rigPictures[path] = {rig, picture, m_source};
        }
    }

    // A sheet a table names without its frames: one frame named after the sheet.
    void sheet(const std::string& path)
    {
        // "ui/coins.plist" gets the one frame "coins.png", with size and use guessed from that
        // name.
        std::string stem = baseName(path);
        frame(path, stem.substr(0, stem.find_last_of('.')) + ".png");
    }

private:
    // Every naming adds what it tells: a list's size and use win over a node's, a node's over the
    // name's (the larger size where nodes differ, the first use); the first text and owner told
    // win; a picture something is drawn over anywhere writes nothing on itself, and one shown
    // flipped anywhere is drawn mirrored.
    void addPicture(PictureWish& wish, const std::string& name, const BoxSize* given, const PictureUseSeen* seen)
    {
        // A new wish starts from what its name suggests. These guesses set none of the flags
        // below, so any source that knows more can replace them.
        if (wish.namedBy.empty()) {
            wish.namedBy = m_source;
            wish.size = plausibleSize(name);
            wish.look.use = useForName(name);
        }
        // Once a list's size is in, sizeGiven keeps out both later lists and the nodes, also the
        // node size tested just below.
        if (given != nullptr && !wish.sizeGiven) {
            wish.size = *given;
            wish.sizeGiven = true;
        }
        if (seen == nullptr) {
            return;
        }
        const BoxSize& size = seen->size;
        // Nodes are compared by area: after 100x40 (4000) a node of 60x80 (4800) wins. The first
        // node's size always replaces the guess, even when it is smaller.
        if (size.width > 0 && size.height > 0 && !wish.sizeGiven &&
            (!wish.sizeFromNode || size.width * size.height > wish.size.width * wish.size.height)) {
            wish.size = size;
            wish.sizeFromNode = true;
        }
        // A currency's emblem wins over any other use: the player knows the currency by it
        // wherever it shows.
        const bool emblem = wish.useKnown && wish.look.use == PictureUse::kCurrency;
        // True only for the first naming as a currency, so a second one cannot change which
        // currency the emblem stands for.
        const bool becomesEmblem = seen->useKnown && seen->use == PictureUse::kCurrency && !emblem;
        // Otherwise a use is taken when none is known yet, or when a list gives one and only a
        // node's is known. So "button" from a node yields to "icon" from a list, and "panel" from
        // a second list changes nothing.
        if (becomesEmblem || (seen->useKnown && !emblem && (!wish.useKnown || (seen->useGiven && !wish.useGiven)))) {
            wish.look.use = seen->use;
            wish.useKnown = true;
            wish.useGiven = seen->useGiven;
        }
        // The owner told with the emblem replaces an earlier one, which may have come with another
        // use. Elsewhere an owner only fills an empty place.
        if (becomesEmblem) {
            wish.look.owner = seen->owner;
        }
        // Goes one way: once something covers the picture, no later naming makes it uncovered
        // again.
        if (seen->covered) {
            wish.look.uncovered = false;
        }
        if (wish.look.tone == PictureTone::kAny) {
            wish.look.tone = seen->tone;
        }
        if (wish.look.text.empty()) {
            wish.look.text = seen->text;
        }
        if (wish.look.owner.empty()) {
            wish.look.owner = seen->owner;
        }
        wish.look.mirrored = wish.look.mirrored || seen->mirrored;
        // A list says how a picture is drawn, not which state of a button shows it.
        if (!seen->listed) {
            (seen->disabled ? wish.disabledUseSeen : wish.otherUseSeen) = true;
        }
        // Worked out anew at each naming from the two flags, so the order does not matter: one use
        // outside a disabled state is enough to clear it.
        wish.look.disabled = wish.disabledUseSeen && !wish.otherUseSeen;
    }

    ContentWishes& m_wishes;
    std::string m_source;
};

// A missing field and one that is no string both read as empty, so callers need no check of their
// own.
std::string fieldText(const tdbi::Value& value, size_t index)
{
    return index < value.size() && value[index].kind == tdbi::Field::kString ? value[index].text : "";
}

// Textures and fonts; sprite frames come with their uses (findPictureUses).
void collectProperty(int type, const tdbi::Value& value, Collector& collector)
{
    if (type == kPropertyTexture && !fieldText(value, 0).empty()) {
        // Layouts name their files relative to the layout root, while wishes are kept relative to
        // the resource root, so the prefix is added here.
        collector.picture(kLayoutRoot + fieldText(value, 0));
    } else if (type == kPropertyFontFile && !fieldText(value, 0).empty()) {
        collector.font(kLayoutRoot + fieldText(value, 0));
    }
}

void collectNode(const tdbi::Node& node, Collector& collector)
{
    for (const tdbi::Property& property : node.properties) {
        collectProperty(property.type, property.value, collector);
    }
    // Keyframes count as well: a texture or font set only during an animation has to exist just
    // like one set on the node.
    for (const tdbi::NodeTimeline& timeline : node.timelines) {
        for (const tdbi::AnimatedProperty& animated : timeline.properties) {
            for (const tdbi::Keyframe& keyframe : animated.keyframes) {
                collectProperty(animated.type, keyframe.value, collector);
            }
        }
    }
    for (const tdbi::Node& child : node.children) {
        collectNode(child, collector);
    }
}

// Reads the whole file as it is, without changing line ends. ok tells a file that could not be
// opened from an empty one, since both give an empty text.
std::string readFile(const std::string& path, bool& ok)
{
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    // For an empty file the failed copy marks the text stream, not the file stream, so ok stays
    // true.
    ok = static_cast<bool>(stream) || stream.eof();
    return text.str();
}

// The files under folder with the extension, sorted, as paths relative to folder.
std::vector<std::string> filesUnder(const std::string& folder, const std::string& extension, bool recursive)
{
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code error;
    // A folder that does not exist gives no files and no problem.
    if (!fs::is_directory(folder, error)) {
        return files;
    }
    auto take = [&](const fs::directory_entry& entry) {
        if (entry.is_regular_file() && entry.path().extension() == extension) {
            // Kept relative and with "/" on any platform, for example "shop/items.xml", since this
            // is the form table patterns are matched against.
            files.push_back(fs::relative(entry.path(), folder).generic_string());
        }
    };
    if (recursive) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, error)) {
            take(entry);
        }
    } else {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
            take(entry);
        }
    }
    // Folders are listed in no fixed order. The first naming decides much in the Collector, so
    // without sorting the result could differ from one machine to another.
    std::sort(files.begin(), files.end());
    return files;
}

// How messages name the row of a table element: its key, id or index, else its position.
std::string rowLabel(const tinyxml2::XMLElement* row, const std::string& tableName)
{
    // Happens when the cell is the root element itself, which has no element around it.
    if (row == nullptr) {
        return tableName;
    }
    // The first of the three fields that holds text names the row, in this order.
    for (const char* field : {"key", "id", "index"}) {
        const tinyxml2::XMLElement* element = row->FirstChildElement(field);
        if (element != nullptr && element->GetText() != nullptr) {
            return tableName + " row " + trimmed(element->GetText());
        }
    }
    return tableName + " line " + std::to_string(row->GetLineNum());
}

}  // namespace

// An unknown word leaves use as it was, so a caller can pass in its default.
bool pictureUseNamed(const std::string& word, PictureUse& use)
{
    static const std::map<std::string, PictureUse> kUses = {
        {"plain", PictureUse::kPlain},   {"button", PictureUse::kButton},     {"panel", PictureUse::kPanel},
        {"icon", PictureUse::kIcon},     {"portrait", PictureUse::kPortrait}, {"background", PictureUse::kBackground},
        {"banner", PictureUse::kBanner}, {"bar", PictureUse::kBar},           {"lock", PictureUse::kLock},
        {"frame", PictureUse::kFrame},   {"currency", PictureUse::kCurrency}};
    const auto found = kUses.find(word);
    if (found == kUses.end()) {
        return false;
    }
    use = found->second;
    return true;
}

// Accepts only a relative path with plain parts between single slashes. "ui/a.png" passes; "/a",
// "a//b", "../a" and "a/" do not.
bool isSafeContentPath(const std::string& path)
{
    if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos) {
        return false;
    }
    std::istringstream pieces(path);
    for (std::string piece; std::getline(pieces, piece, '/');) {
        if (piece.empty() || piece == "." || piece == "..") {
            return false;
        }
    }
    // The loop cannot see a final slash: getline gives just "a" for "a/", with no empty part after
    // it.
    return path.back() != '/';
}

void scanLayoutSource(const std::string& jsonText, const std::string& label, ContentWishes& wishes,
                      const tdbi::FragmentLookup& fragments)
{
    const tdbi::SourceResult source = tdbi::parseSource(jsonText, fragments);
    // A source that does not parse adds one problem and no wishes, so nothing is taken from half a
    // layout.
    if (!source.ok()) {
        wishes.problems.push_back(label + ": " + source.error);
        return;
    }
    Collector collector(wishes, label);
    for (const PictureInLayout& picture : findPictureUses(source.document)) {
        // Without a sheet the picture is a file of its own and gets the root as prefix. With one,
        // only the sheet's path gets it, since the frame is a name inside the sheet.
        if (picture.sheet.empty()) {
            collector.picture(kLayoutRoot + picture.file, nullptr, &picture.seen);
        } else {
            collector.frame(kLayoutRoot + picture.sheet, picture.file, nullptr, &picture.seen);
        }
    }
    collectNode(source.document.root, collector);
    for (const tdbi::Sequence& sequence : source.document.sequences) {
        for (const tdbi::SoundKeyframe& sound : sequence.sounds) {
            if (!sound.file.empty()) {
                // Taken as written, without the layout root: sounds in a sequence are named from
                // the resource root.
                collector.sound(sound.file);
            }
        }
    }
}

// Reads one rule per line: which element of which tables names files, of what kind and in what
// folder. A line that does not fit is reported and dropped, and the next ones are still read.
std::vector<TableColumn> readTableColumns(const std::string& text, const std::string& label,
                                          std::vector<std::string>& problems)
{
    static const std::set<std::string> kKinds = {"picture", "sheet", "font", "sound", "rig", "skip"};
    static const std::string kOwner = "owner:";
    std::vector<TableColumn> columns;
    forEachListLine(text, label, [&](const std::vector<std::string>& parts, const std::string& where) {
        if (parts.size() < 3 || kKinds.count(parts[2]) == 0) {
            problems.push_back(where + ": expected TABLE COLUMN picture|sheet|font|sound|rig|skip [FOLDER] [USE]");
            return;
        }
        TableColumn column;
        column.table = parts[0];
        column.column = parts[1];
        column.kind = parts[2];
        column.folder = parts.size() > 3 ? parts[3] : "";
        // A skipped column needs no folder. For the others the final slash is required, because
        // the file's name is simply appended, and it is cut off for the check, which refuses a
        // path that ends in one.
        if (column.kind != "skip" && (parts.size() < 4 || column.folder.back() != '/' ||
                                      !isSafeContentPath(column.folder.substr(0, column.folder.size() - 1)))) {
            problems.push_back(where + ": the folder must be a path inside the resource root ending in \"/\"");
            return;
        }
        // What follows a picture column's folder: a use, an owner element, "mirrored", each at most once.
        bool describedWell = column.kind == "picture" || parts.size() <= 4;
        // The words may come in any order. A second use, or a second owner, no longer meets its
        // condition and falls through to the last branch, which refuses the line.
        for (size_t i = 4; describedWell && i < parts.size(); ++i) {
            PictureUse use = PictureUse::kPlain;
            if (column.use.empty() && pictureUseNamed(parts[i], use)) {
                column.use = parts[i];
            } else if (column.ownerColumn.empty() && parts[i].rfind(kOwner, 0) == 0 && parts[i].size() > kOwner.size()) {
                column.ownerColumn = parts[i].substr(kOwner.size());
            } else if (!column.mirrored && parts[i] == "mirrored") {
                column.mirrored = true;
            } else {
                describedWell = false;
            }
        }
        if (!describedWell) {
            problems.push_back(where + ": only a picture column takes more: a use (button, panel, icon, portrait, " +
                               "background, banner, bar, lock, frame, plain or currency), owner:ELEMENT and mirrored");
            return;
        }
        columns.push_back(column);
    });
    return columns;
}

namespace {

// The text of the owner element in the nearest row around the element that has one, or empty.
std::string ownerOf(const tinyxml2::XMLElement* element, const std::string& ownerColumn)
{
    if (ownerColumn.empty()) {
        return "";
    }
    // Climbs outward from the cell, so a row's own owner wins over one given for a whole group.
    // With no owner in the row but <currency>gold</currency> beside it in the group, the result is
    // "gold".
    for (const tinyxml2::XMLNode* row = element->Parent(); row != nullptr; row = row->Parent()) {
        const tinyxml2::XMLElement* owner = row->FirstChildElement(ownerColumn.c_str());
        // A column may name itself as its owner; then the cell is passed over and the search goes
        // on outside. The nearest owner found ends the search even when it is empty.
        if (owner != nullptr && owner != element) {
            return owner->GetText() != nullptr ? trimmed(owner->GetText()) : "";
        }
    }
    return "";
}

}  // namespace

void scanTable(const std::string& xmlText, const std::string& tableName, const std::vector<TableColumn>& columns,
               ContentWishes& wishes)
{
    tinyxml2::XMLDocument document;
    if (document.Parse(xmlText.c_str(), xmlText.size()) != tinyxml2::XML_SUCCESS) {
        wishes.problems.push_back(tableName + ": not well-formed XML: " + document.ErrorStr());
        return;
    }
    Collector collector(wishes, tableName);
    // A set, so a column that names files in hundreds of rows still gives one note.
    std::set<std::string> unplaced;
    // A std::function rather than auto, because the lambda calls itself.
    std::function<void(const tinyxml2::XMLElement*)> visit = [&](const tinyxml2::XMLElement* element) {
        for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement()) {
            visit(child);
        }
        // Only an element with text and without elements inside is a cell; the others are rows or
        // groups, and their children were visited above.
        if (element->FirstChildElement() != nullptr || element->GetText() == nullptr) {
            return;
        }
        const std::string name = element->Name();
        const TableColumn* column = nullptr;
        // The first rule that fits wins, so a rule for one table has to stand before one with a
        // wildcard that covers it too.
        for (const TableColumn& candidate : columns) {
            if (candidate.column == name && wildcardMatch(candidate.table.c_str(), tableName.c_str())) {
                column = &candidate;
                break;
            }
        }
        // One cell may hold several files: "a.png, 0, b.png" gives two, since the spaces are
        // trimmed and the "0" is passed over.
        std::istringstream values(element->GetText());
        for (std::string value; std::getline(values, value, ',');) {
            value = trimmed(value);
            if (value.empty() || value == "0" || !namesFile(value)) {
                continue;
            }
            // With no rule the folder is unknown and nothing can be wished for. A column of the
            // kind "skip" also adds nothing, but it gets no note, as it matches none of the
            // branches.
            if (column == nullptr) {
                unplaced.insert(name);
            } else if (column->kind == "picture") {
                PictureUseSeen seen;
                seen.listed = true;
                seen.useKnown = pictureUseNamed(column->use, seen.use);
                // Marks the use as given by a list, so it takes the place of one seen on a
                // layout's node. A column without a use leaves both flags false.
                seen.useGiven = seen.useKnown;
                seen.owner = ownerOf(element, column->ownerColumn);
                seen.mirrored = column->mirrored;
                collector.picture(column->folder + value, nullptr, &seen);
            } else if (column->kind == "sheet") {
                collector.sheet(column->folder + value);
            } else if (column->kind == "font") {
                collector.font(column->folder + value);
            } else if (column->kind == "sound") {
                collector.sound(column->folder + value);
            } else if (column->kind == "rig") {
                collector.rig(column->folder + value,
                              rowLabel(element->Parent()->ToElement(), tableName) + " <" + name + ">");
            }
        }
    };
    if (const tinyxml2::XMLElement* root = document.FirstChildElement()) {
        visit(root);
    }
    for (const std::string& name : unplaced) {
        wishes.notes.push_back(tableName + ": the column <" + name +
                               "> names files, but the table-columns list does not say where they go");
    }
}

void readNamedList(const std::string& text, const std::string& label, ContentWishes& wishes)
{
    static constexpr char kCurrencyWord[] = "currency:";
    Collector collector(wishes, label);
    forEachListLine(text, label, [&](const std::vector<std::string>& parts, const std::string& where) {
        const std::string& kind = parts[0];
        // What follows a picture's or a frame's name: a size, a use, "covered", "dark-ink",
        // "mirrored", a text key, each at most once.
        const size_t named = kind == "frame" ? 3 : 2;
        BoxSize size;
        bool sized = false;
        PictureUseSeen seen;
        seen.listed = true;
        // Too few words make this false, which keeps the branches below from reading names that
        // are not there.
        bool describedWell = parts.size() >= named;
        // Runs for lines of other kinds too, where the result is not used: in "font a.fnt 24" the
        // "24" fits no option, but the font branch does not ask.
        for (size_t i = named; describedWell && i < parts.size(); ++i) {
            if (!sized && parseSize(parts[i], size)) {
                sized = true;
            } else if (!seen.useKnown && pictureUseNamed(parts[i], seen.use) && seen.use != PictureUse::kCurrency) {
                seen.useKnown = true;
                seen.useGiven = true;
            } else if (!seen.useKnown && parts[i].rfind(kCurrencyWord, 0) == 0 &&
                       parts[i].size() > std::strlen(kCurrencyWord)) {
                seen.use = PictureUse::kCurrency;
                seen.useKnown = true;
                seen.useGiven = true;
                seen.owner = parts[i].substr(std::strlen(kCurrencyWord));
            } else if (!seen.covered && parts[i] == "covered") {
                seen.covered = true;
            } else if (seen.tone == PictureTone::kAny && parts[i] == "dark-ink") {
                // The word speaks of the ink and the wish keeps the tone of the picture, so dark
                // ink is stored as kLight.
                seen.tone = PictureTone::kLight;
            } else if (!seen.mirrored && parts[i] == "mirrored") {
                seen.mirrored = true;
            } else if (seen.text.empty() && parts[i].size() > 1 && parts[i][0] == '@') {
                // Kept as a key with its "@" for now; resolveTexts puts the text in its place once
                // the text maps are read.
                seen.text = parts[i];
            } else {
                describedWell = false;
            }
        }
        if (kind == "picture" && describedWell) {
            collector.picture(parts[1], sized ? &size : nullptr, &seen);
        } else if (kind == "frame" && describedWell) {
            collector.frame(parts[1], parts[2], sized ? &size : nullptr, &seen);
        } else if (kind == "font" && (parts.size() == 2 || parts.size() == 3)) {
            // atoi gives 0 for a word that is no number, and the range check refuses it. Without a
            // third word the 0 means that the size from the name stays.
            const int pixels = parts.size() == 3 ? std::atoi(parts[2].c_str()) : 0;
            if (parts.size() == 3 && (pixels < 4 || pixels > 256)) {
                wishes.problems.push_back(where + ": a font size is 4 to 256 pixels");
                return;
            }
            collector.font(parts[1], pixels);
        } else if (kind == "sound" && parts.size() == 2) {
            collector.sound(parts[1]);
        } else if (kind == "rig" && parts.size() == 2 && baseName(parts[1]).find('.') == std::string::npos) {
            collector.rig(parts[1], where);
        } else if (kind == "rig-picture" && parts.size() == 4) {
            // A collector of its own, so that the wish remembers the line and a later message
            // about a missing rig picture can point to it.
            Collector(wishes, where).rigPicture(parts[1], parts[2], parts[3]);
        } else {
            wishes.problems.push_back(where +
                                      ": expected \"picture PATH [WxH] [USE|currency:NAME] [covered] [dark-ink] "
                                      "[mirrored] [@KEY]\", \"frame SHEET FRAME [WxH] [USE|currency:NAME] [covered] "
                                      "[dark-ink] [mirrored] [@KEY]\", "
                                      "\"font PATH [PIXELS]\", \"sound PATH\", \"rig FOLDER/NAME\" or "
                                      "\"rig-picture PATH RIG PICTURE\"");
        }
    });
}

// Adds the items of one text map to texts. A map that is not well formed is reported and adds
// nothing.
void readTextMap(const std::string& xmlText, const std::string& label, std::map<std::string, std::string>& texts,
                 std::vector<std::string>& problems)
{
    tinyxml2::XMLDocument document;
    if (document.Parse(xmlText.c_str(), xmlText.size()) != tinyxml2::XML_SUCCESS) {
        problems.push_back(label + ": not well-formed XML: " + document.ErrorStr());
        return;
    }
    const tinyxml2::XMLElement* root = document.FirstChildElement();
    for (const tinyxml2::XMLElement* item = root != nullptr ? root->FirstChildElement("item") : nullptr;
         item != nullptr; item = item->NextSiblingElement("item")) {
        const char* key = item->Attribute("key");
        // The first text for a key stays, so of several maps the one read first wins. An item
        // without a key is passed over.
        if (key == nullptr || texts.count(key) != 0) {
            continue;
        }
        std::string text = item->GetText() != nullptr ? item->GetText() : "";
        // "Gold{n}Pack" becomes two lines. The search goes on from the new line break, so each
        // mark is replaced once.
        for (size_t at = text.find("{n}"); at != std::string::npos; at = text.find("{n}", at)) {
            text.replace(at, 3, "\n");
        }
        texts[key] = text;
    }
}

// Puts texts in the place of keys, in what pictures show and in their owners, since an owner read
// from a table can be a key as well. It has to run after all naming, or later keys would stay.
void resolveTexts(const std::map<std::string, std::string>& texts, ContentWishes& wishes)
{
    auto resolve = [&](std::string& text, const std::string& picture, const std::string& namedBy) {
        if (text.empty() || text[0] != '@') {
            return;
        }
        // Looked up with its "@", so the keys in the text maps have to carry it too.
        const auto found = texts.find(text);
        if (found == texts.end()) {
            wishes.problems.push_back(picture + " (named by " + namedBy + "): the text map holds no " + text);
            // Emptied so that the bare key is not kept as the picture's text.
            text.clear();
        } else {
            text = found->second;
        }
    };
    auto resolveWish = [&](PictureWish& wish, const std::string& picture) {
        resolve(wish.look.text, picture, wish.namedBy);
        resolve(wish.look.owner, picture, wish.namedBy);
    };
    for (auto& [path, wish] : wishes.pictures) {
        resolveWish(wish, path);
    }
    for (auto& [path, sheet] : wishes.sheets) {
        for (auto& [frame, wish] : sheet.frames) {
            resolveWish(wish, frame + " of " + path);
        }
    }
}

// Reports each picture and frame used as a currency whose owner has no emblem. scanContent calls
// it before resolveTexts, so owners are compared as the lists and tables give them.
void checkCurrencies(ContentWishes& wishes)
{
    auto check = [&](const PictureWish& wish, const std::string& picture) {
        if (wish.look.use == PictureUse::kCurrency && !hasCurrencyEmblem(wish.look.owner)) {
            wishes.problems.push_back(picture + " (named by " + wish.namedBy + "): no currency is called \"" +
                                      wish.look.owner + "\"");
        }
    };
    for (const auto& [path, wish] : wishes.pictures) {
        check(wish, path);
    }
    for (const auto& [path, sheet] : wishes.sheets) {
        for (const auto& [frame, wish] : sheet.frames) {
            check(wish, frame + " of " + path);
        }
    }
}

ContentFolders contentFolders(const std::string& contentRoot)
{
    // "content" and "content/" give the same folders. An empty root stays empty, so the paths are
    // relative to the current folder and not to "/".
    const std::string root = contentRoot.empty() || contentRoot.back() == '/' ? contentRoot : contentRoot + "/";
    return {root + "layouts/",
            root + "data/tables/",
            root + "art/named_in_code.txt",
            root + "art/table_columns.txt",
            root + "anim/",
            {root + "data/tables/contents.xml", root + "data/game_common/contents_pre_hot_upgrade.xml"}};
}

ContentWishes scanContent(const std::string& contentRoot, std::vector<std::string>* inputs)
{
    const ContentFolders folders = contentFolders(contentRoot);
    ContentWishes wishes;
    // Shared by the main sources: a file that cannot be read becomes a problem, and one that can
    // is added to inputs when the caller wants the list.
    auto read = [&](const std::string& path, std::string& text) {
        bool ok = false;
        text = readFile(path, ok);
        if (!ok) {
            wishes.problems.push_back(path + ": cannot be read");
        } else if (inputs != nullptr) {
            inputs->push_back(path);
        }
        return ok;
    };
    std::string text;
    // The fragments' pictures are wished for by the layouts that use them.
    const tdbi::FragmentLookup fragments = tdbi::fragmentFolder(folders.layouts + "fragments");
    // Not recursive, so the fragments folder inside is not scanned as if it held layouts.
    for (const std::string& layout : filesUnder(folders.layouts, ".json", false)) {
        if (read(folders.layouts + layout, text)) {
            scanLayoutSource(text, "layouts/" + layout, wishes, fragments);
        }
    }
    std::vector<TableColumn> columns;
    // When this list cannot be read, columns stays empty and the tables are still scanned, so
    // their file columns turn up as notes beside the problem.
    if (read(folders.tableColumns, text)) {
        columns = readTableColumns(text, "art/table_columns.txt", wishes.problems);
    }
    for (const std::string& table : filesUnder(folders.tables, ".xml", true)) {
        if (read(folders.tables + table, text)) {
            scanTable(text, table, columns, wishes);
        }
    }
    // Read after the tables. Between two uses given by lists the first one stays, so a table
    // column's use holds against this list, except that a currency still wins.
    if (read(folders.namedList, text)) {
        readNamedList(text, "art/named_in_code.txt", wishes);
    }
    for (const std::string& file : filesUnder(folders.rigs, ".rig", false)) {
        if (read(folders.rigs + file, text)) {
            // Cuts off ".rig". Sources are kept by this name alone, so "a/hero" and "b/hero" would
            // both be made from hero.rig.
            const std::string name = file.substr(0, file.size() - 4);
            RigResult rig = parseRig(text, "anim/" + file, name);
            if (rig.ok()) {
                wishes.rigSources[name] = std::move(rig.rig);
            } else {
                wishes.problems.push_back(rig.error);
            }
        }
    }
    // Only possible now, since layouts, tables and the list may name a rig before its source has
    // been read.
    for (const auto& [path, rig] : wishes.rigs) {
        if (wishes.rigSources.count(rig.name) == 0) {
            wishes.problems.push_back(rig.namedBy + ": no rig source makes it (content/anim/" + rig.name + ".rig)");
        }
    }
    for (const auto& [path, picture] : wishes.rigPictures) {
        const auto source = wishes.rigSources.find(picture.rig);
        // A negative answer means that the rig has no picture of that name.
        if (source == wishes.rigSources.end() || source->second.pictureNamed(picture.picture) < 0) {
            wishes.problems.push_back(picture.namedBy + ": " + path + ": content/anim/" + picture.rig +
                                      ".rig has no picture \"" + picture.picture + "\"");
        }
    }
    checkCurrencies(wishes);
    // The text maps are optional: only the texts pictures ask for must be in them.
    std::map<std::string, std::string> texts;
    for (const std::string& textMap : folders.textMaps) {
        std::error_code error;
        // A map that does not exist is passed over; one that exists but cannot be read is a
        // problem.
        if (!std::filesystem::is_regular_file(textMap, error)) {
            continue;
        }
        bool ok = false;
        text = readFile(textMap, ok);
        if (!ok) {
            wishes.problems.push_back(textMap + ": cannot be read");
            continue;
        }
        // A map that lies in the tables folder was already read as a table, so this keeps its path
        // from being listed twice.
        if (inputs != nullptr && std::find(inputs->begin(), inputs->end(), textMap) == inputs->end()) {
            inputs->push_back(textMap);
        }
        readTextMap(text, textMap, texts, wishes.problems);
    }
    // Comes after all maps are in, because a key missing from the first may be in the second.
    resolveTexts(texts, wishes);
    return wishes;
}

}  // namespace art
