#pragma once

#include "shell/common/OpenArgs.h"
#include "shell/kit/ScreenResult.h"

namespace tide {
class TDNode;
}

// How the card development frame ("CardsDevelopBGLayer") and its pages, and the card picker
// ("ChooseCardLayer") and the screens that open it, talk to each other inside this area: each
// hands its opener a result down the kit's result road (shell/kit/ScreenResult.h). Main thread.

// The newbie guides that run through the development pages.
namespace develop_guides {
constexpr int kComposition = 3;
constexpr int kEvolution = 10;
constexpr int kTransfer = 31;
}  // namespace develop_guides

// The level no card of the player's may pass: twice the player's level.
int cardLevelCap();

// What the frame hands a development page that shows a card (composition, evolution, experience
// transfer) as it loads it: the card picked last, below 1 for none. A new tab starts without one;
// a fresh page after a pick shows the card picked.
struct DevelopPageArgs {
    int cardId = -1;
    static void fields(ArgFields<DevelopPageArgs>& f) { f.field("card_id", &DevelopPageArgs::cardId); }
};

// What the card picker hands its opener: the mode it was opened in and the card chosen.
struct CardPicked {
    int mode = 0;
    int cardId = -1;
};

// What a development page asks of the frame that opened it.
struct DevelopPageAsk {
    enum class What {
        // The frame's tab and close buttons take taps again, or not (while a page's effect plays).
        EnableButtons,
        DisableButtons,
        // The page is leaving to make way for a fresh one of its tab.
        Rebuild,
    };
    What what = What::Rebuild;
    // The asking page, borrowed for the call.
    tide::TDNode* page = nullptr;
    // Rebuild: the card the fresh page shows, below 1 for none.
    int cardId = -1;
};

// A development page that never refreshes in place: after a new card is picked (the picker's
// modes 0 and 1) or a finished action, it sets its reload flag and leaves the frame, and the
// frame puts a fresh page in its place, handing it the card the leaving page named.
//
//     void CompositeLayer::onExit()
//     {
//         GameLayer<CompositeLayer>::onExit();
//         rebuildIfAsked(this);
//     }
class RebuildingPage : public HandsResult<DevelopPageAsk> {
public:
    // Asks for a fresh page, showing the card (below 1: none), when this one next leaves its
    // frame.
    void setReloadOnExit(bool reload, int freshCardId = -1)
    {
        m_reloadOnExit = reload;
        m_freshCardId = freshCardId;
    }
    bool reloadOnExit() const { return m_reloadOnExit; }
    // The card the fresh page is to show.
    int freshCardId() const { return m_freshCardId; }

    // The picker's road back to a page that leaves for a fresh one once a card is picked.
    template <typename Page>
    static ResultRoad<CardPicked> rebuildOnPick(Page* page)
    {
        return ResultRoad<CardPicked>(page,
                                      static_cast<void (Page::*)(const CardPicked&)>(&RebuildingPage::leaveWithPick));
    }

protected:
    // Sets the flag and leaves its frame (taking what it opened with it); the fresh page shows
    // the card.
    void leaveForFreshPage(int freshCardId);
    // From the page's onExit: with the flag set, the frame that opened the page replaces it on
    // the next tick. A page no frame opened is logged and not rebuilt.
    void rebuildIfAsked(tide::TDNode* page);
    // The frame's tab and close buttons take taps or not.
    void setFrameButtonsEnabled(tide::TDNode* page, bool enabled);

private:
    void leaveWithPick(const CardPicked& picked) { leaveForFreshPage(picked.cardId); }

    bool m_reloadOnExit = false;
    int m_freshCardId = -1;
};
