// The design tables and the players the demo and the roads store agree with each other: one
// row per rule, and a break of a rule names the table (or record), the row and what breaks.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/AchievementTables.h"
#include "data/ArenaTables.h"
#include "data/BuildingTables.h"
#include "data/CardTables.h"
#include "data/ChapterTables.h"
#include "data/ConfigTable.h"
#include "data/DockTables.h"
#include "data/EndlessTables.h"
#include "data/GuideTables.h"
#include "data/HelpTables.h"
#include "data/ItemTables.h"
#include "data/JobTables.h"
#include "data/ShopTables.h"
#include "data/StarPowerTables.h"
#include "data/SummonTables.h"
#include "data/TableStages.h"
#include "data/TroopTables.h"
#include "data/VipTables.h"
#include "engine/core/TDFileUtils.h"
#include "engine/core/linux/TDPlatformPaths.h"
#include "json/JsonValue.h"
#include "net/RecordView.h"
#include "tests/content/ContentTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PooledTest.h"

// Named, so that the helpers stay apart from those of the other content tests built with it.
namespace content_rules {
namespace {

using JsonCore::Value;
using tinyxml2::XMLElement;
using Names = std::vector<std::string>;

// Both users of this path treat it as a plain prefix: table() appends a file name to it, and
// tableFiles() cuts the same number of characters off each path found. The trailing slash
// therefore has to stay, and HARBOUR_BUNDLE_DIR has to end in one too, since nothing is put
// between the two parts.
const std::string kTables = std::string(HARBOUR_BUNDLE_DIR) + "download/data/";
// Defined before kDemoPlayers and kRoads because both are built from it: within one source file
// such constants are initialised in the order they are written, so moving it below them would have
// them read an unbuilt string.
const std::string kContent = HARBOUR_CONTENT_DIR;
const std::string kDemoPlayers = kContent + "scenarios/demo/rplayer.init.json";
const std::string kRoads = kContent + "../tests/fixtures/taps/";

// The buildings whose level the player raises (the castle's level is the player's own).
const char* const kBuildings[] = {"castle", "tavern", "dock", "tower", "smithy", "lab", "market"};

// A box stage ("icon_type" this and above) is opened, never fought: it gives no stars.
constexpr int kBoxStage = 100;
// The most stars a single fight gives. It serves three checks: the ceiling of a chapter's star
// boxes (fights times 3), the upper end of a won fight's stars, and the mark a fight must reach
// for its chapter to be perfect.
constexpr int kStarsAFight = 3;

// The award types the client draws as a resource (by the type itself)...
const std::set<std::string> kResourceTypes = {"copper", "gold",   "rum",    "cash",  "compass", "rmb",       "dollar",
                                              "mana",   "renown", "energy", "honor", "exp",     "castle_exp"};
// ... and those of them a player can hold: a base value, or experience for him or his cards.
const std::set<std::string> kHeldResources = {"copper", "gold",   "rum",   "cash", "compass",
                                              "mana",   "energy", "honor", "exp",  "castle_exp"};

// What the castle's level-up names as opened, by its text key: the unlock table and key the
// game checks before it opens that thing. An announcement missing here names nothing known.
struct Opening {
    // Picks the table that unlockLevel() and hasUnlock() read, so the same key text can be asked
    // of either one.
    bool building;  // BuildingUnlockTable, else MenuUnlockTable
    const char* key;
};
// Looked up by the exact text, and two texts may lead to one unlock, as "@pirate_ship" and
// "@unlock_build_shipyard" both do with "ship". A new announcement in building_levelup.xml needs
// its entry here first, or the first rule reports it as naming nothing the game opens.
const std::map<std::string, Opening> kAnnouncements = {
    {"@tavern", {true, "tavern"}},
    {"@dock", {true, "dock"}},
    {"@tower", {true, "tower"}},
    {"@smithy", {true, "smithy"}},
    {"@lab", {true, "lab"}},
    {"@market", {true, "market"}},
    {"@pirate_ship", {true, "ship"}},
    {"@unlock_build_shipyard", {true, "ship"}},
    {"@unlock_fun_ladder", {true, "match"}},
    {"@unlock_fun_hero", {false, "hero"}},
    {"@unlock_fun_train", {false, "train"}},
    {"@unlock_fun_magic", {false, "magic"}},
    {"@unlock_fun_lineup", {false, "formation"}},
    {"@unlock_fun_arena", {false, "pvp"}},
    {"@unlock_fun_raids", {false, "raid"}},
};

// The first guide, which the new player plays at level 1, and what its steps open.
constexpr int kFirstGuideLevel = 1;
// Unlike an announcement, a touch text that is not listed here is passed over in silence. A new
// guide step that uses something with an unlock level is checked only once its text is added.
const std::map<std::string, Opening> kFirstGuideTouches = {
    {"@guide_touch_tavern", {true, "tavern"}},
    {"@guide_touch_summon_close", {true, "tavern"}},
    {"@guide_touch_lineup_open", {false, "formation"}},
    {"@guide_touch_lineup", {false, "formation"}},
};

// Range-for over a view's members and elements.
struct Members {
    // A reference, not a copy. Range-for keeps the Members value alive for the loop, but not a
    // temporary RecordView it was made from, so the object referred to has to belong to the record
    // or table behind the view and outlive the loop.
    const JsonCore::Object& object;
    auto begin() const { return object.getBegin(); }
    auto end() const { return object.getEnd(); }
};
Members members(const RecordView& view)
{
    return {view.asObject()};
}
// The list counterpart of Members, with the same demand on lifetime. Both exist because range-for
// looks for begin() and end(), while the JSON containers call theirs getBegin() and getEnd().
struct Elements {
    const JsonCore::Array& array;
    auto begin() const { return array.getBegin(); }
    auto end() const { return array.getEnd(); }
};
Elements elements(const RecordView& view)
{
    return {view.asArray()};
}

// The quotes make an empty key visible in a report: it shows as "" where it would otherwise leave
// a gap in the sentence.
std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// The pieces of a comma list, empty pieces (a trailing comma) left out.
Names pieces(const std::string& list)
{
    // For example, "a,,b," gives "a" and "b", and an empty text gives no pieces at all. Blanks are
    // kept, so "a, b" gives " b" with its leading space, which is then looked up just so.
    Names result;
    std::stringstream stream(list);
    std::string piece;
    while (std::getline(stream, piece, ',')) {
        if (!piece.empty()) {
            result.push_back(piece);
        }
    }
    return result;
}

// A key column's "none".
bool isNone(const std::string& key)
{
    // Tables write "no key" both as a blank and as "0", so the key checks skip either one before
    // they look a key up.
    return key.empty() || key == "0";
}

// Gives "" alike for a null element, for a missing child and for a child without text, so a caller
// cannot tell these apart. The test of GetText() is needed because a std::string must not be built
// from a null pointer. Only direct children are searched.
std::string textOf(const XMLElement* element, const char* child)
{
    const XMLElement* found = element != nullptr ? element->FirstChildElement(child) : nullptr;
    return found != nullptr && found->GetText() != nullptr ? found->GetText() : "";
}

// The row an element lies in, named by the first key-like child of it or of its nearest
// ancestor that has one.
std::string rowOf(const XMLElement* element)
{
    // The order is a ranking: at each level the names are tried from first to last before the walk
    // moves up. An element with both a "key" and an "id" is named by its "key", and an "id" close
    // by wins over a "key" further out.
    static const char* const kRowKeys[] = {"key",      "Key",      "index",     "lv",  "level",
                                           "lvnumber", "link_key", "formatkey", "day", "id"};
    // The parent of the root element is the document, for which ToElement() gives null, and that
    // ends the walk. The result reads as element, column and value: a "troop" element whose "key"
    // child holds "x" is named "troop key x".
    for (; element != nullptr; element = element->Parent() != nullptr ? element->Parent()->ToElement() : nullptr) {
        for (const char* name : kRowKeys) {
            const std::string key = textOf(element, name);
            if (!key.empty()) {
                return std::string(element->Name()) + " " + name + " " + key;
            }
        }
    }
    return "root";
}

// Whether the element, or one around it, is a price.
bool isCost(const XMLElement* element)
{
    // Starts at the element itself and climbs to the root, so an entry nested inside a price list
    // counts as a price as well. "cost" may stand anywhere in the name, while "price" has to be
    // the whole name.
    for (; element != nullptr; element = element->Parent() != nullptr ? element->Parent()->ToElement() : nullptr) {
        const std::string name = element->Name();
        if (name.find("cost") != std::string::npos || name == "price") {
            return true;
        }
    }
    return false;
}

// Every element below root, depth first.
template <typename Visit>
void forEachElement(XMLElement* root, const Visit& visit)
{
    // A null root visits nothing, so the result of table() can be passed on directly even when the
    // file did not read. The next sibling is asked for only after the visit and the descent, so a
    // visitor must not remove the element it is given.
    for (XMLElement* child = root != nullptr ? root->FirstChildElement() : nullptr; child != nullptr;
         child = child->NextSiblingElement()) {
        visit(child);
        forEachElement(child, visit);
    }
}

// A player record, as a stand-in reply stores it, and where it is stored.
struct StoredPlayer {
    // The start of each report about this player: the file, followed by the player's name when the
    // entry gives one.
    std::string where;
    Value data;
};

// Reads the file whole, since the parser takes a text and not a stream. No break is reported from
// here; what guards against reading nothing is the minimum number of players that the fifth rule
// demands before it checks them.
Value readJson(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    Value value;
    value.loadFromString(text.str());
    return value;
}

// The players of one "rplayer.init" reply: one entry or a list of them, each told by its "$set".
void addPlayers(const RecordView& reply, const std::string& where, std::vector<StoredPlayer>& players)
{
    // Handles one entry for both shapes of reply. The record goes into a Value held by the
    // StoredPlayer, because the sidecar it comes from is local to one pass of the loop in
    // storedPlayers(), while the checks run after that loop has ended.
    auto add = [&](const RecordView& entry) {
        const std::string who = entry["$set"]["player"].asText();
        players.push_back({where + (who.empty() ? "" : " " + who), Value()});
        players.back().data = Value(entry["data"].asObject());
    };
    // A reply that is neither a list nor an object adds no player. That is the normal case for a
    // sidecar that stores no "rplayer.init" reply.
    if (reply.isList()) {
        for (const Value& entry : elements(reply)) {
            add(entry);
        }
    } else if (reply.isObject()) {
        add(reply);
    }
}

// The demo's players and those the roads' sidecars store in place of them.
std::vector<StoredPlayer> storedPlayers()
{
    std::vector<StoredPlayer> players;
    const Value demo = readJson(kDemoPlayers);
    addPlayers(demo, "scenarios/demo/rplayer.init.json", players);
    Names sidecars;
    for (const auto& item : std::filesystem::directory_iterator(kRoads)) {
        if (item.path().extension() == ".json") {
            sidecars.push_back(item.path().filename().string());
        }
    }
    // A directory is listed in no fixed order, so the names are sorted to give the players, and
    // with them the reported breaks, the same order on every machine.
    std::sort(sidecars.begin(), sidecars.end());
    for (const std::string& name : sidecars) {
        const Value sidecar = readJson(kRoads + name);
        addPlayers(RecordView(sidecar)["replies"]["rplayer.init"], "taps/" + name, players);
    }
    return players;
}

// Needed ahead of ContentRule, which points to member functions of this class, while the class
// itself takes ContentRule as its test parameter. Declaring the name first breaks that circle.
class ContentRulesTest;
// One row of kRules and one test. The name becomes part of the test's name, so it has to be unique
// and made of letters, digits or underscores. The rule text is set into the failure message
// between "Where" and "breaks:", so it is worded to fit there.
struct ContentRule {
    const char* name;
    const char* rule;
    void (ContentRulesTest::*check)();
};

// Each rule runs as one test on a fixture of its own. The check gathers its breaks in found and
// the test body judges them at the end, so one run shows every break the rule comes across and not
// just the first.
class ContentRulesTest : public tide::test::BundleTablesTest, public testing::WithParamInterface<ContentRule> {
protected:
    // Only notes the break and lets the check carry on. Code after a call must therefore still
    // cope with the bad value, which is why several loops follow a break with "continue".
    void breaks(const std::string& where, const std::string& what) { found.push_back(where + ": " + what); }

    // A design table as its XML; a file that does not read is itself a break.
    XMLElement* table(tinyxml2::XMLDocument& document, const std::string& file)
    {
        // The document belongs to the caller because the returned root lies inside it: it has to
        // stay alive for as long as any element is in use. On failure the caller gets null, which
        // forEachElement() takes as an empty tree.
        if (document.LoadFile((kTables + file).c_str()) != tinyxml2::XML_SUCCESS) {
            breaks(file, "does not read");
            return nullptr;
        }
        return document.RootElement();
    }

    // The design tables as the build ships them, contents.xml aside.
    static Names tableFiles()
    {
        // The paths are relative to kTables and keep their folder, as in "chapter_info/" followed
        // by a file name. checkKeyColumns() relies on that form to recognise the chapters' mission
        // files. Sorting fixes the order of the reports.
        Names files;
        for (const auto& item : std::filesystem::recursive_directory_iterator(kTables)) {
            // Cutting by length works because each path the iterator gives begins with kTables
            // exactly as it was passed in, trailing slash included.
            const std::string path = item.path().string().substr(kTables.size());
            if (item.path().extension() == ".xml" && path != "contents.xml") {
                files.push_back(path);
            }
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    // ----- keys of the tables, as the game's loaders hold them

    static bool isCard(const std::string& key) { return CardTable.contains(key); }
    // A key with no row reads as a null view, so the lookup itself serves as the test of
    // existence. The other checks on JSON tables use the same form.
    static bool isItem(const std::string& key) { return !RecordView(ItemTable)[key].isNull(); }
    // The troop table also holds each row under its index, which is no key.
    static bool isTroop(const std::string& key)
    {
        // A lookup by index does find a row, but one whose own key is a different text; the
        // comparison turns such a hit away. Without it a column holding a row number would pass as
        // a troop key.
        const TroopRow* row = TroopTable.find(key);
        return row != nullptr && row->key == key;
    }
    static bool isChapter(const std::string& key) { return ChapterTable.contains(key); }
    // Null when the chapter is unknown and also when the mission is not in that chapter, so
    // callers need a single isNull(). A mission that exists under another chapter is not found
    // here; isMission() is the search across chapters.
    static RecordView missionRow(const std::string& chapter, const std::string& mission)
    {
        return RecordView(ChapterMissionTable)[chapter][mission];
    }
    // Searches chapter by chapter, because a column such as "require_mission" gives the mission's
    // key alone and the table is grouped by chapter.
    static bool isMission(const std::string& key)
    {
        for (const auto& [chapter, missions] : members(RecordView(ChapterMissionTable))) {
            if (!RecordView(missions)[key].isNull()) {
                return true;
            }
        }
        return false;
    }
    // The bound belongs to the boxes: an "icon_type" of 99 is still a fight, 100 is not.
    static bool isFight(const RecordView& mission) { return mission["icon_type"].asInt() < kBoxStage; }
    // A plain number cannot say that the row is missing, which is why the level-up rule asks
    // hasUnlock() before it compares levels.
    static int unlockLevel(const Opening& opening)
    {
        return opening.building ? RecordView(BuildingUnlockTable)[opening.key].asInt()
                                : RecordView(MenuUnlockTable)[opening.key].asInt();
    }
    static bool hasUnlock(const Opening& opening)
    {
        return opening.building ? !RecordView(BuildingUnlockTable)[opening.key].isNull()
                                : !RecordView(MenuUnlockTable)[opening.key].isNull();
    }
    // A building's level rows by level: the price and cool-down of rising from that level.
    struct LevelRow {
        int cooldown = 0;
        // Kept as the raw JSON value, since a row may hold something other than an object here;
        // the check of the top row asks for its type before it counts the members.
        Value cost;
    };
    static std::map<int, LevelRow> levelRows(const std::string& building)
    {
        std::map<int, LevelRow> rows;
        // The building tables have row types of their own, so the lambda takes any table whose
        // rows offer a cool-down and a cost.
        auto take = [&](const auto& table) {
            for (const auto& [level, row] : table) {
                // The level is turned into a number so that the map sorts 2 before 10, which text
                // keys would not do. buildingsTopOutAtTheirLastRow() depends on this when it takes
                // the last entry as the highest level.
                rows[std::atoi(level.c_str())] = {row->cooldown, row->cost};
            }
        };
        if (building == "castle") {
            take(BuildingCastleTable);
        } else if (building == "tavern") {
            take(BuildingTavernTable);
        } else if (building == "dock") {
            take(BuildingDockTable);
        } else if (building == "tower") {
            take(BuildingTowerTable);
        } else if (building == "smithy") {
            take(BuildingSmithyTable);
        } else if (building == "lab") {
            take(BuildingLabTable);
        } else if (building == "market") {
            take(BuildingMarketTable);
        }
        // A name without a branch above gives an empty map. A building added to kBuildings needs
        // its branch here too, or its top level counts as 0 and any other "max_lv" in config.xml
        // is reported.
        return rows;
    }
    // A chapter's fights, by mission key.
    static Names fightsOf(const std::string& chapter)
    {
        Names fights;
        for (const auto& [key, mission] : members(RecordView(ChapterMissionTable)[chapter])) {
            if (isFight(mission)) {
                fights.push_back(key);
            }
        }
        return fights;
    }
    // The mission whose win clears a chapter, as its pass panel names it: the first in key order
    // that opens another chapter; "" for a chapter whose every fight must be won.
    static std::string passMissionOf(const std::string& chapter)
    {
        for (const auto& [key, mission] : members(RecordView(ChapterMissionTable)[chapter])) {
            if (!isNone(RecordView(mission)["open_chapter"].asText())) {
                return key;
            }
        }
        // checkChapterProgress() reads this empty text as the sign to demand a win in each fight
        // of the chapter in place of one pass mission.
        return std::string();
    }
    // A chapter's tasks in key order: the star boxes.
    static std::vector<RecordView> tasksOf(const std::string& chapter)
    {
        // The order carries meaning: checkChapterProgress() compares a player's box at position i
        // with the task at position i, and the star box rule expects the goals to rise along the
        // list.
        std::vector<RecordView> tasks;
        for (const auto& [index, task] : members(RecordView(ChapterTaskTable)[chapter])) {
            tasks.push_back(task);
        }
        return tasks;
    }

    // Why an award or a price names nothing the game has, or "" when it is sound.
    static std::string awardFault(const std::string& type, const std::string& key, bool cost)
    {
        // Returns only the reason; the caller adds the place. Items and cards need a key that has
        // a row of its own. Whatever is left is treated as a resource, which is named by its type
        // and needs no key.
        if (type == "item") {
            return isItem(key) ? "" : "item " + quoted(key) + " is no item";
        }
        if (type == "card") {
            return isCard(key) ? "" : "card " + quoted(key) + " is no card";
        }
        // A resource may repeat its type as its key but not name another: type "gold" passes with
        // the key "" or "gold", and fails with "rum".
        if (!key.empty() && key != type) {
            return "resource " + quoted(type) + " names another key, " + quoted(key);
        }
        // Prices end here with the wider list of types. "rmb" is therefore sound as a price, while
        // as an award it goes on to the next test and fails, because it is not among the things a
        // player holds.
        if (cost) {
            return kResourceTypes.count(type) != 0 ? "" : "type " + quoted(type) + " is nothing a price is paid in";
        }
        if (kHeldResources.count(type) == 0) {
            return "type " + quoted(type) + " is nothing a player holds";
        }
        // A held type must also have a row among the item resources. This last test applies to
        // awards only, as prices have returned above.
        return RecordView(ItemResourcesTable)[type].isNull() ? "resource " + quoted(type) + " has no resource row" : "";
    }

public:
    // The rules, each adding its breaks to found.
    void levelUpsAnnounceOnlyWhatOpensThen();
    void buildingsTopOutAtTheirLastRow();
    void chaptersOpenTheirNextChapterFromAFight();
    void chaptersHaveThreeStarBoxesTheirFightsFill();
    void storedPlayersAgreeWithTheirOwnProgress();
    void everyKeyATableNamesIsARowOfItsTable();

protected:
    void checkPlayer(const StoredPlayer& player);
    void checkChapterProgress(const std::string& where, const RecordView& d);
    void checkAchievements(const std::string& where, const RecordView& d);
    void checkKeyColumns(const std::string& file, XMLElement* root);
    void checkAwards(const std::string& file, XMLElement* root);
    void checkChapterLinks();

    // Starts empty for each rule, since the test framework builds a new fixture for every test it
    // runs.
    Names found;
};

// ----- 1. A level-up announces only what opens at that level.

void ContentRulesTest::levelUpsAnnounceOnlyWhatOpensThen()
{
    const std::string file = "building_levelup.xml";
    for (const auto& [lv, popup] : members(RecordView(BuildingLevelupShopTable))) {
        const RecordView row(popup);
        // The shop part compares levels as numbers. The tower and lab parts further down compare
        // the level's text instead, because the columns they set it against are read as text.
        const int level = std::atoi(lv.c_str());
        const std::string where = file + " castle lv " + lv;
        // The slot name is used twice: as the column that holds the announcement and, with "_icon"
        // added, as the column of its picture, so "unlock_fun" goes with "unlock_fun_icon".
        for (const char* slot : {"unlock_fun", "unlock_build"}) {
            const std::string announced = row[slot].asText();
            if (announced.empty()) {
                continue;
            }
            const auto opening = kAnnouncements.find(announced);
            // The test for end() has to come first, as the entry is read right after it. With a
            // sound entry the levels must be equal: a popup for level 5 that announces "@dock"
            // breaks the rule if the dock's unlock row says 7, and equally if it says 4.
            if (opening == kAnnouncements.end() || !hasUnlock(opening->second)) {
                breaks(where, std::string(slot) + " " + quoted(announced) + " names nothing the game opens");
            } else if (unlockLevel(opening->second) != level) {
                breaks(where, std::string(slot) + " " + quoted(announced) + " opens at level " +
                                  std::to_string(unlockLevel(opening->second)));
            }
            if (row[std::string(slot) + "_icon"].asText().empty()) {
                breaks(where, std::string(slot) + " " + quoted(announced) + " has no icon");
            }
        }
        for (const Value& goods : elements(row["shop_list"])) {
            const std::string key = goods.getString();
            // The three shops are searched in turn, and if the last has no such goods either, the
            // pointer is null. The casts to the common row type are there because the branches of
            // a conditional expression need one type, and the shops' rows differ.
            const ShopGoodsRow* shop =
                Shop1Table.find(key) != nullptr   ? static_cast<ShopGoodsRow*>(Shop1Table.find(key))
                : Shop2Table.find(key) != nullptr ? static_cast<ShopGoodsRow*>(Shop2Table.find(key))
                                                  : Shop3Table.find(key);
            if (shop == nullptr) {
                breaks(where, "shop goods " + quoted(key) + " are no shop's goods");
            } else if (shop->unlocklevel != level) {
                breaks(where,
                       "shop goods " + quoted(key) + " go on sale at level " + std::to_string(shop->unlocklevel));
            }
        }
    }

    // The tower's cards are those its mana exchange opens at that tower level.
    for (const auto& [lv, popup] : members(RecordView(BuildingLevelupCardTable))) {
        // Any exchange row that pairs the card with this tower level is enough, so the whole award
        // table is scanned. The check runs one way: a card the exchange opens at that level but
        // the popup leaves out is not reported.
        for (const Value& card : elements(RecordView(popup)["card_list"])) {
            bool opens = false;
            for (const auto& [key, award] : ManaAwardTable) {
                opens = opens || (award->card_key == card.getString() && award->unlevel == lv);
            }
            if (!opens) {
                breaks(file + " tower lv " + lv,
                       "card " + quoted(card.getString()) + " is not one the mana exchange opens at that level");
            }
        }
    }

    // The lab's research is what needs that lab level.
    for (const auto& [lv, popup] : members(RecordView(BuildingLevelupResearchTable))) {
        const RecordView row(popup);
        // The two columns are parallel lists: the id at position i goes with the level at position
        // i. Counting to the longer one means that an entry without a partner is looked up as well
        // and not quietly dropped.
        const unsigned count = std::max(row["research_id"].size(), row["research_level"].size());
        for (unsigned i = 0; i < count; ++i) {
            const std::string id = row["research_id"].at(i).asText();
            const std::string level = row["research_level"].at(i).asText();
            const RecordView research = RecordView(ResearchSkillsTable)[id][level];
            if (research.isNull()) {
                breaks(file + " lab lv " + lv, "research " + id + " level " + quoted(level) + " is no research");
            } else if (research["ResearchNeedSmithyLevel"].asText() != lv) {
                // The research may exist and still be announced at the wrong time: the lab level
                // it needs has to be the popup's own level, neither lower nor higher.
                breaks(file + " lab lv " + lv, "research " + id + " level " + level + " needs lab level " +
                                                   research["ResearchNeedSmithyLevel"].asText());
            }
        }
    }

    // What the first guide has the new player use is open at his level.
    for (const auto& [number, step] : members(RecordView(GuideTable)["guide_new_main_01"]["steps"])) {
        const std::string touched = RecordView(step)["touch"]["text"].asText();
        const auto opening = kFirstGuideTouches.find(touched);
        // Opening at level 1 is early enough, so only a level above the guide's own counts as a
        // break. Touch texts missing from kFirstGuideTouches are skipped by the first half of the
        // test.
        if (opening != kFirstGuideTouches.end() && unlockLevel(opening->second) > kFirstGuideLevel) {
            breaks("guide.xml guide_new_main_01 step " + number,
                   quoted(touched) + " uses what opens at level " + std::to_string(unlockLevel(opening->second)));
        }
    }

    // A key both unlock tables hold opens at one level.
    for (const auto& [key, level] : members(RecordView(BuildingUnlockTable))) {
        const RecordView menu = RecordView(MenuUnlockTable)[key];
        // Only keys that stand in both tables are compared, and by number, so two ways of writing
        // the same level do not count as a difference.
        if (!menu.isNull() && menu.asInt() != RecordView(level).asInt()) {
            breaks("menu_unlock.xml " + key,
                   "opens at level " + menu.asText() + ", building_unlock.xml says " + RecordView(level).asText());
        }
    }

    // No arena room opens before the arena does.
    const int arena = RecordView(MenuUnlockTable)["pvp"].asInt();
    for (const auto& [key, room] : members(RecordView(ArenaConfigTable)["arenas"])) {
        // A room may open at the same level as the arena; only an earlier one is reported.
        if (RecordView(room)["unlocklv"].asInt() < arena) {
            breaks("arena.xml " + key, "opens at level " + RecordView(room)["unlocklv"].asText() +
                                           ", before the arena (\"pvp\" " + std::to_string(arena) + ")");
        }
    }
}

// ----- 2. A building's highest level is its table's last row.

void ContentRulesTest::buildingsTopOutAtTheirLastRow()
{
    for (const char* building : kBuildings) {
        const std::string file = std::string("building_") + building + ".xml";
        const std::map<int, LevelRow> rows = levelRows(building);
        // The map is sorted by level, so its last entry is the highest one. A building without
        // rows counts as level 0.
        const int top = rows.empty() ? 0 : rows.rbegin()->first;
        // For levels numbered from 1 the highest equals the number of rows. Levels 1, 2 and 4 give
        // a top of 4 but only three rows, which shows the gap.
        if (top != static_cast<int>(rows.size())) {
            breaks(file, "its levels are not 1 to " + std::to_string(rows.size()) + " without a gap");
        }
        const RecordView config = RecordView(ConfigTable)["buildings"][building];
        if (config["max_lv"].asInt() != top) {
            breaks("config.xml building " + std::string(building),
                   "max_lv " + config["max_lv"].asText() + " is not its table's last row, " + std::to_string(top));
        }
        // An empty table has no last row to look at; taking rbegin() of an empty map would not be
        // valid.
        if (!rows.empty()) {
            const LevelRow& last = rows.rbegin()->second;
            // Nothing rises from the top row: it asks no price and starts no cool-down.
            if (last.cost.getType() == JsonCore::kObject && last.cost.getObject().getSize() != 0) {
                breaks(file + " level " + std::to_string(top), "the highest level names an upgrade price");
            }
            if (last.cooldown != 0) {
                breaks(file + " level " + std::to_string(top), "the highest level names an upgrade cool-down");
            }
        }
        if (BuildingPositionTable.find(building) == BuildingPositionTable.getEnd()) {
            breaks("building_position.xml", std::string("no spot for ") + building);
        }
        if (RecordView(BuildingUnlockTable)[building].isNull()) {
            breaks("building_unlock.xml", std::string("no unlock level for ") + building);
        }
    }
    // What follows a building's level has a row for each of them.
    const int docks = static_cast<int>(BuildingDockTable.size());
    // The number of rows stands in for the highest level, which holds as long as the levels have
    // no gap, the very thing the loop above checks. Spare rows beyond the last dock level are not
    // reported.
    for (int level = 1; level <= docks; ++level) {
        if (RecordView(DockPlunderTable)[std::to_string(level)].isNull()) {
            breaks("dock_plunder.xml", "no plunder bonus for dock level " + std::to_string(level));
        }
    }
    const int towers = static_cast<int>(BuildingTowerTable.size());
    for (int level = 1; level <= towers; ++level) {
        if (RecordView(MagicSummonTable)["magic"][std::to_string(level)].isNull()) {
            breaks("magicsummon.xml", "no mana yield for tower level " + std::to_string(level));
        }
    }
}

// ----- 3. A chapter is passed by the fight that opens its next chapter.

void ContentRulesTest::chaptersOpenTheirNextChapterFromAFight()
{
    // Follows each link between chapters from both ends: the missions must open the chapter named
    // as next, at least one of them has to be a fight, and the next chapter must name this one as
    // the chapter it requires.
    for (const auto& [key, chapter] : ChapterTable) {
        const std::string where = "chapter.xml " + key;
        const std::string next = chapter->next_chapter;
        bool opensNext = false;
        for (const auto& [missionKey, mission] : members(RecordView(ChapterMissionTable)[key])) {
            const RecordView row(mission);
            const std::string opened = row["open_chapter"].asText();
            if (isNone(opened)) {
                continue;
            }
            if (opened != next) {
                // The tests are ranked: a wrong target is reported before the kind of stage is
                // looked at, and opensNext is set only by a fight with the right target. A chapter
                // whose next one is opened by a box stage alone thus gets two reports, one for the
                // mission and one for the chapter.
                breaks(where + " mission " + missionKey, "opens " + quoted(opened) + ", not its next chapter");
            } else if (!isFight(row)) {
                breaks(where + " mission " + missionKey, "a box stage opens the next chapter");
            } else {
                opensNext = true;
            }
        }
        // A chapter that names no next one is the end of its line and needs no opening fight.
        if (!isNone(next) && !opensNext) {
            breaks(where, "no fight opens its next chapter " + quoted(next));
        }
        // Null both at the end of the line and when the next chapter has no row. The second case
        // is not reported here, because the key columns of chapter.xml already cover it in the
        // sixth rule.
        const ChapterRow* following = isNone(next) ? nullptr : ChapterTable.find(next);
        if (following != nullptr && following->require_chapter != key) {
            breaks("chapter.xml " + next,
                   "its previous chapter is " + quoted(following->require_chapter) + ", but " + key + " leads to it");
        }
        // The chapter pages count a chapter's fights by their icon type.
        for (const std::string& fight : fightsOf(key)) {
            const int type = missionRow(key, fight)["icon_type"].asInt();
            // Both ends of the range belong to it: with main_min 1 and main_max 3, the types 1 and
            // 3 pass.
            if (type < chapter->main_min || type > chapter->main_max) {
                breaks(where + " mission " + fight, "icon_type " + std::to_string(type) + " lies outside main_min " +
                                                        std::to_string(chapter->main_min) + " to main_max " +
                                                        std::to_string(chapter->main_max));
            }
        }
    }
}

// ----- 4. Every chapter has three star boxes its fights can fill.

void ContentRulesTest::chaptersHaveThreeStarBoxesTheirFightsFill()
{
    constexpr size_t kStarBoxes = 3;
    for (const auto& [key, chapter] : ChapterTable) {
        const std::string where = "chapter_info/" + chapter->task;
        const std::vector<RecordView> tasks = tasksOf(key);
        if (tasks.size() != kStarBoxes) {
            breaks(where, key + " has " + std::to_string(tasks.size()) + " tasks for its three star boxes");
        }
        // A chapter with 5 fights can give at most 15 stars, so a box asking for 16 could not be
        // filled. Box stages are left out of the count by fightsOf().
        const int most = kStarsAFight * static_cast<int>(fightsOf(key).size());
        // The goal of the box before. Starting from 0 makes the first box ask for at least one
        // star, and the strict comparison rejects equal goals: 5, 10, 10 breaks at the third box.
        int below = 0;
        for (const RecordView& task : tasks) {
            const std::string row = where + " task " + task["key"].asText();
            const int stars = task["var3"].asInt();
            if (stars <= below) {
                breaks(row, "var3 " + task["var3"].asText() + " does not rise above " + std::to_string(below));
            }
            if (stars > most) {
                breaks(row, "var3 " + task["var3"].asText() + " is more stars than its fights give, " +
                                std::to_string(most));
            }
            // Taken over even after a break, so that the next box is measured against the goal
            // that really stands before it.
            below = stars;
            if (task["award_list"].size() == 0) {
                breaks(row, "awards nothing");
            }
            for (const Value& award : elements(task["award_list"])) {
                const RecordView a(award);
                // Passing false for the price flag applies the stricter list: a star box has to
                // give something a player can hold.
                const std::string fault = awardFault(a["type"].asText(), a["key"].asText(), false);
                if (!fault.empty()) {
                    breaks(row, fault);
                }
            }
        }
    }
}

// ----- 5. A stored player's boxes, tasks, achievements and counts follow his own progress.

void ContentRulesTest::storedPlayersAgreeWithTheirOwnProgress()
{
    const std::vector<StoredPlayer> players = storedPlayers();
    // Keeps the rule from passing with nothing checked when the files give no players. The
    // assertion leaves only this function, but the failure is recorded, so the test still fails.
    // It is also the reason why the function must return void.
    ASSERT_GE(players.size(), 2u);
    for (const StoredPlayer& player : players) {
        checkPlayer(player);
    }
}

void ContentRulesTest::checkPlayer(const StoredPlayer& player)
{
    const RecordView d(player.data);
    const std::string& where = player.where;
    const RecordView base = d["base"];
    const int level = base["level"].asInt();

    checkChapterProgress(where, d);
    checkAchievements(where, d);

    // For example, a player at level 12 must be stored with a card_max_level of 24.
    if (base["card_max_level"].asInt() != 2 * level) {
        breaks(where, "card_max_level " + base["card_max_level"].asText() + " is not twice his level " +
                          std::to_string(level));
    }
    // The row of his present level names the experience at which he rises, so his own has to stay
    // below it: with 100 needed, 99 is sound and 100 would already have raised him. A level
    // without a row sets no limit.
    const RecordView needed = RecordView(BuildingCastleLvupTable)[std::to_string(level)]["exp"];
    if (!needed.isNull() && base["exp"].asInt() >= needed.asInt()) {
        breaks(where, "exp " + base["exp"].asText() + " reaches the next level's " + needed.asText());
    }
    // Checked only if the record holds a castle entry, as the level itself is stored in the base
    // values.
    const RecordView castle = d["building"]["castle"]["lv"];
    if (!castle.isNull() && castle.asInt() != level) {
        breaks(where, "the castle's lv " + castle.asText() + " is not his level " + std::to_string(level));
    }
    const RecordView tower = d["building"]["tower"];
    if (tower.isObject()) {
        // The tower's own row fixes the mana limit. If the stored level has no row, the limit
        // expected is 0, so any other max_mana is reported. A player without a tower entry skips
        // this check.
        const TowerLevelRow* row = BuildingTowerTable.find(tower["lv"].asText());
        const int mana = row != nullptr ? row->max_mana : 0;
        if (base["max_mana"].asInt() != mana) {
            breaks(where, "max_mana " + base["max_mana"].asText() + " is not the tower level " + tower["lv"].asText() +
                              " row's " + std::to_string(mana));
        }
    }
    if (base["mana"].asInt() > base["max_mana"].asInt()) {
        breaks(where, "mana " + base["mana"].asText() + " is above max_mana " + base["max_mana"].asText());
    }
    // A full hand is allowed, and only a count above the limit breaks. The cast brings both sides
    // to the same unsigned type, and the items below are treated alike.
    if (d["cards"].size() > static_cast<unsigned>(base["max_card_count"].asInt())) {
        breaks(where,
               std::to_string(d["cards"].size()) + " cards overfill max_card_count " + base["max_card_count"].asText());
    }
    if (d["items"].size() > static_cast<unsigned>(base["max_item_count"].asInt())) {
        breaks(where,
               std::to_string(d["items"].size()) + " items overfill max_item_count " + base["max_item_count"].asText());
    }
    for (const auto& [slot, state] : members(base["free_slot_info"])) {
        if (RecordView(state)["num"].asInt() > RecordView(state)["free"].asInt()) {
            breaks(where + " free_slot_info " + slot, "more free draws used than allowed");
        }
    }
    // A daily task is finished once its count meets the task's goal.
    for (const auto& [task, state] : members(d["module"]["daily_task"])) {
        const RecordView s(state);
        // The goal comes from the task table and not from the record, so a changed goal shows up
        // in stored players. Both sides of the next test are yes-or-no values that must agree:
        // with a goal of 3, status 0 at num 3 breaks, and so does status 1 at num 2.
        const int goal = RecordView(DailyTaskTable)[task]["maxNum"].asInt();
        if ((s["status"].asInt() != 0) != (s["num"].asInt() >= goal)) {
            breaks(where + " daily_task " + task, "status " + s["status"].asText() + " with num " + s["num"].asText() +
                                                      " of its " + std::to_string(goal));
        }
    }
    // A formation opens a box at each of its unlock levels.
    for (const auto& [formation, lineup] : members(d["lineups"])) {
        // Counts the unlock levels the player has reached. A formation with the levels 1, 1, 5 and
        // 10 has three boxes open at level 5, and the stored unlock_count has to be exactly 3.
        int open = 0;
        for (const Value& opensAt : elements(RecordView(FormationTable)[formation]["unlocklevel"])) {
            open += RecordView(opensAt).asInt() <= level ? 1 : 0;
        }
        if (RecordView(lineup)["unlock_count"].asInt() != open) {
            breaks(where + " lineups " + formation, "unlock_count " + RecordView(lineup)["unlock_count"].asText() +
                                                        " where level " + std::to_string(level) + " opens " +
                                                        std::to_string(open));
        }
    }
}

void ContentRulesTest::checkChapterProgress(const std::string& where, const RecordView& d)
{
    // Walks the record twice. The first pass takes each held mission and checks what it required
    // and what its win should have opened; the second takes each held chapter and derives its
    // state from its missions. Together they cover the links forwards and backwards.
    const RecordView missions = d["missions"];
    const RecordView chapters = d["chapters"];
    auto won = [&](const std::string& mission) { return missions[mission]["status"].asInt() == 1; };

    for (const auto& [key, progress] : members(missions)) {
        const RecordView state(progress);
        // The chapter is taken from the mission's own entry, so a mission filed under the wrong
        // chapter is reported as none of that chapter's. The checks further down need its table
        // row, hence the "continue" after that break.
        const std::string chapter = state["chapter_key"].asText();
        const RecordView row = missionRow(chapter, key);
        const std::string at = where + " mission " + key;
        if (row.isNull()) {
            breaks(at, "is no mission of " + quoted(chapter));
            continue;
        }
        const std::string required = row["require_mission"].asText();
        if (!isNone(required) && !won(required)) {
            breaks(at, "is open though " + required + ", which it requires, is not won");
        }
        // The table's limit is read as text and converted, so a blank limit counts as 0 and the
        // record must then hold 0 as well.
        if (state["max_attack_times"].asInt() != std::atoi(row["limit"].asText().c_str())) {
            breaks(at, "max_attack_times " + state["max_attack_times"].asText() + " is not its limit " +
                           row["limit"].asText());
        }
        if (state["attack_times"].asInt() > state["max_attack_times"].asInt()) {
            breaks(at, "attacked more often than allowed");
        }
        const int star = state["star"].asInt();
        // A won fight has 1 to 3 stars, one not won has exactly 0. Box stages are left out, as
        // they give no stars.
        if (isFight(row) && (state["status"].asInt() == 1 ? star < 1 || star > kStarsAFight : star != 0)) {
            breaks(at, "status " + state["status"].asText() + " with " + std::to_string(star) + " stars");
        }
        if (state["status"].asInt() != 1) {
            continue;
        }
        // A win opens what requires it and the chapter it leads to.
        for (const auto& [chapterKey, rows] : members(RecordView(ChapterMissionTable))) {
            // The search covers the missions of every chapter, because the one that requires this
            // win may lie in another chapter. "Open" means that the record has an entry for it,
            // whatever its status.
            for (const auto& [other, otherRow] : members(RecordView(rows))) {
                if (RecordView(otherRow)["require_mission"].asText() == key && missions[other].isNull()) {
                    breaks(at, "is won, but " + other + ", which requires it, is not open");
                }
            }
        }
        const std::string opened = row["open_chapter"].asText();
        if (!isNone(opened) && chapters[opened].isNull()) {
            breaks(at, "is won, but the chapter it opens, " + opened + ", is not held");
        }
    }

    for (const auto& [key, progress] : members(chapters)) {
        const RecordView state(progress);
        const std::string at = where + " chapter " + key;
        const ChapterRow* row = ChapterTable.find(key);
        // A chapter that requires none is open from the start. A key without a row starts as not
        // opened, so it is reported unless some won mission leads to it.
        bool opened = row != nullptr && isNone(row->require_chapter);
        for (const auto& [mission, missionState] : members(missions)) {
            const RecordView m(missionState);
            const RecordView missionTableRow = missionRow(m["chapter_key"].asText(), mission);
            // The chapter a mission opens stands in the mission table and not in the record, so
            // the row is fetched through the chapter_key stored with the mission.
            opened = opened || (m["status"].asInt() == 1 && missionTableRow["open_chapter"].asText() == key);
        }
        if (!opened) {
            breaks(at, "is held, but no won mission opens it");
        }

        // The values gathered here serve the rest of this loop: the wins and stars decide whether
        // the chapter is cleared and perfect, and the sum of the stars decides which of its boxes
        // are reached.
        const Names fights = fightsOf(key);
        const std::string pass = passMissionOf(key);
        int stars = 0;
        // Starts as false for a chapter without fights; otherwise the loop, having nothing to
        // refute, would leave such a chapter as won and perfect.
        bool allWon = !fights.empty();
        bool perfect = !fights.empty();
        for (const std::string& fight : fights) {
            stars += missions[fight]["star"].asInt();
            allWon = allWon && won(fight);
            perfect = perfect && missions[fight]["star"].asInt() >= kStarsAFight;
        }
        // Cleared by its pass mission's win, as its panel says; without one, by every fight's.
        const bool cleared = pass.empty() ? allWon : won(pass);
        // Checked in both directions: cleared without the win breaks, and so does a win without
        // the status. Where a pass mission exists its win alone is enough, so a chapter can be
        // cleared with other fights still to be won.
        if ((state["status"].asInt() == 1) != cleared) {
            breaks(at, "status " + state["status"].asText() + ", but " +
                           (pass.empty() ? std::string("its fights are ") + (cleared ? "all won" : "not all won")
                                         : "its pass mission " + pass + (cleared ? " is won" : " is not won")));
        }
        // Three stars in each fight are not enough alone; the chapter has to be cleared too before
        // the record may call it perfect.
        if ((state["perfect"].asInt() == 1) != (cleared && perfect)) {
            breaks(at, "perfect " + state["perfect"].asText() + ", but its fights " +
                           (perfect ? "all have three stars" : "do not all have three stars"));
        }
        // Runs one way only: a cleared chapter whose award has not been taken yet is sound. The
        // same holds for the perfect award below.
        if (state["pass_is_award"].asInt() == 1 && state["status"].asInt() != 1) {
            breaks(at, "the pass award is taken, but the chapter is not cleared");
        }
        if (state["perfect_is_award"].asInt() == 1 && state["perfect"].asInt() != 1) {
            breaks(at, "the perfect award is taken, but the chapter is not perfect");
        }

        // Its star boxes: ready or taken exactly where its fights' stars reach the box's task.
        const RecordView boxes = d["chapters_task"][key];
        // Without stored boxes for this chapter there is nothing to compare, and the loop goes on
        // to the next chapter.
        if (boxes.isNull()) {
            continue;
        }
        const std::vector<RecordView> tasks = tasksOf(key);
        // The box states lie one level down, in the value of the first member. An empty entry has
        // no first member to read, so a null view stands in for it and the loop below then runs
        // over the tasks alone.
        const RecordView statuses = boxes.size() == 0 ? RecordView() : RecordView(boxes.asObject().getBegin()->second);
        // Runs to the longer of the two lists, so a stored box without a task is reported, and a
        // task without a stored box is still held against the stars.
        for (unsigned i = 0; i < std::max<unsigned>(statuses.size(), static_cast<unsigned>(tasks.size())); ++i) {
            const std::string box = where + " chapters_task " + key + " box " + std::to_string(i + 1);
            if (i >= tasks.size()) {
                breaks(box, "the chapter has no task for it");
                continue;
            }
            const int status = statuses.at(i)["status"].asInt();
            const bool reached = stars >= tasks[i]["var3"].asInt();
            // With 7 stars and a box that asks for 6, status 1 or 2 is right and anything else
            // breaks; with 5 stars it is the other way round.
            if (reached != (status == 1 || status == 2)) {
                breaks(box, "status " + std::to_string(status) + " with " + std::to_string(stars) + " of its " +
                                tasks[i]["var3"].asText() + " stars");
            }
        }
    }
}

void ContentRulesTest::checkAchievements(const std::string& where, const RecordView& d)
{
    // Counted from the stored status of the chapters. Whether that status is itself right is the
    // business of checkChapterProgress().
    int cleared = 0;
    for (const auto& [key, progress] : members(d["chapters"])) {
        cleared += RecordView(progress)["status"].asInt() == 1 ? 1 : 0;
    }
    const int level = d["base"]["level"].asInt();

    for (const auto& [key, grades] : members(d["achievement"])) {
        const std::string at = where + " achievement " + key;
        const RecordView goals = RecordView(AchievementTable)[key];
        if (goals.size() == 0) {
            breaks(at, "is no achievement of achievement.xml");
            continue;
        }
        // What its goals count, by their link: the castle's screen his level, a story chapter the
        // chapters cleared; the record holds no other count.
        const RecordView first(goals.asObject().getBegin()->second);
        // The link of the first grade decides for the whole achievement, so the grades are
        // expected to count the same thing.
        const bool countsLevel = first["link_window"].asText() == "castle_info";
        const bool countsChapters = first["link_type"].asText() == "0" && !first["chapter_key"].asText().empty();
        // Means something only if one of the two flags is set. For other achievements it holds the
        // cleared chapters by default, and the last test of the loop leaves it unused.
        const int count = countsLevel ? level : cleared;

        // The player's grades, filed by number so that the walk over the goals can look up both
        // the present grade and the one before it.
        std::map<int, RecordView> held;
        for (const auto& [grade, state] : members(RecordView(grades))) {
            held[std::atoi(grade.c_str())] = RecordView(state);
            if (goals[grade].isNull()) {
                breaks(at + " grade " + grade, "is no grade of the achievement");
            }
        }
        // 0 stands for "no grade seen yet", so the grade numbers have to start above it. The walk
        // also relies on the goals coming in rising order, because "previous" is simply the grade
        // of the pass before.
        int previous = 0;
        for (const auto& [grade, goal] : members(goals)) {
            const int number = std::atoi(grade.c_str());
            const auto state = held.find(number);
            const bool firstGrade = previous == 0;
            const bool previousClaimed =
                !firstGrade && held.count(previous) != 0 && held[previous]["is_gain"].asInt() == 1;
            // Moved on only after previousClaimed has been worked out, and before the "continue"
            // below, so that a missing grade still counts as the predecessor of the next one.
            previous = number;
            // Grades appear one at a time: the first must be held from the start, and each later
            // one exactly when the grade before it is claimed. With grade 1 claimed and grade 2
            // not, the record holds 1 and 2, and grade 3 would be one too many.
            if (state == held.end()) {
                if (firstGrade || previousClaimed) {
                    breaks(at + " grade " + grade, "is missing, though the grade before it is claimed");
                }
                continue;
            }
            const RecordView s = state->second;
            const std::string g = at + " grade " + grade;
            if (!firstGrade && !previousClaimed) {
                breaks(g, "is held, though the grade before it is not claimed");
            }
            const int num = s["num"].asInt();
            const int most = RecordView(goal)["max_step"].asInt();
            // Reached and counted up must go together: with a max_step of 10, num 10 needs status
            // 1 and num 9 must not have it.
            if ((s["status"].asInt() == 1) != (num >= most)) {
                breaks(g, "status " + s["status"].asText() + " with num " + std::to_string(num) + " of its max_step " +
                              std::to_string(most));
            }
            if (s["is_gain"].asInt() == 1 && s["status"].asInt() != 1) {
                breaks(g, "claimed, but not reached");
            }
            // A grade not yet reached counts on; one reached keeps the count it was reached by.
            if ((countsLevel || countsChapters) && (s["status"].asInt() == 1 ? num > count : num != count)) {
                // At level 12 a grade not yet reached must show 12. One reached at level 10 may
                // keep its 10, but a num of 13 is more than he has and breaks.
                breaks(g, "num " + std::to_string(num) + " where it counts " + std::to_string(count) +
                              (countsLevel ? " (his level)" : " (chapters cleared)"));
            }
        }
    }
}

// ----- 6. Every key a table names is a row of its own table.

// A column of key texts, by the table it names.
enum class KeyTarget {
    // The order counts: kTargetNames in checkKeyColumns() is indexed by these values. A new target
    // needs its name at the same position there, and a case in the lambda that looks keys up.
    Card,
    Item,
    CardOrItem,
    Troop,
    // A row of the troop list table, not a troop: the key is looked up there and not in the troop
    // table.
    TroopPath,
    Skill,
    Love,
    Chapter,
    Mission,
    Dialog,
    Deck,
    Arena,
    ArenaAward,
    EndlessMission,
    Help,
    VipFunction,
    Building
};

// One entry covers each element of that name in the file, at whatever depth, so a table that uses
// a name for two kinds of key cannot be described by a single entry.
struct KeyColumn {
    const char* file;     // a table, or "chapter_info/" for the chapters' mission files
    const char* element;  // the column's element, wherever it lies in the row
    KeyTarget target;
    bool list;  // a comma list of keys
};

// Only what is listed here is checked. A column left out goes unchecked, and an entry whose
// element name is misspelt matches nothing and raises no break, so a new entry is best tried once
// with a wrong key in the table.
const KeyColumn kKeyColumns[] = {
    {"card.xml", "evo_target", KeyTarget::Card, false},
    {"card.xml", "evo_material", KeyTarget::Card, false},
    {"card.xml", "troop_basic", KeyTarget::Troop, true},
    {"card.xml", "troop_default", KeyTarget::Troop, false},
    {"card.xml", "troop_list", KeyTarget::TroopPath, false},
    {"card.xml", "skill1", KeyTarget::Skill, false},
    {"card.xml", "skill2", KeyTarget::Skill, false},
    {"card.xml", "skill3", KeyTarget::Skill, false},
    {"card.xml", "love1", KeyTarget::Love, false},
    {"card.xml", "love2", KeyTarget::Love, false},
    {"card.xml", "love3", KeyTarget::Love, false},
    {"card.xml", "love4", KeyTarget::Love, false},
    {"card.xml", "love5", KeyTarget::Love, false},
    {"card.xml", "love6", KeyTarget::Love, false},
    {"card.xml", "love7", KeyTarget::Love, false},
    {"card.xml", "love8", KeyTarget::Love, false},
    {"troop.xml", "troop_skill", KeyTarget::Skill, false},
    {"troop.xml", "titem", KeyTarget::Item, false},
    {"troop.xml", "beforeid_client", KeyTarget::Troop, false},
    {"troop.xml", "nextid1_client", KeyTarget::Troop, false},
    {"troop.xml", "nextid2_client", KeyTarget::Troop, false},
    {"troop.xml", "nextid3_client", KeyTarget::Troop, false},
    {"troop_list.xml", "troop", KeyTarget::Troop, false},
    {"troop_list.xml", "next_troop", KeyTarget::Troop, false},
    {"troop_lvup.xml", "troop_Key", KeyTarget::Troop, false},
    {"troop_lvup.xml", "upgradecard", KeyTarget::Card, false},
    {"troop_lvup.xml", "upgradescroll", KeyTarget::Item, false},
    {"loves.xml", "cf_key", KeyTarget::CardOrItem, true},
    {"mana_award.xml", "card_key", KeyTarget::Card, false},
    {"friend_boss.xml", "card_key", KeyTarget::Card, false},
    {"deck_gold.xml", "key", KeyTarget::Card, false},
    {"deck_great.xml", "key", KeyTarget::Card, false},
    {"deck_normal.xml", "key", KeyTarget::Card, false},
    {"choose_card.xml", "key", KeyTarget::Card, true},
    {"jobs.xml", "job_skill", KeyTarget::Skill, false},
    {"item_equip.xml", "skill", KeyTarget::Skill, true},
    {"item_equip.xml", "pack_key", KeyTarget::Item, false},
    {"item_material.xml", "pack_key", KeyTarget::Item, false},
    {"item_pack.xml", "pack_key", KeyTarget::Item, false},
    {"item_part.xml", "pack_key", KeyTarget::Item, false},
    {"item_scroll.xml", "pack_key", KeyTarget::Item, false},
    {"encounter_boxs.xml", "item_key", KeyTarget::Item, false},
    {"equip_combine.xml", "equip_key", KeyTarget::Item, false},
    {"summon.xml", "deck", KeyTarget::Deck, false},
    {"chapter.xml", "next_chapter", KeyTarget::Chapter, false},
    {"chapter.xml", "require_chapter", KeyTarget::Chapter, false},
    {"chapter_info/", "head", KeyTarget::Card, false},
    {"chapter_info/", "require_mission", KeyTarget::Mission, false},
    {"chapter_info/", "open_chapter", KeyTarget::Chapter, false},
    {"chapter_info/", "drop", KeyTarget::Item, false},
    {"chapter_info/", "dialog", KeyTarget::Dialog, false},
    {"endless_mission.xml", "head", KeyTarget::Card, false},
    {"endless_mission.xml", "drop", KeyTarget::Item, false},
    {"endless_award.xml", "mission_key", KeyTarget::EndlessMission, false},
    {"building_castle.xml", "chapter", KeyTarget::Chapter, false},
    {"building_levelup.xml", "card_list", KeyTarget::Card, true},
    {"building_position.xml", "key", KeyTarget::Building, false},
    {"arena.xml", "bankey", KeyTarget::Card, true},
    {"arena.xml", "group_key", KeyTarget::ArenaAward, false},
    {"arena_config.xml", "arena_key", KeyTarget::Arena, false},
    {"story_achievement.xml", "achievement", KeyTarget::Chapter, false},
    {"droplinks.xml", "link_key", KeyTarget::Item, false},
    {"helplist.xml", "help", KeyTarget::Help, false},
    {"vip.xml", "fun_key", KeyTarget::VipFunction, false},
};

void ContentRulesTest::checkKeyColumns(const std::string& file, XMLElement* root)
{
    // These targets are gathered into sets first, as their tables are nested in different ways:
    // the arena rooms lie under "arenas", and the endless missions are listed by index with the
    // key inside the row.
    std::set<std::string> dialogs, arenas, arenaAwards, endless, helps, vipFunctions;
    for (const auto& [key, lines] : members(RecordView(ScriptDialogTable))) {
        dialogs.insert(key);
    }
    for (const auto& [key, room] : members(RecordView(ArenaConfigTable)["arenas"])) {
        arenas.insert(key);
    }
    for (const auto& [key, group] : members(RecordView(ArenaAwardTable))) {
        arenaAwards.insert(key);
    }
    for (const auto& [index, mission] : members(RecordView(EndlessMissionTable)["endless_missions"])) {
        endless.insert(RecordView(mission)["key"].asText());
    }
    for (const auto& [key, help] : members(RecordView(HelpTable))) {
        helps.insert(key);
    }
    for (const auto& [key, function] : members(RecordView(VipFunTable))) {
        vipFunctions.insert(key);
    }
    // Answers whether a key has its row in the target's table. Blank keys and "0" are sorted out
    // by the callers before they ask.
    auto names = [&](KeyTarget target, const std::string& key) {
        switch (target) {
            case KeyTarget::Card:
                return isCard(key);
            case KeyTarget::Item:
                return isItem(key);
            case KeyTarget::CardOrItem:
                return isCard(key) || isItem(key);
            case KeyTarget::Troop:
                return isTroop(key);
            case KeyTarget::TroopPath:
                return !RecordView(TroopListTable)[key].isNull();
            case KeyTarget::Skill:
                return !RecordView(SkillTable)[key].isNull();
            case KeyTarget::Love:
                return !RecordView(LovesTable)[key].isNull();
            case KeyTarget::Chapter:
                return isChapter(key);
            case KeyTarget::Mission:
                return isMission(key);
            case KeyTarget::Dialog:
                return dialogs.count(key) != 0;
            case KeyTarget::Deck:
                // A deck is a table file and not a row, so its key is tested as a file name:
                // "deck_gold" needs a deck_gold.xml among the tables.
                return std::filesystem::exists(kTables + key + ".xml");
            case KeyTarget::Arena:
                return arenas.count(key) != 0;
            case KeyTarget::ArenaAward:
                return arenaAwards.count(key) != 0;
            case KeyTarget::EndlessMission:
                return endless.count(key) != 0;
            case KeyTarget::Help:
                return helps.count(key) != 0;
            case KeyTarget::VipFunction:
                return vipFunctions.count(key) != 0;
            case KeyTarget::Building:
                return std::find(std::begin(kBuildings), std::end(kBuildings), key) != std::end(kBuildings);
        }
        // No listed target gets this far; the line gives the lambda a result for every path, since
        // an enum value outside the list is possible as far as the language is concerned.
        return false;
    };
    // In the order of KeyTarget, whose values index this list.
    static const char* const kTargetNames[] = {
        "card",         "item",       "card or item",      "troop",           "troop path",
        "skill",        "love",       "chapter",           "mission",         "dialogue",
        "deck",         "arena room", "arena award group", "endless mission", "help page",
        "VIP function", "building"};

    // True only if the path begins with this text, as the search is allowed to match at position 0
    // alone. The chapters' other files in the same folder are thereby kept apart from the
    // "chapter_info/" columns.
    const bool missionFile = file.rfind("chapter_info/mission", 0) == 0;
    for (const KeyColumn& column : kKeyColumns) {
        if (column.file != file && !(missionFile && std::string(column.file) == "chapter_info/")) {
            continue;
        }
        forEachElement(root, [&](XMLElement* element) {
            // Lets two kinds of element in: those of another name, which are left alone, and those
            // of the right name that hold child elements in place of a text, whose children are
            // then taken as the keys.
            if (std::string(element->Name()) != column.element || element->FirstChildElement() != nullptr) {
                // A list of keys as child elements ("fun_key" rows of "key").
                if (std::string(element->Name()) == column.element) {
                    for (XMLElement* key = element->FirstChildElement(); key != nullptr;
                         key = key->NextSiblingElement()) {
                        const std::string text = key->GetText() != nullptr ? key->GetText() : "";
                        if (!isNone(text) && !names(column.target, text)) {
                            breaks(file + " " + rowOf(element), std::string(column.element) + " " + quoted(text) +
                                                                    " is no " +
                                                                    kTargetNames[static_cast<int>(column.target)]);
                        }
                    }
                }
                return;
            }
            const std::string text = element->GetText() != nullptr ? element->GetText() : "";
            // Only a column marked as a list is split. In any other column the text is one key, so
            // a comma in it makes the key unknown and gets it reported.
            for (const std::string& key : column.list ? pieces(text) : Names{text}) {
                if (!isNone(key) && !names(column.target, key)) {
                    breaks(file + " " + rowOf(element), std::string(column.element) + " " + quoted(key) + " is no " +
                                                            kTargetNames[static_cast<int>(column.target)]);
                }
            }
        });
    }
}

// Every award and price: of a type the game knows, naming a row where it names a key.
void ContentRulesTest::checkAwards(const std::string& file, XMLElement* root)
{
    forEachElement(root, [&](XMLElement* element) {
        // An award or a price is recognised by its shape, wherever it lies: an element with both a
        // "type" and a "num" child. The "key" child is optional, because a resource does without
        // it.
        if (element->FirstChildElement("type") == nullptr || element->FirstChildElement("num") == nullptr) {
            return;
        }
        const std::string type = textOf(element, "type");
        const std::string key = textOf(element, "key");
        const bool cost = isCost(element);
        // The row is sought from the parent upwards, since the award's own "key" child would
        // otherwise be taken for the row's name. The parent is an element in each case, as
        // forEachElement() visits only what lies below the root.
        const std::string at = file + " " + rowOf(element->Parent()->ToElement());
        if (type.find(',') != std::string::npos) {
            // Prices by turn: a list of currencies.
            for (const std::string& each : pieces(type)) {
                // Each currency is checked as a price, whatever the element around it is called,
                // and without a key, as one key could not belong to several types.
                const std::string fault = awardFault(each, "", true);
                if (!fault.empty()) {
                    breaks(at, std::string(element->Name()) + " " + fault);
                }
            }
            return;
        }
        // A blank entry stands for none.
        if (type.empty() && key.empty()) {
            return;
        }
        const std::string fault = awardFault(type, key, cost);
        if (!fault.empty()) {
            breaks(at, std::string(element->Name()) + " " + fault);
        }
    });
    // A building's upgrade price: item keys and amounts in two comma lists.
    if (file.rfind("building_", 0) == 0) {
        // These prices have an "item" child and no "type", so the walk above does not recognise
        // them and they need one of their own.
        forEachElement(root, [&](XMLElement* element) {
            if (std::string(element->Name()) != "cost" || element->FirstChildElement("item") == nullptr) {
                return;
            }
            const Names items = pieces(textOf(element, "item"));
            const Names amounts = pieces(textOf(element, "num"));
            const std::string at = file + " " + rowOf(element->Parent()->ToElement());
            // The amount at position i belongs to the thing at position i, so the lists must be of
            // equal length: "gold,rum" with "100" is reported as 2 things and 1 amounts.
            if (items.size() != amounts.size()) {
                breaks(at, "the upgrade price lists " + std::to_string(items.size()) + " things and " +
                               std::to_string(amounts.size()) + " amounts");
            }
            for (const std::string& item : items) {
                // One list mixes both kinds, so a name passes as a resource type or as the key of
                // an item.
                if (kResourceTypes.count(item) == 0 && !isItem(item)) {
                    breaks(at, "the upgrade price names " + quoted(item) + ", no resource or item");
                }
            }
        });
    }
}

// Keys that name a chapter and a mission of it together.
void ContentRulesTest::checkChapterLinks()
{
    // An unknown chapter is reported alone, without a second report for its mission. A mission
    // given without a chapter is still looked up and fails, since it cannot be found without one.
    // For the mission only an empty text means none.
    auto needMission = [&](const std::string& where, const std::string& chapter, const std::string& mission) {
        if (!isNone(chapter) && !isChapter(chapter)) {
            breaks(where, "chapter " + quoted(chapter) + " is no chapter");
        } else if (!mission.empty() && missionRow(chapter, mission).isNull()) {
            breaks(where, "mission " + quoted(mission) + " is no mission of " + quoted(chapter));
        }
    };
    for (const char* file : {"achievement.xml", "daily_task.xml", "story_achievement.xml"}) {
        // A new document for each file, declared before table() is called, because the elements
        // visited live inside it.
        tinyxml2::XMLDocument document;
        forEachElement(table(document, file), [&](XMLElement* element) {
            if (std::string(element->Name()) == "link") {
                needMission(std::string(file) + " " + rowOf(element), textOf(element, "chapter_key"),
                            textOf(element, "mission_key"));
            }
        });
    }
    for (const auto& [name, guide] : members(RecordView(GuideTable))) {
        const RecordView g(guide);
        if (g.isObject()) {
            needMission("guide.xml " + name, g["guide_chapter"].asText(), g["guide_mission"].asText());
            // The condition names a chapter only, and the empty mission switches off the second
            // half of the check.
            needMission("guide.xml " + name, g["condition_chapter"].asText(), "");
        }
    }
    // An item's drops name the chapter by its number.
    for (const auto& [item, row] : members(RecordView(DroplinksTable))) {
        for (const Value& drop : elements(RecordView(row)["drop_list"])) {
            const RecordView d(drop);
            // The row holds just the number, so 3 becomes "chapter_3". With the prefix in front
            // the text is never blank, so a drop without a chapter number is reported as well.
            needMission("droplinks.xml " + item, "chapter_" + d["chapter"].asText(), d["mission"].asText());
        }
    }
    // A chapter's own files.
    for (const auto& [key, chapter] : ChapterTable) {
        for (const std::string& file : {chapter->mission, chapter->task}) {
            // The empty name is tested first, because the path made from it would be the folder
            // itself, which does exist.
            if (file.empty() || !std::filesystem::exists(kTables + "chapter_info/" + file)) {
                breaks("chapter.xml " + key, "its file " + quoted(file) + " is not in chapter_info/");
            }
        }
        if (RecordView(ChapterMissionTable)[key].size() == 0) {
            breaks("chapter.xml " + key, "has no missions");
        }
    }
    // The unlock tables name the buildings and functions the game checks.
    for (const char* building :
         {"castle", "tavern", "dock", "tower", "smithy", "lab", "market", "ship", "match", "star_power"}) {
        // This list goes beyond kBuildings: "ship", "match" and "star_power" have unlock levels
        // but are not among the buildings whose level the player raises.
        if (RecordView(BuildingUnlockTable)[building].isNull()) {
            breaks("building_unlock.xml", std::string("no unlock level for ") + building);
        }
    }
    for (const auto& [key, config] : members(RecordView(ConfigTable)["buildings"])) {
        // The reverse of the second rule: there each building needs its entry in config.xml, here
        // each entry has to belong to a building.
        if (std::find(std::begin(kBuildings), std::end(kBuildings), key) == std::end(kBuildings)) {
            breaks("config.xml building " + key, "is no building");
        }
    }
}

void ContentRulesTest::everyKeyATableNamesIsARowOfItsTable()
{
    for (const std::string& file : tableFiles()) {
        tinyxml2::XMLDocument document;
        // Read once and shared by both checks. If the file does not read, table() has noted the
        // break, and the null root makes both walks pass over it.
        XMLElement* root = table(document, file);
        checkAwards(file, root);
        checkKeyColumns(file, root);
    }
    // Runs once, after the single files, because these links are pairs of keys or lead across
    // several tables.
    checkChapterLinks();
}

// clang-format off
const ContentRule kRules[] = {
    {"LevelUpsAnnounceOnlyWhatOpensThen",
     "a level-up announces only what opens at that level",
     &ContentRulesTest::levelUpsAnnounceOnlyWhatOpensThen},
    {"BuildingsTopOutAtTheirLastRow",
     "a building's highest level is its table's last row",
     &ContentRulesTest::buildingsTopOutAtTheirLastRow},
    {"ChaptersOpenTheirNextChapterFromAFight",
     "a chapter is passed by the fight that opens its next chapter",
     &ContentRulesTest::chaptersOpenTheirNextChapterFromAFight},
    {"ChaptersHaveThreeStarBoxesTheirFightsFill",
     "every chapter has three star boxes its fights can fill",
     &ContentRulesTest::chaptersHaveThreeStarBoxesTheirFightsFill},
    {"StoredPlayersAgreeWithTheirOwnProgress",
     "a stored player's boxes, tasks, achievements and counts follow his own progress",
     &ContentRulesTest::storedPlayersAgreeWithTheirOwnProgress},
    {"EveryKeyATableNamesIsARowOfItsTable",
     "every key a table names is a row of its own table",
     &ContentRulesTest::everyKeyATableNamesIsARowOfItsTable},
};
// clang-format on

TEST_P(ContentRulesTest, Holds)
{
    (this->*GetParam().check)();
    // The breaks are joined into one message, a line for each, so that a failing rule gives a
    // single failure with the full list.
    std::string lines;
    for (const std::string& line : found) {
        lines += "\n  " + line;
    }
    EXPECT_TRUE(found.empty()) << "Where " << GetParam().rule << " breaks:" << lines;
}

// Names each test after its rule and not by a number, so that a single rule can be picked by name
// in a test filter and stays the same when kRules is reordered.
INSTANTIATE_TEST_SUITE_P(Rules, ContentRulesTest, testing::ValuesIn(kRules),
                         [](const testing::TestParamInfo<ContentRule>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace content_rules
