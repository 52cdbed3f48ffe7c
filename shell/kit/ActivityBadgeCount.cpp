/*
 * Keeps no state of its own: each function reads or writes activityBadgeCount in the shared
 * main-city screen globals.
 */
#include "shell/kit/ActivityBadgeCount.h"

#include "foundation/ScreenGlobals.h"

namespace activity_badge {

int count()
{
    return screenGlobals().mainCity.activityBadgeCount;
}

bool shows()
{
    return count() >= 1;
}

void setCount(int n)
{
    screenGlobals().mainCity.activityBadgeCount = n;
}

void countOne()
{
    ++screenGlobals().mainCity.activityBadgeCount;
}

}  // namespace activity_badge
