/*
 * Picks the equipment out of the player's items and puts it in listing order. Each item is joined
 * through its key to an item table row, which decides whether the item is kept and supplies the
 * type and quality. Both are written onto the piece before the sort, because the comparison reads
 * nothing but the pieces.
 */
#include "rules/EquipmentOrder.h"

#include <algorithm>
#include <string>

#include "base/TDLog.h"
#include "data/ItemTables.h"
#include "shell/kit/RecordView.h"

namespace {

// The item table's "item_type" of equipment.
constexpr int kEquipmentItemType = 1;

// A strict ordering, as the sort requires: pieces equal in all three fields give false both ways
// round. Quality 4 at level 1 lists before quality 3 at level 50, since level counts only once
// quality and type tie.
bool listsBefore(const JsonCore::Value& a, const JsonCore::Value& b)
{
    const RecordView left(a);
    const RecordView right(b);
    if (left["quality"].asInt() != right["quality"].asInt()) {
        return left["quality"].asInt() > right["quality"].asInt();
    }
    if (left["type"].asInt() != right["type"].asInt()) {
        return left["type"].asInt() < right["type"].asInt();
    }
    return left["level"].asInt() > right["level"].asInt();
}

}  // namespace

void sortEquipment(JsonCore::Array& pieces)
{
    std::stable_sort(pieces.getBegin(), pieces.getEnd(), listsBefore);
}

JsonCore::Array listEquipment(const JsonCore::Object& items, int slot, const char* screen)
{
    JsonCore::Array pieces;
    for (auto it = items.getBegin(); it != items.getEnd(); ++it) {
        const std::string key = RecordView(it->second)["key"].asText();
        const auto row = ItemTable.find(key);
        if (row == ItemTable.getEnd()) {
            tide::logMessage("%s: no item row for key '%s' (item %s); not listed", screen, key.c_str(),
                             it->first.c_str());
            continue;
        }
        const RecordView rowView(row->second);
        if (rowView["item_type"].asInt() != kEquipmentItemType) {
            continue;
        }
        if (slot != kAnySlot && rowView["type"].asInt() != slot) {
            continue;
        }
        // The additions go onto this copy, so the caller's items stay without them.
        JsonCore::Value piece = it->second;
        piece["type"] = JsonCore::Value(rowView["type"].asInt());
        piece["quality"] = JsonCore::Value(rowView["quality"].asInt());
        pieces.pushBack(std::move(piece));
    }
    sortEquipment(pieces);
    return pieces;
}
