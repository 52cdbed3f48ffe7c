#pragma once

#include "json/JsonValue.h"

class ChapterInterfaceLayer;

// What the chapter shows after a battle, once per battle: the defeat advice after a lost
// attack; after a won attack or sweep the clear result when the win passed the chapter (or
// passed it perfectly) with its award untaken, else the map's clear effects (attacks only),
// then the story of an encounter the battle revealed; after a sea-monster battle the clear
// effects or the first-encounter tip. Without a battle, the clear result when the chapter's
// award waits. The battle load data is emptied after a battle, so a second entry shows
// nothing. Main thread only.
void showChapterBattleOutcome(ChapterInterfaceLayer* chapterInterface);

// The story of an encounter the fight reply announced (its data's "error", "event_type",
// "event_id"): event types 1 to 3 play their scripts on the interface in the encounter mode.
void startEncounterStory(ChapterInterfaceLayer* chapterInterface, const JsonCore::Value& result);

// True when the chapter record's pass or perfect award is still to be taken.
bool chapterAwardWaiting(const JsonCore::Value& chapter);
