#pragma once

#include "json/JsonValue.h"

// Resources and items (stage 14, with the cell unlock and combination tables of
// data/ItemUnlockTables.h).

// Resources (currencies and the like) by "key".
extern JsonCore::Object ItemResourcesTable;
// Every equipment, material, part, scroll and pack by "key"; the members depend on the
// file the item came from.
extern JsonCore::Object ItemTable;

// Stage 14: reads item_resources.xml, the five item files, then item_unlock.xml,
// item_unlock_card.xml and equip_combine.xml. Main thread, once per run.
void loadItemTables();
// Empties the resource and item tables and the three unlock and combination tables.
void clearItemTables();
