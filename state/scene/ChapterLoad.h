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
// The monster's "monster_base_info" (a view of the reply, so a missing field is logged as the
// reply's): its state is known.
void keepSeaMonster(const RecordView& baseInfo);
// The player has no sea monster.
void keepNoSeaMonster();

// The encounters by event id ("happy_encounter" of the list's reply), each with its "type" (1
// to 4) and its "cd" seconds left as integers.
const JsonCore::Object& happyEncounters();
// Keeps the list's encounters (a view of the reply, so a fault is logged as the reply's): one
// without an event id or that is no object is left out, and one of no known type shows no icon,
// so that no icon asks for an encounter the list did not give; a "cd" that is no integer reads
// as 0.
void keepHappyEncounters(const RecordView& encounters);

}  // namespace chapter_load
