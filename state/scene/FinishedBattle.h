#pragma once

#include "json/JsonValue.h"

// The battle a screen started, as the screens after it read it: the battle's result screens,
// the chapter's outcome, the city, the friends and the island that take their way back from it.
// The fight's hand-off (battle/BattleHandOff.h) stores it; whoever shows what it brought
// forgets it, so a second entry shows nothing. The one place screens reach the battle load
// step's record and its encounter result. Main thread only.
namespace finished_battle {

// The battle ("type" its battle type); null before any, and once forgotten.
const JsonCore::Value& record();
// The encounter the mission attack's reply announced ("error", "event_type", "event_id"); null
// when none was announced, and once forgotten.
const JsonCore::Value& encounterResult();

// The attack that starts the battle announced an encounter: the chapter shows it after the
// battle. Set before the fight starts.
void keepEncounterResult(const JsonCore::Value& result);

// The result screen leaves the drops it showed as the record's "base"/"awards" (the holiday
// drops merged in). Nothing without a record with a "base".
void keepShownDrops(const JsonCore::Array& drops);

// The way back is taken: the battle and its encounter result are forgotten.
void forget();

}  // namespace finished_battle
