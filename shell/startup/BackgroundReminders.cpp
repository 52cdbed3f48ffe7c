/*
 * Turns the cool-down end times in the player's record into local notifications. The pending ones
 * are cancelled first, then the four cool-downs are read independently, so one that gives no
 * reminder does not hold back those after it.
 */
#include "shell/startup/BackgroundReminders.h"

#include <string>

#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "shell/kit/StartupDoors.h"
#include "state/player/PlayerRecord.h"
#include "state/player/RecordReading.h"

namespace {

constexpr int kWitchGifts = 4;

void remind(DeviceServicesDoor& device, int seconds, const char* textKey)
{
    device.scheduleLocalNotification(seconds, lookUpText(textKey));
}

}  // namespace

void scheduleBackgroundReminders(const PlayerRecord& record, DeviceServicesDoor& device)
{
    using record_reading::intOf;

    device.cancelAllLocalNotifications();

    // A raid that is ready now needs no reminder; a free summon ready now still gets one.
    const int plunderLeft = secondsUntil(intOf(record.dock, "plunder_cd_endtime"));
    if (plunderLeft > 0) {
        remind(device, plunderLeft, "@plunder_ok");
    }
    const int compassLeft = secondsUntil(record.finishCompassEndTime);
    if (compassLeft > 0) {
        remind(device, compassLeft, "@compass_ok");
    }
    // A negative firstOpenWitchSlot skips the loop. Otherwise the first gift whose time has not
    // passed ends it, announced or not: while gift 1 is still waiting, nothing is scheduled for
    // gift 2.
    for (int gift = record.firstOpenWitchSlot; gift >= 0 && gift < kWitchGifts; ++gift) {
        const int left = secondsUntil(intOf(record.witch, std::to_string(gift)));
        if (left < 0) {
            continue;
        }
        // Only the first and third gifts are announced.
        if (gift == 0 || gift == 2) {
            remind(device, left, "@send_compass");
        }
        break;
    }
    // Without a "slot_3" entry no summon reminder is set.
    const auto slot = record.freeSlotInfo.find("slot_3");
    if (slot != record.freeSlotInfo.getEnd()) {
        const int summonLeft = secondsUntil(intOf(slot->second, "cd"));
        if (summonLeft >= 0) {
            remind(device, summonLeft, "@free_summon");
        }
    }
}
