#pragma once

#include "json/JsonValue.h"

// The recurring activities of "operations.xml", the island contest offers and the
// login-day gift bag.

// The worship activity: "visittimes", "visittype", "action_desc", "items".
extern JsonCore::Value OperationsAction5Table;
// The witch activity: "action_desc" and the "actiontime" windows.
extern JsonCore::Value OperationsAction4Table;
// The grade reward activity: role level text → goal.
extern JsonCore::Object OperationsAction6Table;
// First recharge and exchange: "action_1_name", "action_1_desc", "action1".
extern JsonCore::Object OperationsAction1Table;
// Room text → experience offer, plus "opendate" (list of texts) and "max_time".
extern JsonCore::Object FightExpTable;
// Room text → copper offer, plus "opendate" and "max_time".
extern JsonCore::Object FightCoppersTable;
// The day rewards in file order: "day" and "awardlist".
extern JsonCore::Array DaysRewardTable;

// Stage 19: reads "operations.xml", "fightexp.xml", "fightcoppers.xml" and "days_reward.xml".
void loadOperationsTables();
// Empties the tables the purge empties: all but the two activity value tables, which stay.
void clearOperationsTables();
