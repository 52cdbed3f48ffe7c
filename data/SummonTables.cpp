/*
 * Reads the summon slots, the mana awards and the magic summon hours into global tables. A slot
 * row fills itself from its element and then opens a second file, named by the slot, for its deck.
 * Mana awards go both into a row map and into cumulative key lists per unlock level, which depend
 * on the order of rows in the file. The three loads write separate tables and do not read each
 * other's.
 */
#include "data/SummonTables.h"

#include "base/TDLog.h"
#include "data/TableXml.h"

using tinyxml2::XMLElement;

TableRowMap<SummonRow> SummonTable;
TableRowMap<ManaAwardRow> ManaAwardTable;
GroupTable ManaAwardGroupTable;
JsonCore::Object MagicSummonTable;

namespace {

// The name serves twice: "abc" opens "abc.xml" and is also the root element expected in it. An
// empty name or a refused file name leaves the deck as it was.
void readDeck(SummonRow& row, const std::string& deckName)
{
    if (deckName.empty()) {
        tide::logMessage("summon slot %s names no deck file; its deck stays empty", row.key.c_str());
        return;
    }
    std::string fileName = deckName + ".xml";
    // The name comes from table data, so it is checked before it is used to open a file.
    if (!isSafeDataFileName(fileName)) {
        return;
    }
    TableDocument document(fileName);
    forEachRow(document.root(deckName.c_str()), "card", [&](XMLElement* card) {
        JsonCore::Value entry;
        entry["key"] = textOf(card, "key");
        entry["rate"] = intOf(card, "rate");
        // A card that can never be drawn stays out of the deck.
        if (entry["rate"].getInt() >= 1) {
            row.deck.pushBack(std::move(entry));
        }
    });
}

void loadSummonSlots()
{
    TableDocument document("summon.xml");
    forEachRow(document.root("summon"), "slot", [](XMLElement* slot) {
        auto row = std::make_unique<SummonRow>();
        row->readFromElement(slot);
        // Copied before the call because the order in which arguments are evaluated is
        // unspecified: row could already be moved from, and null, when row->key is read.
        std::string key = row->key;
        SummonTable.insert(key, std::move(row));
    });
}

void loadManaAwards()
{
    TableDocument document("mana_award.xml");
    XMLElement* root = document.root("mana_awards");
    if (root == nullptr) {
        return;
    }
    // The running list is never emptied: each level's entry lists every award up to it.
    std::string group = "1";
    JsonCore::Array available;
    forEachRow(root, "mana_award", [&](XMLElement* element) {
        auto row = std::make_unique<ManaAwardRow>();
        row->readFromElement(element);
        // A change of level closes the previous group. Rows a, b at level 1 and c at level 3 give
        // "1" the list a, b and "3" the list a, b, c. If the first row is not at level 1, "1" gets
        // an empty list.
        if (row->unlevel != group) {
            ManaAwardGroupTable[group] = available;
            group = row->unlevel;
        }
        // Added after the level test, so a row that opens a new level stays out of the list just
        // closed.
        available.pushBack(JsonCore::Value(row->key));
        std::string key = row->key;
        ManaAwardTable.insert(key, std::move(row));
    });
    // No later row closes the last group, so it is stored here.
    ManaAwardGroupTable[group] = available;
}

void readMagicRows(XMLElement* section, bool levelVip)
{
    forEachRow(section, "magic", [&](XMLElement* magic) {
        std::string level = textOf(magic, "summonlevel");
        JsonCore::Value entry;
        if (levelVip) {
            for (const char* field : {"summonlevel", "hour_A", "hour_B", "hour_C", "hour_D"}) {
                entry[field] = textOf(magic, field);
            }
            // These rows sit at the top level of the table, beside "time" and "magic"; the other
            // section's rows go one level down, under "magic", with hour_A to hour_D renamed "0"
            // to "3".
            MagicSummonTable[level] = entry;
        } else {
            entry["0"] = textOf(magic, "hour_A");
            entry["1"] = textOf(magic, "hour_B");
            entry["2"] = textOf(magic, "hour_C");
            entry["3"] = textOf(magic, "hour_D");
            MagicSummonTable["magic"][level] = entry;
        }
    });
}

void loadMagicSummon()
{
    TableDocument document("magicsummon.xml");
    XMLElement* root = document.root("magicsummons");
    if (root == nullptr) {
        return;
    }
    MagicSummonTable["time"] = listOf(childElement(root, "config"), "time");
    readMagicRows(childElement(root, "levelvip"), true);
    readMagicRows(childElement(root, "magicsummon"), false);
}

}  // namespace

void SummonRow::readFromElement(XMLElement* slot)
{
    if (slot == nullptr) {
        return;
    }
    // Attribute returns null for a missing attribute, and a std::string must not be built from
    // null.
    auto attribute = [slot](const char* name) {
        const char* value = slot->Attribute(name);
        return std::string(value != nullptr ? value : "");
    };
    key = attribute("key");
    name = attribute("name");
    desc_1 = attribute("desc_1");
    desc_2 = attribute("desc_2");
    icon = textOf(slot, "icon");
    hour = intOf(slot, "hour");
    free = intOf(slot, "free");
    // Options are appended, so reading into a row that is already filled would add them twice.
    forEachRow(childElement(slot, "choose_cost"), "cost", [this](XMLElement* cost) {
        JsonCore::Value option;
        option["type"] = textOf(cost, "type");
        option["key"] = textOf(cost, "key");
        option["num"] = intOf(cost, "num");
        choose_cost.pushBack(std::move(option));
    });
    // Comes after the key is set, since readDeck names the slot by it in its log line.
    readDeck(*this, textOf(slot, "deck"));
}

void ManaAwardRow::readFromElement(XMLElement* element)
{
    key = textOf(element, "key");
    card_key = textOf(element, "card_key");
    mana_cost = intOf(element, "mana_cost");
    unlevel = textOf(element, "unlevel");
}

void loadSummonTables()
{
    loadSummonSlots();
    loadManaAwards();
    loadMagicSummon();
}

void clearSummonTables()
{
    clearObjectTable(MagicSummonTable);
    SummonTable.clear();
    ManaAwardTable.clear();
}
