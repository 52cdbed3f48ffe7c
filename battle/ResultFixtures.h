#pragma once

#include "json/JsonValue.h"

// What the registry fixtures of the screens after a battle show: a few rows of the card, item
// and resource tables (naming pictures the built bundle holds), their texts, and a record. The
// screens test pictures the screens with them and the content test opens them from the bundle.
// Rows and texts are added only where the tables lack them. Main thread.

void addResultFixtureRows();

// A won battle of the type: 120 troops killed, 35 lost, 260 experience; three cards (one
// gaining two levels, one at the player's card level cap with a full bar, one without
// experience) and five drops: copper 300 and 200 around an item, a card, and a holiday item.
JsonCore::Value resultFixtureRecord(int battleType);

// One card's experience entry of "base"/"result"/"cards".
JsonCore::Value fixtureCardExp(const char* key, int id, int oldLevel, int oldExp, int nowLevel, int nowExp, int addExp);
// One drop {"type", "key", "num"}.
JsonCore::Value fixtureAward(const char* type, const char* key, int num);
