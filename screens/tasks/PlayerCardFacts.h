#pragma once

#include <string>

#include "json/JsonValue.h"

class PlayerRecord;
struct SummonRow;

// What the player card shows that follows from the record and the tables alone: no node, no
// clock, no lookup that could add to the record. Main thread.
namespace player_card {

// The sum of "max_hp" over the cards of the base line-up; ids that name no card add nothing.
int lineupHitPoints(const PlayerRecord& record);
// The highest level a card can reach: twice the player's level, at most the record's cap.
int cardLevelCap(int level, int cardMaxLevel);
// "exp / next", the next being the castle experience table's entry of the level ("" when the
// table has no entry for it).
std::string experienceText(int exp, int level);

// What a summon slot shows.
enum class SlotShows {
    Free,       // the free group, with the free summons left
    Waiting,    // the waiting group, counting down
    Unchanged,  // a slot without free summons keeps what it shows
};
struct SummonSlotState {
    SlotShows shows = SlotShows::Unchanged;
    int freeLeft = 0;
    int remaining = 0;  // seconds until the waiting ends
};
// The state of a summon row at now (seconds since the epoch) from the player's "free_slot_info".
// An entry there makes the row's free count the player's "free" from then on; a slot without
// one has used nothing and waits for nothing.
SummonSlotState summonSlotState(SummonRow& row, const JsonCore::Object& freeSlotInfo, int now);

}  // namespace player_card
