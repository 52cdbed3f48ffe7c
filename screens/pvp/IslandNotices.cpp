/*
 * Posts each notice through the shared notification center with no object attached, so observers
 * learn only that it happened.
 */
#include "screens/pvp/IslandNotices.h"

#include "engine/core/TDNotificationCenter.h"

namespace island_notices {

void roomsChanged()
{
    tide::TDNotificationCenter::sharedNotificationCenter()->postNotification(kIslandRoomsStale, nullptr);
}

void leaving()
{
    tide::TDNotificationCenter::sharedNotificationCenter()->postNotification(kIslandViewLeaving, nullptr);
}

}  // namespace island_notices
