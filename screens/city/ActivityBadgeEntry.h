#pragma once

// The function menu's activity entry as the city map reaches it on the main interface: after
// the map has added what it counts (an open witch period) to
// screenGlobals().mainCity.activityBadgeCount, the entry's badge follows the count. The
// function menu implements it; the map finds it with findScreenFacet and does without it.
class ActivityBadgeEntry {
public:
    virtual ~ActivityBadgeEntry() = default;
    // Shows the entry's badge when the count is at least 1, hides it otherwise; counts nothing.
    virtual void showActivityBadgeByCount() = 0;
};
