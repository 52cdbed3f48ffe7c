#pragma once

#include "json/JsonValue.h"

namespace tide {
class TDObject;
}

// Whether the awards of an activity's claim ({"type", "key", "num"} each) fit the player's bags:
// the kit's check of a list of awards (checkRoomForAwards), storehouse first, the common tips.
// Main thread.
bool awardsFitBags(const JsonCore::Array& awards, tide::TDObject* asking);
