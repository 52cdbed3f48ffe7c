#pragma once

// The line-up screen as the hero frame meets it: opened from the line-up, the frame finds it
// as its sibling tagged kLineupScreenTag and, when it closes, shows the line-up again with the
// hero it showed refreshed. Main thread.
class LineupScreen {
public:
    // The tag the line-up screen takes while the hero frame it opened is up.
    static constexpr int kLineupScreenTag = 10000;

    virtual ~LineupScreen() = default;
    // The card whose details the line-up shows, and whether it was chosen on the board.
    virtual int getShownCardId() = 0;
    virtual bool isShownFromSlot() = 0;
    // Shows the details of the card (nothing for an id below 1).
    virtual void showHeroDetail(int cardId, bool fromSlot) = 0;
};
