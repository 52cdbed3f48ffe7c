#pragma once

#include "json/JsonValue.h"

// What opening more storage cells costs and how parts combine into equipment; read by
// loadItemTables (data/ItemTables.h) after the item files.

// Warehouse cell unlock costs by "itemcellnum": "itemcellnum", "type", "key", "num" texts.
extern JsonCore::Object ItemUnlockTable;
// Card bag cell unlock costs by "cardcellnum": "cardcellnum", "type", "key", "num" texts.
extern JsonCore::Object ItemUnlockCardTable;
// Equipment built from parts, by "equip_key".
extern JsonCore::Object EquipCombineTable;

// Reads item_unlock.xml, item_unlock_card.xml and equip_combine.xml; only loadItemTables
// calls it.
void loadItemUnlockTables();
// Empties the three tables.
void clearItemUnlockTables();
