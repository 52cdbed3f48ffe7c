#pragma once

#include "json/JsonValue.h"

// The newbie guides and the levels at which city buildings and menu functions open.
// Stage 0 fills them.

// "switch", "point_step_01".."point_step_03" (integers) and one guide object per key, each
// with its "steps" by step id.
extern JsonCore::Object GuideTable;
// Building key -> unlock level (bare integer).
extern JsonCore::Object BuildingUnlockTable;
// Menu function key -> unlock level (bare integer); not emptied by the purge.
extern JsonCore::Value MenuUnlockTable;

// "guide.xml" into GuideTable.
void loadGuideTable();
// "building_unlock.xml" into BuildingUnlockTable.
void loadBuildingUnlockTable();
// "menu_unlock.xml" into MenuUnlockTable.
void loadMenuUnlockTable();
