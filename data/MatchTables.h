#pragma once

#include "json/JsonValue.h"

// The ladder match: MatchTable["skip_cd_cost"] is the cost of skipping the cool-down,
// MatchAwardTable the rank award groups in file order, MatchShopTable the honour shop by
// goods key.
extern JsonCore::Object MatchTable;
extern JsonCore::Array MatchAwardTable;
extern JsonCore::Object MatchShopTable;

// Stage 21: reads "match.xml", "match_award.xml" and "match_shop.xml".
void loadMatchTables();
// Empties the three tables.
void clearMatchTables();
