#pragma once

#include <string>

#include "json/JsonValue.h"
#include "shell/kit/RecordView.h"

// The arena's rules as its screens apply them, on plain values: which room the player is in,
// whether a room may be entered, which award tiers are reached and claimed, and how a tier's
// condition reads. Nothing here draws or sends; the tables are read, never grown. Main thread.
namespace arena_rules {

// The award tables a reward screen lists.
constexpr char kDailyAward[] = "daily_award";
constexpr char kTopAward[] = "top_award";
constexpr char kMatchAward[] = "match_award";

// The arena configuration's "config" (costs, "op_arenas", "energy") and "arenas" (room key to
// room row).
RecordView arenaConfig();
RecordView arenaRooms();
// A copy of a room's row; null for a key the configuration lacks.
JsonCore::Value roomRowOf(const std::string& roomKey);

// The room whose order is the player's "arena_id": the last key of "op_arenas" (in key order)
// with that order; "" when none has it (the player belongs to no room yet).
std::string roomKeyOfOrder(const RecordView& opArenas, int arenaId);
// The order "op_arenas" gives the room key; 0 for a key it does not list.
int orderOfRoom(const RecordView& opArenas, const std::string& roomKey);

// What pressing a room's entry asks for.
enum class RoomEntry {
    LevelTooLow,  // refused before any request
    AskToSwitch,  // the player leaves the room he is in: asked first
    Enter,        // the same room, or no room yet: sent at once
};
RoomEntry roomEntryFor(int playerLevel, int unlockLevel, const std::string& selectedKey, const std::string& currentKey,
                       int arenaId);

// The tiers of an award table: the group's "daily_award" or "top_award" of the arena award
// table, or the ladder's "match_award" tiers (the group plays no part). Empty for a table or
// group the tables lack.
const JsonCore::Array& tiersOf(const std::string& table, const std::string& groupKey);

// Whether the tier's "index" is among the claimed indexes ("daily_award_info").
bool isTierClaimed(const RecordView& tier, const RecordView& claimed);
// Whether the daily score has reached the tier (its lower limit at most the score).
bool isTierReached(const RecordView& tier, int dailyScore);
// Whether a daily award waits to be claimed: more tiers reached than awards claimed today.
bool dailyAwardWaits(const JsonCore::Array& dailyTiers, int dailyScore, const RecordView& claimed);

// The condition a tier row states: a daily-score band for the daily tiers, a rank band for
// the ranking tiers (the last, open band has its own text).
std::string tierCondition(const std::string& table, const RecordView& tier);

}  // namespace arena_rules
