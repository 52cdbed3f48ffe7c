#pragma once

// The count behind the function menu's activity badge: the activity rewards waiting to be
// claimed as the last badge pass counted them. The function menu and the activity board each
// count afresh; the city map adds an open witch period between their passes. It outlives the
// screens that count it (the board closes, the menu is built again with the city), so it is
// kept for the process; the badge shows from 1. Main thread only.
namespace activity_badge {

// The count now.
int count();
// Whether the badge shows: the count is at least 1.
bool shows();
// A fresh pass: the count is n (0 to start counting).
void setCount(int n);
// One more activity with something to claim.
void countOne();

}  // namespace activity_badge
