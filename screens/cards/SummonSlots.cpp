/*
 * Turns a slot's free-draw entry and its draw count into the values and nodes the summoning
 * screens show. freeStateOf() reads the live record into a snapshot, from which the availability
 * and badge functions decide; the snapshot does not follow later changes, so it should be read
 * again for each update.
 */
#include "screens/cards/SummonSlots.h"

#include "data/ItemTables.h"
#include "data/SummonTables.h"
#include "foundation/GameUtils.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "state/player/PlayerRecord.h"

namespace summon_slots {

FreeState freeStateOf(const std::string& slotKey)
{
    FreeState state;
    const RecordView entry = RecordView(playerRecord().freeSlotInfo)[slotKey];
    if (entry.isNull()) {
        return state;
    }
    state.present = true;
    state.used = entry["num"].asInt();
    state.free = entry["free"].asInt();
    const int endTime = entry["cd"].asInt();
    // An end time of 0 means no cool-down and is not taken as a moment in the past.
    state.secondsLeft = endTime > 0 ? secondsUntil(endTime) : 0;
    state.times = entry["times"].asInt();
    return state;
}

// An entry's "free" wins even when it is 0; the row counts only when there is no entry.
int freePerPeriod(const SummonRow& row, const FreeState& state)
{
    return state.present ? state.free : row.free;
}

bool isFreeDrawAvailable(const std::string& slotKey)
{
    const FreeState state = freeStateOf(slotKey);
    return state.present && state.used < state.free && state.secondsLeft <= 0;
}

// With 3 free, 1 used and the cool-down over, the badge shows 2.
int shownFreeDraws(const FreeState& state)
{
    return state.used < state.free && state.secondsLeft < 1 ? state.free - state.used : 0;
}

DrawCounter drawCounterFor(int times)
{
    DrawCounter counter;
    if (times < 0) {
        return counter;
    }
    if (times < 10) {
        // Marked draws 1, 4 and 10: before draw 4 come draws 2 and 3, before 10 draws 5 to 9.
        switch (times) {
            case 0:
            case 3:
            case 9:
                counter.badge = true;
                break;
            case 1:
                counter.digit = 2;
                break;
            case 2:
                counter.digit = 1;
                break;
            default:
                // After 5 draws, draws 6 to 9 come before the marked tenth: 9 - 5 = 4.
                counter.digit = 9 - times;
                break;
        }
        return counter;
    }
    const int step = times % 10;
    if (step == 9) {
        counter.badge = true;
    } else {
        // After 13 draws the step is 3, and draws 14 to 19 come before the twentieth: 9 - 3 = 6.
        counter.digit = 9 - step;
    }
    return counter;
}

void showDrawCounter(tide::TDNode* badge, tide::TDNode* group, int times)
{
    setNodeVisible(badge, false);
    setNodeVisible(group, false);
    // Clears the digit left by an earlier call, which would otherwise show beside the new one.
    for (int digit = 1; digit <= 9; ++digit) {
        setVisibleAtPath(group, {digit}, false);
    }
    const DrawCounter counter = drawCounterFor(times);
    if (counter.badge) {
        setNodeVisible(badge, true);
    } else if (counter.digit > 0) {
        setNodeVisible(group, true);
        setVisibleAtPath(group, {counter.digit}, true);
    }
}

void showCostIcon(tide::TDNode* sprite, const std::string& resourceKey, bool large)
{
    const std::string icon = RecordView(ItemResourcesTable)[resourceKey][large ? "iconx50" : "iconx30"].asText();
    showPictureOn(sprite, icon.empty() ? std::string() : getFullPath(icon, "game_common/"),
                  getFullPath("item_nothing.jpg", "game_common/"));
}

}  // namespace summon_slots
