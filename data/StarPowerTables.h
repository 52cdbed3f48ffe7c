#pragma once

#include "json/JsonValue.h"

// The rest of stage 0: star-power steps, sharing entries and first-share award, item drop
// links and castle experience per level.

// Row "index" -> {"index", "starconsume", "moneyconsume", attribute gains as texts,
// "propertykey"/"propertyval" text lists}.
extern JsonCore::Object StarPowerTable;
// Share entry "key" -> {"index" integer, "key", "icon", "name"}.
extern JsonCore::Object PartakeTable;
// {"num": text}, the first-share award amount; not emptied by the purge.
extern JsonCore::Value SharesTable;
// Item "link_key" -> {"link_key", "shop_sale" (-1 when unsold), "drop_list"}.
extern JsonCore::Object DroplinksTable;
// Castle "lv" -> {"lv", "exp"}, both texts; not emptied by the purge.
extern JsonCore::Object BuildingCastleLvupTable;

void loadStarPowerTable();           // "starpower.xml"
void loadPartakeTable();             // "partake.xml"
void loadSharesTable();              // "shares.xml"
void loadDroplinksTable();           // "droplinks.xml"
void loadBuildingCastleLvupTable();  // "building_castle_lvup.xml"
