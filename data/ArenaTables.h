#pragma once

#include "json/JsonValue.h"

// The arena design. ArenaConfigTable holds "config" (costs, arena order, energy) and
// "arenas" (arena key → arena); ArenaAwardTable maps an award group key to its
// "daily_award" and "top_award" ladders.
extern JsonCore::Object ArenaConfigTable;
extern JsonCore::Object ArenaAwardTable;

// Stage 18: reads "arena_config.xml", "arena.xml" and "arena_award.xml".
void loadArenaTables();
// Empties both tables.
void clearArenaTables();
