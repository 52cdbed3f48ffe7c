/*
 * Lookups in the game's data tables. The three key checks accept every key while their main table
 * is empty, so a table without rows rejects nothing.
 */
#include "state/player/RecordTables.h"

#include "data/CardTables.h"
#include "data/GuideTables.h"
#include "data/ItemTables.h"
#include "data/TextMap.h"
#include "data/TroopTables.h"
#include "state/scene/PlayerLoadData.h"

void refreshCardCaps()
{
    // The live record registers its level with the card tables when it is created.
    PlayerLoadData::sharedPlayerLoadData();
    refreshCardMaxLevels();
}

// On false, level keeps the caller's value.
bool shipUnlockLevel(int& level)
{
    auto it = BuildingUnlockTable.find("ship");
    if (it == BuildingUnlockTable.getEnd() || it->second.isNull()) {
        return false;
    }
    level = it->second.getInt();
    return true;
}

bool itemKeyKnown(const std::string& key)
{
    // Only ItemTable's size counts here: while it is empty, ItemResourcesTable is not consulted.
    // Once it has rows, a key in either table is enough.
    if (ItemTable.getSize() == 0) {
        return true;
    }
    return ItemTable.find(key) != ItemTable.getEnd() || ItemResourcesTable.find(key) != ItemResourcesTable.getEnd();
}

bool cardKeyKnown(const std::string& key)
{
    return CardTable.empty() || CardTable.contains(key);
}

bool troopKeyKnown(const std::string& key)
{
    return TroopTable.empty() || TroopTable.find(key) != nullptr;
}

std::string displayText(const std::string& key)
{
    auto it = textMap.find(key);
    return it != textMap.end() ? it->second : std::string();
}

// A key without a row returns false before any write, so the card keeps the quality and rank it
// had.
bool setCardQualityAndRank(JsonCore::Value& card, const std::string& key)
{
    const CardRow* row = CardTable.find(key);
    if (row == nullptr) {
        return false;
    }
    card["quality"] = row->quality;
    card["rank"] = row->rank;
    return true;
}
