/*
 * Works out the card's figures from the values passed in and the tables, leaving the drawing and
 * the clock to the caller.
 */
#include "screens/tasks/PlayerCardFacts.h"

#include <algorithm>

#include "data/StarPowerTables.h"
#include "data/SummonTables.h"
#include "shell/kit/RecordView.h"
#include "state/player/PlayerRecord.h"

namespace player_card {

int lineupHitPoints(const PlayerRecord& record)
{
    const RecordView cards(record.cards);
    int total = 0;
    for (unsigned i = 0; i < record.baseLineupInfo.getSize(); ++i) {
        const std::string id = RecordView(record.baseLineupInfo).at(i).asText();
        total += cards[id]["max_hp"].asInt();
    }
    return total;
}

int cardLevelCap(int level, int cardMaxLevel)
{
    // With a record cap of 50, level 20 gives 40 and level 30 gives 50.
    return std::min(2 * level, cardMaxLevel);
}

std::string experienceText(int exp, int level)
{
    return std::to_string(exp) + " / " + RecordView(BuildingCastleLvupTable)[std::to_string(level)]["exp"].asText();
}

SummonSlotState summonSlotState(SummonRow& row, const JsonCore::Object& freeSlotInfo, int now)
{
    const RecordView entry = RecordView(freeSlotInfo)[row.key];
    int used = 0;
    int remaining = 0;
    if (!entry.isNull()) {
        used = entry["num"].asInt();
        remaining = entry["cd"].asInt() - now;
        // This writes to the shared table row, so the new count outlasts the call.
        row.free = entry["free"].asInt();
    }
    SummonSlotState state;
    state.remaining = remaining;
    // With 3 free and 1 used, the slot is free with 2 left once the wait is over. With all 3 used
    // it shows as waiting, even when no time remains.
    if (row.free - used >= 1 && remaining <= 0) {
        state.shows = SlotShows::Free;
        state.freeLeft = row.free - used;
    } else if (row.free != 0) {
        state.shows = SlotShows::Waiting;
    }
    return state;
}

}  // namespace player_card
