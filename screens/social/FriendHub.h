#pragma once

// The friends screen as its pop-ups (friend info, the player search, the ally requests and
// awards, its children) call it back once they changed the friend list or the ally awards in
// the player record. A pop-up finds it as its parent and does without it when it has another.
class FriendHub {
public:
    virtual ~FriendHub() = default;
    // The card of the friend chosen last, the friend count and the badges (rebuild false), or
    // the whole friends tab from its first page (rebuild true: an entry went away).
    virtual void refreshFriendCard(bool rebuild) = 0;
    // The friends tab from its first page.
    virtual void showFriendTab() = 0;
    // The ally tab from the player record.
    virtual void refreshAllyList() = 0;
};
