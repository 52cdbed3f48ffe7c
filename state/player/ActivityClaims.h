#pragma once

#include <optional>
#include <string>
#include <vector>

#include "json/JsonValue.h"

class PlayerRecord;

// Which of the player's activities hold something to take now: the one rule set behind the
// activity board's red dots and the function menu's activity badge, so the two always agree.
// Everything is read without inserting into the record; times are compared with the game's
// clock (getCurrentSeconds). Main thread.

// Where the day stands against the witch's two windows.
enum class WitchPhase {
    BeforeNoon = 0,
    NoonOpen = 1,
    BetweenWindows = 2,
    NightOpen = 3,
    Over = 4,  // after the night window, or nothing pending since the load
};

// From the first time point pending at the load (firstOpenWitchSlot), the first of the four
// points not yet past; Over when none is.
WitchPhase witchPhaseOf(const PlayerRecord& record);

// The name of the single tile that stands for the spending and recharge rewards.
extern const char kRechargeTileName[];

// The tiles of an "act" section, in the byte order of its keys: "first_deposit" and "vip_bag"
// have none; the first of "consume", "deposit" and "recharge" becomes kRechargeTileName and the
// other two have none; every other key is its own tile.
std::vector<std::string> activityTileNames(const JsonCore::Object& activities);

// Whether the activity of a tile name has something to take now; empty for a name that has no
// rule ("island" and names the board does not know), whose mark stays as it is.
std::optional<bool> activityClaimWaiting(const PlayerRecord& record, const std::string& tileName);

// The number of the player's activity tiles whose rule finds something to take.
int activityClaimCount(const PlayerRecord& record);

// How much the player holds of a cost {"key", "type"}: items summed by "num" over their stacks
// of the key, cards counted by key, copper, rum and cash from the base values; 0 for any
// other type.
int ownedCostAmount(const PlayerRecord& record, const std::string& key, const std::string& type);
