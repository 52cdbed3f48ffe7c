#pragma once

#include <string>

#include "json/JsonValue.h"

namespace tide {
class TDNode;
}

// The narrow doors through which the battle HUD and its speed bar reach what is built
// elsewhere: the battle load data's record, the mission stars the skip rule reads. Registered objects and values are
// borrowed and must outlive their registration; registering null brings the default back. Main thread.

// The battle record the HUD shows (the battle load data's); a null record when none is set.
const JsonCore::Value& hudBattleRecord();
void setHudBattleRecordSource(const JsonCore::Value* record);

// The star rating of the mission last shown by the mission information popup; 0 when none
// is set.
int hudSelectedMissionStars();
void setHudMissionStarsSource(const int* stars);
