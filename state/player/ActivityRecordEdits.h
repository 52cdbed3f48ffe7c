#pragma once

#include "json/JsonValue.h"

// The changes the activity screens make to the live player record (PlayerLoadData's) after the
// server accepted them. Main thread only.
namespace activity_record {

// A card won on the card-turning board: the turns left, and the award kept under the card's
// number so that the card shows face up on the next visit.
void keepTurnCardWin(int cardNumber, int turnsLeft, JsonCore::Value award);

}  // namespace activity_record
