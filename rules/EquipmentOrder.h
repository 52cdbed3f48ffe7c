#pragma once

#include "json/JsonValue.h"

// How the screens that list the player's equipment (the smithy's forge, a hero's equipment
// tab) find and order it, without a screen so the order can be read and tested on its own.
// Reads the item table. Main thread.
//
//     m_entries = listEquipment(playerRecord().items, kAnySlot, kView);

// Every slot, for listEquipment.
constexpr int kAnySlot = 0;

// Puts pieces of equipment in the order they are listed: better "quality" first, then the
// lower "type" (the slot), then the higher "level". Pieces equal in all three keep their order,
// so a list reads the same on every visit.
void sortEquipment(JsonCore::Array& pieces);

// The pieces of equipment among the items (the player's items section): a copy of each item
// whose item table row is equipment, with the row's "type" and "quality" added, only the
// pieces of the slot unless it is kAnySlot, in the order of sortEquipment. An item whose key
// has no row is left out after a log line under the screen's name.
JsonCore::Array listEquipment(const JsonCore::Object& items, int slot, const char* screen);
