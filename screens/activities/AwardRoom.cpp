/*
 * Hands the awards and the asking object unchanged to checkRoomForAwards and returns its result.
 */
#include "screens/activities/AwardRoom.h"

#include "shell/kit/AwardRoomCheck.h"

bool awardsFitBags(const JsonCore::Array& awards, tide::TDObject* asking)
{
    return checkRoomForAwards(awards, asking);
}
