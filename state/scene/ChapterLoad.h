#pragma once

#include "json/JsonValue.h"
#include "net/RecordView.h"

// What the chapter's load step brought (the sea monster's state, the happy encounters), as the
// chapter's screens read it and bring it up to date when they ask the same questions again. The
// one place screens reach the chapter load step's data. Main thread only.
namespace chapter_load {

// The sea monster: "error" (0 known, 1 none), with "alive", "is_kill", "is_award" when known;
// empty before the answer.
const JsonCore::Object& seaMonster();
// The monster's "monster_base_info", as its reply's declaration passed it: its state is known.
void keepSeaMonster(const RecordView& baseInfo);
// The player has no sea monster.
void keepNoSeaMonster();

// The encounters by event id ("happy_encounter" of the list's reply), each with its "type" (1
// to 4; 4 for one the declaration could not read, which shows no icon) and its "cd" seconds left.
const JsonCore::Object& happyEncounters();
// Keeps the list's encounters as the reply's declaration passed them.
void keepHappyEncounters(const JsonCore::Object& encounters);

}  // namespace chapter_load
