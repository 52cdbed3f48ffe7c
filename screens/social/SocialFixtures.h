#pragma once

// The smoke test's and the tools' friends: when the player record holds no friend list, a few
// friends in each state (two friends, one of them an ally, a request either way), so that the
// area's screens opened by their fixtures show what they are for.
void addFixtureFriends();
