#pragma once

#include "json/JsonValue.h"

// The chance encounters of the chapter map.
// EncounterBoxsTable: "encounter_boxs" (box key → {"item_key"}) and the parallel flip-cost
// lists "cost_type" and "cost_num" (texts).
extern JsonCore::Object EncounterBoxsTable;
// EncounterShopsTable: goods key → goods, plus "break_cost" → {"break_cost"}.
extern JsonCore::Object EncounterShopsTable;
// EncounterSuperiorTable: master level text → level.
extern JsonCore::Object EncounterSuperiorTable;

// Stage 22: reads "encounter_boxs.xml", "encounter_shops.xml" and "encounter_superior.xml".
void loadEncounterTables();
// Empties the three tables.
void clearEncounterTables();
