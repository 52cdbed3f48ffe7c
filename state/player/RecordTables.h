#pragma once

#include <string>

// What the record reads of the design tables, as look-ups that never insert into them.

// Sets every card's level cap from the live player's level.
void refreshCardCaps();
// The ship's unlock level, or false when the building-unlock table has no "ship" entry.
bool shipUnlockLevel(int& level);
// Whether the item or resource tables have a row of that key; true while they are not loaded,
// when nothing can be told.
bool itemKeyKnown(const std::string& key);
// Whether the card table has a row of that key; true while it is not loaded.
bool cardKeyKnown(const std::string& key);
// Whether the troop table has a row of that key; true while it is not loaded.
bool troopKeyKnown(const std::string& key);
// The text of an "@" key from the text map; "" when the map lacks it.
std::string displayText(const std::string& key);

namespace JsonCore {
class Value;
}
// Sets the card's "quality" and "rank" from the card table row of key; false without a row.
bool setCardQualityAndRank(JsonCore::Value& card, const std::string& key);
