#pragma once

namespace tide {
class TDNode;
}

// How the card development frame ("CardsDevelopBGLayer") and its pages, and the card picker
// ("ChooseCardLayer") and the pages that open it, talk to each other inside this area. The
// screen of another area the picker serves is reached through ChosenCardTaker
// (shell/common/ScreenFacets.h). Main thread.

// The newbie guides that run through the development pages.
namespace develop_guides {
constexpr int kComposition = 3;
constexpr int kEvolution = 10;
constexpr int kTransfer = 31;
}  // namespace develop_guides

// The level no card of the player's may pass: twice the player's level.
int cardLevelCap();

// What the development frame offers the page it holds.
class DevelopPageHost {
public:
    virtual ~DevelopPageHost() = default;
    // The five tab buttons and the close button take taps or not (off while a page's effect
    // plays).
    virtual void setButtonsEnabled(bool enabled) = 0;
    // The page is leaving the frame to make way for a fresh one of its tab: its slot empties
    // at once, and on the next tick a page of the same layout (which reads the card picked
    // last) is loaded into it, unless the player has left the tab meanwhile. Loads nothing
    // here, so a page may call it from its onExit. A page the frame does not hold is logged and
    // left alone.
    virtual void replacePageLater(tide::TDNode* page) = 0;
};

// A development page that never refreshes in place: after a new card is picked (the picker's
// modes 0 and 1) or a finished action, it sets its reload flag and leaves the frame, and the
// frame puts a fresh page in its place.
//
//     void CompositeLayer::onExit()
//     {
//         GameLayer<CompositeLayer>::onExit();
//         rebuildIfAsked(this);
//     }
class RebuildingPage {
public:
    virtual ~RebuildingPage() = default;
    // Asks for a fresh page when this one next leaves its frame.
    void setReloadOnExit(bool reload) { m_reloadOnExit = reload; }
    bool reloadOnExit() const { return m_reloadOnExit; }

protected:
    // From the page's onExit, while its parent is still reachable: with the flag set, the
    // frame holding the page replaces it on the next tick. A page outside a frame is logged and
    // not rebuilt.
    void rebuildIfAsked(tide::TDNode* page) const;

private:
    bool m_reloadOnExit = false;
};

// The experience-transfer page, as the picker (mode 2) hands it the target it chose.
class TransferTargetPage {
public:
    virtual ~TransferTargetPage() = default;
    // The material chosen before is dropped (-1).
    virtual void setMaterialCardId(int cardId) = 0;
    // Shows the target the picker published.
    virtual void refresh() = 0;
};
