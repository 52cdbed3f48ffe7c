#pragma once

#include <map>
#include <memory>
#include <string>

#include "json/JsonValue.h"

namespace tinyxml2 {
class XMLElement;
}

// One troop kind of "troop.xml".
struct TroopRow {
    std::string index;  // the troop's number as text; second look-up key
    std::string key;    // first look-up key
    std::string name;
    std::string desc;
    int rank = 0;
    int type1 = 0;
    int troop_atk = 0;
    int troop_def = 0;
    int troop_spd = 0;
    std::string troop_skill;
    int formation = 0;
    std::string pic;
    std::string troop_png;
    std::string sprites;  // in "troop_anim/"
    std::string hanims;   // in "troop_anim/"
    std::string beforeid_client;
    std::string nextid1_client;
    std::string nextid2_client;
    std::string nextid3_client;
    std::string titem;
    std::string attack_sound;
    std::string unattack_sound;
    std::string die_sound;
    float scale = 0.0f;

    // Fills the row from one "troop" element; the four links stay empty when their element is.
    void readFromElement(tinyxml2::XMLElement* element);
};

// The troop rows, each entered under its key and again under its index. Both entries share
// the one row, which is freed when neither key holds it any more, so no row is freed twice.
class TroopRowTable {
public:
    using Storage = std::map<std::string, std::shared_ptr<TroopRow>>;

    // The row under the key (a troop key or index), or null. Never inserts.
    TroopRow* find(const std::string& key) const;
    bool contains(const std::string& key) const { return m_rows.count(key) > 0; }
    // Enters the row under its key, then under its index: where one row's index is another
    // row's key, the row entered last wins that entry.
    TroopRow* insert(std::unique_ptr<TroopRow> row);
    // Number of entries (a row whose key and index differ counts twice).
    size_t size() const { return m_rows.size(); }
    bool empty() const { return m_rows.empty(); }
    // Drops every entry; each row is freed once, with its last entry.
    void clear() { m_rows.clear(); }
    Storage::const_iterator begin() const { return m_rows.begin(); }
    Storage::const_iterator end() const { return m_rows.end(); }

private:
    Storage m_rows;
};

// The starting troops (texts), in file order.
extern JsonCore::Array TroopInitialTable;
// Troop rows live for the whole run: the purge leaves this table alone.
extern TroopRowTable TroopTable;
// Training data per troop key, each carrying the shared cost lists.
extern JsonCore::Object TroopLvupTable;
// Promotion paths per path key: "key", "troop_list" (per troop) and "troop_sort_list".
extern JsonCore::Object TroopListTable;

// Stage 8: "troop.xml", "troop_lvup.xml", "troop_list.xml".
void loadTroopTables();
// The purge: empties TroopInitialTable, TroopLvupTable and TroopListTable; TroopTable stays.
void clearTroopTables();
