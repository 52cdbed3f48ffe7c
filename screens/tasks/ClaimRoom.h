#pragma once

#include "json/JsonValue.h"

namespace tide {
class TDObject;
}

// Whether a task's or an achievement's awards ({"type", "key", "num"} each) fit the player's
// bags before its claim is sent: each item award takes a place in the storehouse and each card
// award one in the card bag, whatever its "num". The storehouse is checked first
// ("@pop_common_itemBar_full"), then the card bag ("@pop_common_cardBar_full"), each refusal a
// floating tip. Main thread.
bool claimFitsBags(const JsonCore::Array& awards, tide::TDObject* asking);
