/*
 * Turns one row of the unit table into a TroopFormation with bounded values and gives each soldier
 * index its drawing depth. troopFormationFor picks the row, limits the count and the scale, then
 * fills the offsets. Both functions rest on kMaxTroopSize: it caps the troop and sizes the depth
 * table, so the two have to change together.
 */
#include "battle/TroopFormation.h"

#include <string>

#include "base/TDLog.h"
#include "battle/BattleRecord.h"
#include "battle/JsonMembers.h"
#include "data/BattleDisplayTables.h"

TroopFormation troopFormationFor(int battleType, int side)
{
    TroopFormation formation;
    std::string id;
    if (battleType == kBattleTypeSeaMonster && side == 1) {
        id = "3";
    } else {
        auto fallback = UnitTable.find("default");
        id = fallback != UnitTable.getEnd() ? fallback->second.getString() : "";
    }
    auto entry = UnitTable.find(id);
    // An entry that is no object is treated like a missing one, so the members are read only from
    // a real row.
    if (entry == UnitTable.getEnd() || entry->second.getType() != JsonCore::kObject) {
        tide::logMessage("battle: the unit table has no formation \"%s\"; the unit leads no soldiers", id.c_str());
        return formation;
    }
    const JsonCore::Value& row = entry->second;
    int size = jsonMember(row, "num").getInt();
    if (size > kMaxTroopSize) {
        tide::logMessage("battle: formation \"%s\" asks for %d soldiers; a troop has at most %d", id.c_str(), size,
                         kMaxTroopSize);
        size = kMaxTroopSize;
    }
    // With the cap above, 7 becomes 5 and -2 becomes 0.
    formation.size = size > 0 ? size : 0;
    const double scale = jsonMember(row, "scale").getDouble();
    formation.scale = scale > 0.0 ? static_cast<float>(scale) : 1.0f;
    const JsonCore::Array& data = jsonMember(row, "data").getArray();
    // The cast cannot wrap, as size is at least 0 here. With 5 soldiers and 3 points, the soldiers
    // at index 3 and 4 keep the default offset.
    if (data.getSize() < static_cast<unsigned>(formation.size)) {
        tide::logMessage("battle: formation \"%s\" places %u of its %d soldiers; the others stand at (0, 0)",
                         id.c_str(), data.getSize(), formation.size);
    }
    for (int i = 0; i < formation.size; ++i) {
        SoldierOffset offset;
        if (static_cast<unsigned>(i) < data.getSize()) {
            const JsonCore::Value& point = data[static_cast<unsigned>(i)];
            offset.x = jsonMember(point, "x").getInt();
            offset.y = jsonMember(point, "y").getInt();
        }
        // Pushed on every pass, with or without a point, which keeps the offsets as long as size.
        formation.offsets.push_back(offset);
    }
    return formation;
}

int soldierZOrder(int index)
{
    static const int kZOrders[kMaxTroopSize] = {30, 20, 10, 40, 50};
    // An index outside 0 to 4 gets the last depth, 50, instead of reading past the table.
    return index >= 0 && index < kMaxTroopSize ? kZOrders[index] : kZOrders[kMaxTroopSize - 1];
}
