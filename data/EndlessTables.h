#pragma once

#include "json/JsonValue.h"

// The endless missions: EndlessMissionTable holds "endless_missions" (mission index →
// mission; absent when the optional mission file is) and "endless_config" (the attack
// cool-down); EndlessAwardTable maps an award group key to "mission_key" and "awardlist".
extern JsonCore::Object EndlessMissionTable;
extern JsonCore::Object EndlessAwardTable;

// Stage 20: reads "endless_mission.xml" (optional), "endless_config.xml" and "endless_award.xml".
void loadEndlessTables();
// Empties both tables.
void clearEndlessTables();
