#pragma once

#include <string>
#include <vector>

#include "shell/kit/RecordView.h"

// The dock raid's rules as its screens apply them, on plain values: what each target slot
// shows, how many free searches there are and when the next one comes back, which slot the
// encounter's target lies in, and when the city marks its warship for the raid. Nothing here
// draws or sends; the record and the tables are read, never grown. Main thread.
namespace raid_rules {

// The target slots of the raid screen, tagged 1 to kSlotCount.
constexpr int kSlotCount = 3;

// A target entry's "status".
constexpr int kStatusNotRaided = 0;
constexpr int kStatusRaiding = 1;
constexpr int kStatusSunk = 2;

// What a target slot shows.
enum class RaidSlotState {
    None = -1,      // not derived: an odd status
    Raiding = 0,    // the raid on it runs
    Encounter = 1,  // the raid ended meeting enemies the player has not dealt with
    Collect = 2,    // the raid's award waits
    Sunk = 3,       // raided and done with
    Busy = 4,       // not raided while another target is
    Free = 5,       // not raided, and no raid runs
};

// One filled slot of the screen.
struct RaidSlot {
    int index = 0;          // 1 to kSlotCount
    std::string targetKey;  // its "key": a row of the raid target table
    int status = kStatusNotRaided;
    RaidSlotState state = RaidSlotState::None;
};

// The slot state of a target of that status, raidSecondsLeft being the seconds left of the
// dock's raid (negative once it has ended) and anotherRaiding whether some target of the
// dock's "raid_targets" has the raiding status.
RaidSlotState slotStateOf(int status, bool anotherRaiding, const RecordView& dock, int raidSecondsLeft);

// The slots the dock's "raid_targets" fill, in slot order: the entries keyed "1" to "3" only.
std::vector<RaidSlot> raidSlots(const RecordView& dock, int raidSecondsLeft);

// The free searches as the screen shows them at the time now (seconds since the epoch).
struct FreeSearches {
    // "retrieve_times" and the searches come back since: not capped at "max_times".
    int count = 0;
    // The countdown to the next search and its caption show.
    bool regenerating = false;
    // When the next search comes back, while regenerating.
    int nextEnd = 0;
};

// Below the raid table's "max_times" a search comes back every "cooldown" seconds of the
// table's row for the dock's level, counted from "retrieve_targets_cd_endtime". A level
// without a row, or with a cool-down of 0 or less, brings none back and shows no countdown.
FreeSearches freeSearchesAt(const RecordView& dock, const RecordView& raidTable, int now);

// The slot (1 to kSlotCount) whose target is the dock's "raid_target_key", or 0 when none is.
int raidedSlot(const RecordView& dock);

// The slot whose ship a raid started on chosenSlot is on, when its reply named none of the
// dock's ships: the first slot of the raiding status, as the targets tell it, else the slot
// chosen.
int slotOfRaidStarted(const RecordView& dock, int chosenSlot);

// Whether the city's raid marker shows once the raid screen has closed: while the raid guide
// waits for a player who has reached the raid's level, or while the encounter guide waits for
// an encounter the ended raid has met and nobody has fought.
bool raidMarkerShown(int playerLevel, int raidUnlockLevel, bool raidGuideUnfinished, bool encounterGuideUnfinished,
                     const RecordView& dock, int raidSecondsLeft);

}  // namespace raid_rules
