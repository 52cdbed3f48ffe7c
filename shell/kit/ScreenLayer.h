#pragma once

#include <optional>
#include <typeinfo>

#include "engine/core/TDLayer.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/TouchPriority.h"

// The one log line a screen writes when it shows ("screen shown: <its class>"), so a road's log
// tells which screens it reached. ScreenLayer writes it; a registered screen drawn by code on a
// plain layer writes it itself, once, when it first shows something.
void logScreenShown(const std::type_info& screen);

// The layer under every screen. While it is on the running scene it stands on the stack of open
// screens (shell/kit/ScreenStack.h), which gives it, its controls and its lists their touch rows,
// and it has the one targeted touch handler its touchRegistration asks for, registered before
// the layer enters and removed after it exits. A layer without a registration takes touches
// only as a plain layer would (when its layout switches them on). An overlay (a registration at
// one of TouchPriority's overlay rows: the dialogs, the wait indicator, the loading bar, the
// guide, the sort menu) keeps its row and stays off the stack.
//
// The kit calls the screen's life-cycle hooks (GameLayer's screens override them):
// onShown once it shows, onUncovered each time a screen placed above it closes.
class ScreenLayer : public tide::TDLayer, public PlacedScreen {
public:
    ~ScreenLayer() override;

    void onEnter() override;
    void onExit() override;
    // The screen's registration when it has one (a second request for it changes nothing).
    void registerWithTouchDispatcher() override;

    // Whether the layer is an overlay: off the stack of screens, at its own row.
    bool isOverlay() const;
    // Whether onShown has been called.
    bool hasShown() const { return m_shown; }

    // PlacedScreen: placeScreen ran an opening timeline of that length.
    void showAfterOpening(float seconds) override;
    // PlacedScreen: the screen is a page of its parent screen (ScreenPlace::PageOfParent).
    void placeAsPage() override { m_page = true; }
    // Whether it is a page of its frame: on the stack for its hooks, at its frame's place for
    // its touches.
    bool isPage() const { return m_page; }

protected:
    // The row of TouchPriority this layer registers at, or none. For a screen on the stack
    // only whether it swallows counts: the stack gives the row.
    virtual std::optional<TouchRegistration> touchRegistration() const;

    // Called once the screen shows: on the first frame after it entered the running scene, or,
    // when it was opened with a timeline ("in"), at the end of that timeline. Once per screen.
    virtual void onShown() {}
    // Called when a screen placed above this one on the running scene has closed, on the frame
    // after (once however many closed together, and also when another screen took the closed
    // one's place). Not called for overlays (dialogs, tips, the wait indicator) coming and
    // going, nor on an overlay.
    virtual void onUncovered() {}

private:
    friend class ScreenStack;

    void dispatchShown(float dt);
    void dispatchUncovered(float dt);
    // Called by the stack when a screen above this one has left it.
    void noteUncovered();

    bool m_shown = false;
    bool m_page = false;
    bool m_shownAfterTimeline = false;
    bool m_uncoverPending = false;
};
