/*
 * Derives what the raid screens show from a dock record, the raid table and times the caller
 * passes in, keeping no state between calls. Building the slots takes two passes over the targets:
 * the first learns whether a raid runs on one of them, the second gives each accepted entry its
 * state, since an idle target's state depends on the others. The same key check decides which
 * entries count as slots and which slot the raided target lies in, so both skip the same entries.
 */
#include "screens/pvp/RaidRules.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace raid_rules {

namespace {

// The slot index a "raid_targets" key names, or 0 for a key that names none.
int slotIndexOf(const std::string& key)
{
    // The whole key must parse: "2" gives 2, while "2a" stops at the letter and gives 0. The range
    // is checked on the long, before the cast, so a huge number is refused rather than narrowed
    // into a slot.
    char* end = nullptr;
    const long index = std::strtol(key.c_str(), &end, 10);
    if (key.empty() || *end != '\0' || index < 1 || index > kSlotCount) {
        return 0;
    }
    return static_cast<int>(index);
}

// Looks at every entry, even one whose key names no slot, so a raid on such an entry still makes
// the idle slots Busy.
bool someTargetRaiding(const RecordView& targets)
{
    const JsonCore::Object& entries = targets.asObject();
    for (auto it = entries.getBegin(); it != entries.getEnd(); ++it) {
        if (RecordView(it->second)["status"].asInt() == kStatusRaiding) {
            return true;
        }
    }
    return false;
}

}  // namespace

RaidSlotState slotStateOf(int status, bool someRaiding, const RecordView& dock, int raidSecondsLeft)
{
    switch (status) {
        case kStatusNotRaided:
            return someRaiding ? RaidSlotState::Busy : RaidSlotState::Free;
        case kStatusSunk:
            return RaidSlotState::Sunk;
        case kStatusRaiding:
            break;
        default:
            return RaidSlotState::None;
    }
    // Zero seconds left still counts as running; only from -1 on does the dock's outcome decide
    // the state.
    if (raidSecondsLeft >= 0) {
        return RaidSlotState::Raiding;
    }
    // With enemies met, a battle result of 0 means not fought yet, and any other value leads to
    // Collect. With none met, "raid_can_gain" chooses between Collect and Sunk. Other values fall
    // through to None.
    const int met = dock["meet_player"].asInt();
    if (met == 1) {
        return dock["raid_battle_result"].asInt() == 0 ? RaidSlotState::Encounter : RaidSlotState::Collect;
    }
    if (met == 0) {
        switch (dock["raid_can_gain"].asInt()) {
            case 1:
                return RaidSlotState::Collect;
            case 0:
                return RaidSlotState::Sunk;
            default:
                break;
        }
    }
    return RaidSlotState::None;
}

std::vector<RaidSlot> raidSlots(const RecordView& dock, int raidSecondsLeft)
{
    const RecordView targets = dock["raid_targets"];
    const bool someRaiding = someTargetRaiding(targets);
    std::vector<RaidSlot> slots;
    const JsonCore::Object& entries = targets.asObject();
    for (auto it = entries.getBegin(); it != entries.getEnd(); ++it) {
        const int index = slotIndexOf(it->first);
        if (index == 0) {
            continue;
        }
        const RecordView target(it->second);
        RaidSlot slot;
        slot.index = index;
        slot.targetKey = target["key"].asText();
        slot.status = target["status"].asInt();
        slot.state = slotStateOf(slot.status, someRaiding, dock, raidSecondsLeft);
        slots.push_back(slot);
    }
    return slots;
}

FreeSearches freeSearchesAt(const RecordView& dock, const RecordView& raidTable, int now)
{
    FreeSearches searches;
    searches.count = dock["retrieve_times"].asInt();
    const int cooldown = raidTable[dock["lv"].asText()]["cooldown"].asInt();
    // Also keeps a zero cool-down away from the division below.
    if (searches.count >= raidTable["max_times"].asInt() || cooldown <= 0) {
        return searches;
    }
    searches.regenerating = true;
    // Widened so that the subtraction cannot overflow an int.
    const long long end = dock["retrieve_targets_cd_endtime"].asInt();
    const long long left = end - now;
    if (left >= 0) {
        searches.nextEnd = static_cast<int>(end);
        return searches;
    }
    // The searches the countdown has started over for since the end time.
    const long long cameBack = -left / cooldown;
    searches.count = static_cast<int>(std::min<long long>(searches.count + cameBack, INT_MAX));
    // The next whole cool-down step after now. With end 1000, cool-down 300 and now 1650, 650 /
    // 300 gives 2 searches back and the next end is 1000 + 3 * 300 = 1900.
    searches.nextEnd = static_cast<int>(end + (cameBack + 1) * cooldown);
    return searches;
}

int raidedSlot(const RecordView& dock)
{
    const std::string raided = dock["raid_target_key"].asText();
    // Without this, a target whose own key reads as empty would match a dock that names no raided
    // target.
    if (raided.empty()) {
        return 0;
    }
    const JsonCore::Object& entries = dock["raid_targets"].asObject();
    for (auto it = entries.getBegin(); it != entries.getEnd(); ++it) {
        const int index = slotIndexOf(it->first);
        if (index != 0 && RecordView(it->second)["key"].asText() == raided) {
            return index;
        }
    }
    return 0;
}

int slotOfRaidStarted(const RecordView& dock, int chosenSlot)
{
    // The 0 seconds passed affect only each slot's state, which is not read here; the status comes
    // straight from the target.
    for (const RaidSlot& slot : raidSlots(dock, 0)) {
        if (slot.status == kStatusRaiding) {
            return slot.index;
        }
    }
    return chosenSlot;
}

bool raidMarkerShown(int playerLevel, int raidUnlockLevel, bool raidGuideUnfinished, bool encounterGuideUnfinished,
                     const RecordView& dock, int raidSecondsLeft)
{
    if (playerLevel >= raidUnlockLevel && raidGuideUnfinished) {
        return true;
    }
    return encounterGuideUnfinished && raidSecondsLeft <= 0 && dock["meet_player"].asInt() == 1 &&
           dock["raid_battle_result"].asInt() == 0;
}

}  // namespace raid_rules
