#pragma once

#include "json/JsonValue.h"

namespace tide {
class TDObject;
}

// Whether the awards of a claim ({"type", "key", "num"} each) fit the player's bags: every item
// award takes a place in the storehouse and every card award one in the card bag, whatever its
// "num". The storehouse is checked first ("@pop_common_itemBar_full"), then the card bag
// ("@pop_common_cardBar_full"); a refusal is a floating tip. No award of a kind, no check of its
// bag. Main thread.
bool awardsFitBags(const JsonCore::Array& awards, tide::TDObject* asking);
