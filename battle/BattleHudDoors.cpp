/*
 * Keeps two borrowed pointers and reads through them at each call, giving a shared null record or
 * 0 stars while the matching one is not set.
 */
#include "battle/BattleHudDoors.h"

#include "base/TDLog.h"

namespace {

const JsonCore::Value* s_record = nullptr;
const int* s_missionStars = nullptr;

}  // namespace

const JsonCore::Value& hudBattleRecord()
{
    static const JsonCore::Value kNone{};
    return s_record != nullptr ? *s_record : kNone;
}

void setHudBattleRecordSource(const JsonCore::Value* record)
{
    s_record = record;
}

int hudSelectedMissionStars()
{
    return s_missionStars != nullptr ? *s_missionStars : 0;
}

void setHudMissionStarsSource(const int* stars)
{
    s_missionStars = stars;
}
