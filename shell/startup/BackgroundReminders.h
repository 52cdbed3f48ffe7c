#pragma once

class PlayerRecord;
class DeviceServicesDoor;

// Replaces the pending reminders by the ones the player's state calls for now: the dock
// raid ready ("@plunder_ok"), the compass refilled ("@compass_ok"), the witch's next gift
// ("@send_compass", for her first and third gifts only) and the free summon
// ("@free_summon"), each after the time left on its cool-down.
void scheduleBackgroundReminders(const PlayerRecord& record, DeviceServicesDoor& device);
