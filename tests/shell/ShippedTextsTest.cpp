// Every text key the game can show, against the text maps it ships: a key without its text
// shows the player an empty label, box or tip. The keys come from the code's literals, from the
// keys the code composes from a type, a number or a table's column, and from the design tables.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/TextMap.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "shell/kit/CityBuildings.h"
#include "state/scene/TransitionScene.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/SingletonResets.h"

TIDE_TEST_RESET(shippedTexts)
{
    textMap.clear();
}

// Named, since its test files compile together: the names here must not meet theirs.
namespace shipped_texts {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using Texts = std::map<std::string, std::string>;

// The repository: the code's folders and the content beside them.
const std::string kRoot = std::string(HARBOUR_CONTENT_DIR) + "../";

std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

constexpr const char* kStartupTexts = "data/game_common/contents_pre_hot_upgrade.xml";
constexpr const char* kFullTexts = "data/tables/contents.xml";

// The text map the files give, each over the ones before it, as the game loads them.
Texts shippedTextMap(std::initializer_list<const char*> paths)
{
    textMap.clear();
    for (const char* path : paths) {
        const std::string text = readFile(std::string(HARBOUR_CONTENT_DIR) + path);
        EXPECT_FALSE(text.empty()) << path;
        mergeTextMap(text, path);
    }
    Texts texts = textMap;
    textMap.clear();
    return texts;
}

// What the screens shown before the player load read: the start-up file alone.
const Texts& startupTexts()
{
    static const Texts texts = shippedTextMap({kStartupTexts});
    return texts;
}

// What every other screen reads: the full file over the start-up one.
const Texts& fullTexts()
{
    static const Texts texts = shippedTextMap({kStartupTexts, kFullTexts});
    return texts;
}

bool hasText(const Texts& texts, const std::string& key)
{
    auto found = texts.find(key);
    return found != texts.end() && !found->second.empty();
}

// The files of the folders under the root with one of the extensions, by path from the root, sorted.
Names filesUnder(std::initializer_list<const char*> folders, std::initializer_list<const char*> extensions)
{
    Names files;
    for (const char* folder : folders) {
        const fs::path top = fs::path(kRoot) / folder;
        if (!fs::is_directory(top)) {
            continue;
        }
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top)) {
            const std::string extension = entry.path().extension().string();
            if (entry.is_regular_file() &&
                std::find(extensions.begin(), extensions.end(), extension) != extensions.end()) {
                files.push_back(fs::relative(entry.path(), kRoot).generic_string());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// ---- The code's literals ----

struct Literal {
    std::string text;
    std::string file;
    int line = 0;
    // Joined to something by "+": a part of a key the code composes.
    bool composed = false;
};

std::string placeOf(const std::string& file, int line)
{
    return file + ":" + std::to_string(line);
}

// The "@..." string literals of one C++ source and those a text look-up takes directly, outside
// comments and character literals.
std::vector<Literal> keyLiteralsOf(const std::string& source, const std::string& file)
{
    // A token as a stretch of the source: a literal's text without its quotes.
    struct Token {
        std::size_t begin;
        std::size_t size;
        bool literal;
        int line;
    };
    std::vector<Token> tokens;
    int line = 1;
    std::size_t i = 0;
    const std::size_t n = source.size();
    auto skipTo = [&](std::size_t end) {
        end = std::min(end, n);
        for (; i < end; ++i) {
            line += source[i] == '\n' ? 1 : 0;
        }
    };
    auto quotedEnd = [&](char quote) {
        std::size_t end = i + 1;
        while (end < n && source[end] != quote && source[end] != '\n') {
            end += source[end] == '\\' ? 2 : 1;
        }
        return std::min(end, n);
    };
    auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    while (i < n) {
        const char c = source[i];
        if (source.compare(i, 2, "//") == 0) {
            skipTo(source.find('\n', i));
        } else if (source.compare(i, 2, "/*") == 0) {
            const std::size_t end = source.find("*/", i + 2);
            skipTo(end == std::string::npos ? n : end + 2);
        } else if (c == '"') {
            const std::size_t end = quotedEnd('"');
            tokens.push_back({i + 1, end - i - 1, true, line});
            skipTo(end + 1);
        } else if (c == '\'') {
            skipTo(quotedEnd('\'') + 1);
        } else if (isWord(c)) {
            std::size_t end = i;
            // A number's digit separators stay inside it.
            const bool number = std::isdigit(static_cast<unsigned char>(c)) != 0;
            while (end < n && (isWord(source[end]) || (number && source[end] == '\''))) {
                ++end;
            }
            if (end < n && source[end] == '"' && source[end - 1] == 'R') {
                // A raw literal: R"delimiter( ... )delimiter".
                const std::size_t open = std::min(source.find('(', end), n);
                const std::string close = ")" + source.substr(end + 1, open - end - 1) + "\"";
                const std::size_t last = std::min(source.find(close, open), n);
                tokens.push_back({std::min(open + 1, last), last - std::min(open + 1, last), true, line});
                skipTo(last == n ? n : last + close.size());
            } else {
                tokens.push_back({i, end - i, false, line});
                i = end;
            }
        } else {
            if (!std::isspace(static_cast<unsigned char>(c))) {
                tokens.push_back({i, 1, false, line});
            }
            skipTo(i + 1);
        }
    }
    auto is = [&](std::size_t at, const char* text) {
        return at < tokens.size() && source.compare(tokens[at].begin, tokens[at].size, text) == 0;
    };
    std::vector<Literal> literals;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const Token& token = tokens[k];
        if (!token.literal || token.size == 0) {
            continue;
        }
        const bool lookedUp = k >= 2 && is(k - 1, "(") && (is(k - 2, "lookUpText") || is(k - 2, "lookUpOptionalText"));
        if (source[token.begin] != '@' && !lookedUp) {
            continue;
        }
        const bool composed = (k > 0 && is(k - 1, "+")) || is(k + 1, "+");
        literals.push_back({source.substr(token.begin, token.size), file, token.line, composed});
    }
    return literals;
}

// Every library's sources: the engine, the game's folders and the program.
const std::vector<Literal>& codeLiterals()
{
    static const std::vector<Literal> literals = [] {
        std::vector<Literal> all;
        for (const std::string& file : filesUnder({"base", "engine", "json", "net", "data", "state", "foundation",
                                                   "rules", "shell", "battle", "screens", "app"},
                                                  {".cpp", ".h"})) {
            for (Literal& literal : keyLiteralsOf(readFile(kRoot + file), file)) {
                all.push_back(std::move(literal));
            }
        }
        return all;
    }();
    return literals;
}

// The screens before the player load read the start-up file alone: the login road, the loading
// bar and the request road's errors and waiting. A null key: every key the path names.
struct StartupReader {
    const char* path;
    const char* key;
};
const StartupReader kStartupReaders[] = {
    {"net/", nullptr},
    {"state/scene/", nullptr},
    {"state/update/", nullptr},
    {"shell/login/", nullptr},
    {"shell/kit/SmallLoadingLayer.cpp", nullptr},
    // A request's error tip, shown on the login road too.
    {"shell/kit/RisingTextLayer.cpp", "@connect_error_7"},
};

const Texts& textsReadBy(const std::string& file, const std::string& key)
{
    for (const StartupReader& reader : kStartupReaders) {
        if (file.compare(0, std::strlen(reader.path), reader.path) == 0 &&
            (reader.key == nullptr || key == reader.key)) {
            return startupTexts();
        }
    }
    return fullTexts();
}

// ---- The design tables ----

struct Cell {
    std::string column;
    std::string text;
    int line;
};

// One element of a table file: its attributes and the texts of its children that hold no
// elements, by name.
struct TableRow {
    std::string file;
    std::vector<Cell> cells;

    std::string operator[](const std::string& column) const
    {
        for (const Cell& cell : cells) {
            if (cell.column == column) {
                return cell.text;
            }
        }
        return std::string();
    }
};

void collectRows(const tinyxml2::XMLElement* element, const std::string& file, std::vector<TableRow>& rows)
{
    TableRow row{file, {}};
    for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next()) {
        row.cells.push_back({attribute->Name(), attribute->Value(), element->GetLineNum()});
    }
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        if (child->FirstChildElement() == nullptr) {
            row.cells.push_back(
                {child->Name(), child->GetText() != nullptr ? child->GetText() : "", child->GetLineNum()});
        } else {
            collectRows(child, file, rows);
        }
    }
    if (!row.cells.empty()) {
        rows.push_back(std::move(row));
    }
}

// Every table the player load reads (the text maps aside), by file path under the tables.
const std::vector<TableRow>& tableRows()
{
    static const std::vector<TableRow> rows = [] {
        std::vector<TableRow> all;
        for (const std::string& path : filesUnder({"content/data/tables"}, {".xml"})) {
            const std::string file = path.substr(std::strlen("content/data/tables/"));
            if (file == "contents.xml") {
                continue;
            }
            tinyxml2::XMLDocument document;
            const std::string text = readFile(kRoot + path);
            EXPECT_EQ(tinyxml2::XML_SUCCESS, document.Parse(text.c_str(), text.size())) << path;
            if (document.RootElement() != nullptr) {
                collectRows(document.RootElement(), file, all);
            }
        }
        return all;
    }();
    return rows;
}

Names splitList(const std::string& text)
{
    Names parts;
    std::istringstream list(text);
    std::string part;
    while (std::getline(list, part, ',')) {
        part.erase(0, part.find_first_not_of(" \t\r\n"));
        part.erase(part.find_last_not_of(" \t\r\n") + 1);
        if (!part.empty()) {
            parts.push_back(part);
        }
    }
    return parts;
}

// The values of the columns in the table files' rows that pass the filter (list cells split at
// ","), each made into a key, without repeats.
Names columnKeys(std::initializer_list<const char*> files, std::initializer_list<const char*> columns,
                 const std::string& before, const std::string& after,
                 const std::function<bool(const TableRow&)>& filter = nullptr)
{
    std::set<std::string> keys;
    for (const TableRow& row : tableRows()) {
        if (std::find(files.begin(), files.end(), row.file) == files.end() || (filter && !filter(row))) {
            continue;
        }
        for (const char* column : columns) {
            for (const std::string& value : splitList(row[column])) {
                keys.insert(before + value + after);
            }
        }
    }
    return Names(keys.begin(), keys.end());
}

Names keysOf(const Names& names, const std::string& before, const std::string& after)
{
    Names keys;
    for (const std::string& name : names) {
        keys.push_back(before + name + after);
    }
    return keys;
}

Names numberedKeys(const std::string& before, int first, int last, const std::string& after)
{
    Names keys;
    for (int n = first; n <= last; ++n) {
        keys.push_back(before + std::to_string(n) + after);
    }
    return keys;
}

Names buildingKeys()
{
    Names keys;
    for (int index = kBuildingCastle; index <= kBuildingMarket; ++index) {
        keys.push_back(buildingKeyOf(index));
    }
    return keys;
}

// Every award type a drop may carry: the resources, a card and an item.
Names awardTypes()
{
    Names types = resourceAwardTypes();
    types.push_back("card");
    types.push_back("item");
    return types;
}

// A literal the code builds keys around, or one that is no key of the shipped maps: what it is,
// and the keys it can give, or who else supplies them.
struct Composed {
    const char* file;
    const char* literal;
    const char* what;
    Names keys;
    // Set where the keys are not the shipped maps' to hold: where they come from.
    const char* source = nullptr;
};

const std::vector<Composed>& composedKeys()
{
    static const std::vector<Composed> rows = {
        {"state/scene/TransitionScene.cpp", "@tips_1_", "a loading screen's tip",
         numberedKeys("@tips_1_", 1, kLoadingTipCount, "_desc")},
        {"shell/kit/GameResources.cpp", "@res_", "a currency's name when its table row has none",
         keysOf(resourceAwardTypes(), "@res_", "")},
        {"shell/views/LongPressPopLayer.cpp", "@", "a resource award's detail box",
         keysOf(resourceAwardTypes(), "@", "_desc")},
        {"screens/city/CityBuildingStates.cpp", "@", "a building's name on the city", keysOf(buildingKeys(), "@", "")},
        {"screens/city/BuildingPromotionLayer.cpp", "@", "a building's name on its level-up",
         keysOf(buildingKeys(), "@", "")},
        {"screens/city/MessageText.cpp", "@", "a resource award's name in a message",
         keysOf(resourceAwardTypes(), "@", "_name")},
        {"screens/city/MessageText.cpp",
         "@",
         "a value of a type-1 message",
         {},
         "the server: the values of a type-1 message's data, each read as \"@<value>_name\""},
        {"screens/inventory/AwardsLayer.cpp", "@", "a claimed resource's tip",
         keysOf(resourceAwardTypes(), "@", "_name")},
        {"screens/inventory/StorehouseActions.cpp", "@", "an opened box's award tips",
         keysOf(awardTypes(), "@", "_name")},
        {"screens/inventory/StorehouseActions.cpp", "@storehouse_", "the quality of a box or key without its partner",
         columnKeys({"item_material.xml", "item_pack.xml"}, {"quality"}, "@storehouse_", "",
                    [](const TableRow& row) { return row["item_type"] == "3" || row["item_type"] == "7"; })},
        {"screens/heroes/TrainTroopLayer.cpp", "@", "a troop level-up's currency",
         columnKeys({"troop_lvup.xml"}, {"upgradecardnumtype"}, "@", "_name")},
        {"screens/buildings/SmithyForgeLayer.cpp", "@", "an equipment's attribute",
         columnKeys({"item_equip.xml"}, {"property"}, "@", "")},
        {"screens/buildings/SmithyWillCombineLayer.cpp", "@", "an artifact's attributes",
         columnKeys({"item_equip.xml"}, {"property", "extra"}, "@", "")},
        {"screens/inventory/ItemDescriptionLines.cpp", "@", "an equipment's attribute lines",
         columnKeys({"item_equip.xml"}, {"property", "extra"}, "@", "")},
        {"screens/activities/ActivityCanBaiLayer.cpp", "@", "a worship award's attributes",
         columnKeys({"item_equip.xml"}, {"property", "extra"}, "@", "")},
        {"screens/activities/GetExpCopperLayer.cpp", "@", "the open days of a closed island offer",
         columnKeys({"fightexp.xml", "fightcoppers.xml"}, {"opendate"}, "@", "")},
        {"screens/pvp/IslandRules.cpp", "@fightexp_", "an experience island's state",
         numberedKeys("@fightexp_", 101, 103, "")},
        {"screens/pvp/IslandRules.cpp", "@fightcopper_", "a copper island's state",
         numberedKeys("@fightcopper_", 101, 103, "")},
        // The story box reads the key's "_1", "_2" ... up to the first gap.
        {"screens/chapters/BeginCartoonScene.cpp", "@yd1_desc", "the opening story", {"@yd1_desc_1"}},
        {"screens/chapters/BeginCartoonScene.cpp", "@yd2_desc", "the story before the role", {"@yd2_desc_1"}},
        {"screens/chapters/ChapterDialogLayer.cpp", "@yd1_desc", "the opening story", {"@yd1_desc_1"}},
        {"battle/BattleHud.cpp",
         "@",
         "a side's leader",
         {},
         "the battle record: a side's \"leader\", a key when it starts with \"@\", else a player's name"},
        {"screens/social/PlayerSearchRules.cpp",
         "@..=voyages",
         "the search box's test phrase",
         {},
         "no text: a phrase the player types"},
    };
    return rows;
}

bool isListed(const Literal& literal)
{
    return std::any_of(composedKeys().begin(), composedKeys().end(),
                       [&](const Composed& row) { return literal.file == row.file && literal.text == row.literal; });
}

struct TableColumn {
    const char* file;
    const char* column;
};

bool isIn(const TableColumn* begin, const TableColumn* end, const TableRow& row, const Cell& cell)
{
    return std::any_of(begin, end, [&](const TableColumn& c) { return row.file == c.file && cell.column == c.column; });
}

// Columns holding a key the code reads with "_1", "_2" ... after it, up to the first gap.
const TableColumn kBaseKeyColumns[] = {
    {"chapter.xml", "synopsis"},
};

// Columns whose text the screens show as it stands (a template with its own placeholders).
const TableColumn kShownColumns[] = {
    {"message.xml", "data"},
};

TEST(ShippedTextsTest, EveryKeyTheCodeNamesHasAText)
{
    ASSERT_FALSE(codeLiterals().empty());
    Names missing;
    for (const Literal& literal : codeLiterals()) {
        if (literal.composed || isListed(literal)) {
            continue;
        }
        if (!hasText(textsReadBy(literal.file, literal.text), literal.text)) {
            missing.push_back(literal.text + " at " + placeOf(literal.file, literal.line));
        }
    }
    EXPECT_EQ(Names{}, missing);
}

TEST(ShippedTextsTest, EveryKeyTheCodeComposesHasAText)
{
    Names unlisted;
    for (const Literal& literal : codeLiterals()) {
        if (literal.composed && !isListed(literal)) {
            unlisted.push_back(literal.text + " at " + placeOf(literal.file, literal.line));
        }
    }
    // A key built in a new place is listed here with the keys it can build.
    EXPECT_EQ(Names{}, unlisted);

    Names missing;
    for (const Composed& row : composedKeys()) {
        SCOPED_TRACE(row.what);
        const bool stillThere = std::any_of(codeLiterals().begin(), codeLiterals().end(), [&](const Literal& literal) {
            return literal.file == row.file && literal.text == row.literal;
        });
        EXPECT_TRUE(stillThere) << row.file << " no longer names \"" << row.literal << "\"";
        if (row.source != nullptr) {
            continue;
        }
        EXPECT_FALSE(row.keys.empty()) << row.file;
        for (const std::string& key : row.keys) {
            if (!hasText(textsReadBy(row.file, key), key)) {
                missing.push_back(key + " (" + row.what + ", " + row.file + ")");
            }
        }
    }
    EXPECT_EQ(Names{}, missing);
}

TEST(ShippedTextsTest, EveryKeyTheTablesNameHasAText)
{
    ASSERT_FALSE(tableRows().empty());
    Names missing;
    for (const TableRow& row : tableRows()) {
        for (const Cell& cell : row.cells) {
            if (isIn(std::begin(kShownColumns), std::end(kShownColumns), row, cell)) {
                continue;
            }
            const bool base = isIn(std::begin(kBaseKeyColumns), std::end(kBaseKeyColumns), row, cell);
            for (const std::string& named : splitList(cell.text)) {
                if (named[0] != '@') {
                    continue;
                }
                const std::string key = base ? named + "_1" : named;
                if (!hasText(fullTexts(), key)) {
                    missing.push_back(key + " at " + placeOf(row.file, cell.line) + " (" + cell.column + ")");
                }
            }
        }
    }
    EXPECT_EQ(Names{}, missing);
}

// A layout's labels and a template column's texts reach the player as they stand: a key there
// would show raw.
TEST(ShippedTextsTest, NoKeyIsShownAsItStands)
{
    const Names layouts = filesUnder({"content/layouts"}, {".json"});
    ASSERT_FALSE(layouts.empty());
    Names shown;
    for (const std::string& layout : layouts) {
        std::istringstream text(readFile(kRoot + layout));
        std::string line;
        for (int number = 1; std::getline(text, line); ++number) {
            if (line.find("\"@") != std::string::npos) {
                shown.push_back(placeOf(layout, number));
            }
        }
    }
    for (const TableRow& row : tableRows()) {
        for (const Cell& cell : row.cells) {
            if (!cell.text.empty() && cell.text[0] == '@' &&
                isIn(std::begin(kShownColumns), std::end(kShownColumns), row, cell)) {
                shown.push_back(cell.text + " at " + placeOf(row.file, cell.line) + " (" + cell.column + ")");
            }
        }
    }
    EXPECT_EQ(Names{}, shown);
}

// The keys whose texts differ between two maps, or that one of them lacks.
Names differingKeys(const Texts& expected, const Texts& loaded)
{
    std::set<std::string> keys;
    for (const auto& [key, text] : expected) {
        auto found = loaded.find(key);
        if (found == loaded.end() || found->second != text) {
            keys.insert(key);
        }
    }
    for (const auto& entry : loaded) {
        if (expected.count(entry.first) == 0) {
            keys.insert(entry.first);
        }
    }
    return Names(keys.begin(), keys.end());
}

// The screens' tests take their texts from the bundle the build made of the same files (a
// difference: the bundle's copies are older than the content's).
TEST(ShippedTextsTest, ScreenTestsLoadTheTextsTheGameShips)
{
    // Read from the sources first: reading them empties the map.
    const Texts& startup = startupTexts();
    const Texts& full = fullTexts();
    tide::test::loadStartupTexts();
    EXPECT_EQ(Names{}, differingKeys(startup, textMap));
    tide::test::loadShippedTexts();
    EXPECT_EQ(Names{}, differingKeys(full, textMap));
    EXPECT_NE("", tide::test::shippedText("@pop_award_success"));
    EXPECT_EQ(tide::test::shippedText("@pop_award_success"), lookUpText("@pop_award_success"));
}

}  // namespace shipped_texts
