#pragma once

#include "json/JsonValue.h"

// The VIP levels and the privileged functions they open (stage 11).

// One object per level in file order; a level's position is its VIP level.
extern JsonCore::Array VipTable;
// One object per privileged function, by its "key".
extern JsonCore::Object VipFunTable;

// Stage 11: reads vip.xml and vip_fun.xml. Main thread, once per run.
void loadVipTables();
// Empties both tables (the purge).
void clearVipTables();
