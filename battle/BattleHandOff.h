#pragma once

#include <string>

#include "json/JsonValue.h"
#include "net/RecordView.h"

// Starting a fight, the one way every fight screen does it (arena and ladder challenges, the
// island fight, raids, friend duels, sea monsters, missions, the opening demonstration): the
// battle load data's record becomes a copy of the battle the screen has (nothing of an
// earlier battle stays), with "type" the battle type (BattleType, battle/BattleRecord.h) and
// the screen's own extra members ("defendeName", "boss_music", "monster_key",
// "first_encounter", "parent_layer", "add_type", "add_num" ...); then the scene switches to the
// battle (kSceneKindBattle, -1, "") behind the black fade, and the kind globals change at once.
// The battle result (the mission attack's encounter) is the screen's to set before. Main
// thread only.

// The fight of a reply's "battle_data", as its declaration passed it (null: no battle). False,
// after a log line, when there is no battle: the record stays as it was and nothing switches, so
// the screen stays and may say so.
bool startFight(const RecordView& battleData, int battleType, const JsonCore::Object& extras = JsonCore::Object());

// A battle the server fought at once (a mission's sweep): the record becomes a copy of it, of
// that type, for the result screen shown over the running scene; nothing switches (its drops are
// read as its reply's declaration passed them). False, after a log line, when there is no battle:
// the record stays as it was.
bool keepFoughtBattle(const RecordView& battleData, int battleType);

// The fight recorded in the local file "download/json/<name>.json" (a downloaded copy before
// the shipped one), whose "data"/"battle_data" is the battle. False, logged, when the name
// leaves that folder or the file is missing or holds no battle: nothing switches.
bool startRecordedFight(const std::string& name, int battleType, const JsonCore::Object& extras = JsonCore::Object());
