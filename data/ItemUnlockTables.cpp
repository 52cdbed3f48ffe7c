/*
 * Turns three XML files into three keyed JSON tables and empties them again. The two cell cost
 * files share one reader, which is told the file, row and key field names; the combination file
 * has its own reader, with a nested one for the parts. Rows that rowKeyOf rejects are left out.
 * When two rows carry the same key, the later one takes the entry.
 */
#include "data/ItemUnlockTables.h"

#include "data/TableFields.h"
#include "data/TableStore.h"
#include "data/TableXml.h"

JsonCore::Object ItemUnlockTable;
JsonCore::Object ItemUnlockCardTable;
JsonCore::Object EquipCombineTable;

using tinyxml2::XMLElement;

namespace {

// The cost members sit in the row itself, beside the cell number.
void loadUnlockCosts(const char* fileName, const char* rowName, const char* cellField, JsonCore::Object& table)
{
    TableDocument document(fileName);
    forEachRow(document.root("unlocks"), rowName, [&](XMLElement* row) {
        std::string cell;
        if (!rowKeyOf(row, cellField, fileName, cell)) {
            return;
        }
        // The cost's object becomes the row itself. With cellField "itemcellnum" and cell "5", the
        // entry under "5" holds the cost members plus "itemcellnum": "5", with no nested "cost".
        JsonCore::Object unlock = awardOf(childElement(row, "cost"), AwardNum::kText).getObject();
        unlock[cellField] = JsonCore::Value(cell);
        table[cell] = JsonCore::Value(unlock);
    });
}

// A part is keyed by the key inside its cost, not by a field of its own, so a part whose cost
// gives no key is dropped. Two parts with the same cost key end up as one entry.
JsonCore::Object readParts(XMLElement* parts)
{
    JsonCore::Object byKey;
    forEachRow(parts, "part", [&](XMLElement* element) {
        XMLElement* cost = childElement(element, "cost");
        std::string key;
        if (!rowKeyOf(cost, "key", "equip_combine.xml", key)) {
            return;
        }
        JsonCore::Object part;
        part["icon"] = JsonCore::Value(textOf(element, "icon"));
        part["key"] = JsonCore::Value(key);
        part["num"] = JsonCore::Value(intOf(cost, "num"));
        byKey[key] = JsonCore::Value(part);
    });
    return byKey;
}

void loadCombinations()
{
    TableDocument document("equip_combine.xml");
    forEachRow(document.root("equip_combine"), "combine", [](XMLElement* element) {
        std::string equipKey;
        if (!rowKeyOf(element, "equip_key", "equip_combine.xml", equipKey)) {
            return;
        }
        JsonCore::Object combination;
        combination["equip_key"] = JsonCore::Value(equipKey);
        combination["equip_icon"] = JsonCore::Value(textOf(element, "equip_icon"));
        combination["part_num"] = JsonCore::Value(intOf(element, "part_num"));
        // Unlike part_num, this number sits one level down, in the combination's own cost element.
        combination["num"] = JsonCore::Value(intOf(childElement(element, "cost"), "num"));
        combination["parts"] = JsonCore::Value(readParts(childElement(element, "parts")));
        EquipCombineTable[equipKey] = JsonCore::Value(combination);
    });
}

}  // namespace

void loadItemUnlockTables()
{
    loadUnlockCosts("item_unlock.xml", "unlock", "itemcellnum", ItemUnlockTable);
    loadUnlockCosts("item_unlock_card.xml", "cardcellnum_unlock", "cardcellnum", ItemUnlockCardTable);
    loadCombinations();
}

void clearItemUnlockTables()
{
    clearObjectTable(ItemUnlockTable);
    clearObjectTable(ItemUnlockCardTable);
    clearObjectTable(EquipCombineTable);
}
