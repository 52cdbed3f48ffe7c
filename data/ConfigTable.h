#pragma once

#include "json/JsonValue.h"

// Design settings outside the feature tables: battle turn limits (texts), boss-music
// missions, feature switches (texts), building level bounds and affection unlock levels.
extern JsonCore::Object ConfigTable;

// "config.xml" into ConfigTable. Stage 0.
void loadConfigTable();
