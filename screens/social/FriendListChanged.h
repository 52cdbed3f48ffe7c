#pragma once

// What the friends screen's pop-ups (friend info, the player search, the ally requests and
// awards) hand back to it through their result road once they changed the friend list or the
// ally awards in the player record. A pop-up opened for no result does without.
struct FriendListChanged {
    enum class What {
        // The card of the friend chosen last, the friend count and the badges.
        FriendCard,
        // The whole friends tab from its first page: an entry went away.
        FriendCardGone,
        // The friends tab from its first page.
        FriendTab,
        // The ally tab from the player record.
        AllyList,
    };
    What what = What::FriendTab;
};
