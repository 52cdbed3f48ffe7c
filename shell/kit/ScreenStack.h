#pragma once

#include <vector>

#include "engine/core/TDTouchDispatcher.h"
#include "engine/core/TDWeakRef.h"

class ScreenLayer;

namespace tide {
class TDNode;
}  // namespace tide

// The open screens of the running scene, in the order the player sees them: a screen is above
// every open screen drawn before it. A screen placed later is drawn later, so it is above those
// placed before it (the city's interface above its map, a pop-up above the page that opened it,
// a page above the frame that holds it), unless its z-order puts it under (a frame's tabs drawn
// over its page). Overlays (the dialogs, the wait indicator, the loading bar, the guide, the
// sort menu) are not on it.
//
// The stack gives every touch its order (it is the touch dispatcher's priority policy): the
// screen at place p (0 the lowest) takes touches at screenRow(p), ahead of every screen under it;
// the controls and menus its bindings table names are served one row ahead of it (controlRow),
// its lists and anything else that looks at a touch without taking it two rows ahead (listRow),
// so a list sees a touch before the buttons of its cells, a dragged map (a screen that only
// looks) sees a drag begin on its buildings, and a swallowing screen hides everything under it. Its other buttons (a cell's, an embedded layout's) take its own row,
// ahead of the screen itself. A
// control drawn over a screen above its own (a frame's tab over its page) takes the rows of that
// screen. A page of a frame (a tab, ScreenPlace::PageOfParent) takes its frame's rows, so the
// frame's buttons stay live over it: of two nodes at one row, the frame's is served first,
// else the one drawn on top. A node of a screen marked keepBehindScreen is served just
// after its screen instead (a map's marks, which must leave the map to see a drag first). A node outside every screen on the
// stack (an overlay's, or a scene's own) keeps the priority it asks for. Rows are handed out again
// whenever a screen leaves, so they always follow the places. Main thread only.
class ScreenStack : public tide::TouchPriorityPolicy {
public:
    static ScreenStack& shared();

    // The screens open now, the lowest first. Borrowed.
    const std::vector<ScreenLayer*>& screens() const { return m_screens; }
    // The screen's place (0 the lowest), or -1 when it is not on the stack.
    int placeOf(const ScreenLayer* screen) const;
    // The screen on the stack that holds the node: the nearest at or above it that is a screen;
    // null when that screen is an overlay or there is none.
    ScreenLayer* screenOf(tide::TDNode* node) const;
    // The place whose rows the screen takes: its own among the screens that are not pages, its
    // frame's for a page (ScreenPlace::PageOfParent); -1 off the stack.
    int rowPlaceOf(const ScreenLayer* screen) const;

    // The rows of the place: its screen, the screen's controls and menus, its lists.
    static int screenRow(int place);
    static int controlRow(int place) { return screenRow(place) - 1; }
    static int listRow(int place) { return screenRow(place) - 2; }

    // The node (a menu or control of a screen) is served just after its screen, not before.
    static void keepBehindScreen(tide::TDNode* node);
    // Whether a is drawn before b: both in one tree, siblings by z-order then by the order they
    // were added, a parent after its children of negative z-order and before the others.
    static bool drawnBefore(tide::TDNode* a, tide::TDNode* b);

    // TouchPriorityPolicy: the row the stack gives the delegate, or what it asked for.
    int priorityFor(tide::TDTouchDelegate* delegate, int asked, bool swallows) override;
    // Of two served at one row, a frame's before its pages', then the one drawn on top (nodes
    // before anything else, one tree before another).
    bool offeredFirst(tide::TDTouchDelegate* first, tide::TDTouchDelegate* second) override;
    // A node of a screen on the stack is offered touches only while it shows: it and every node
    // above it visible (a pop-up left open on a page its frame has hidden swallows nothing).
    // Nodes outside every screen (the overlays') keep their own way.
    bool offersTouches(tide::TDTouchDelegate* delegate) override;

private:
    friend class ScreenLayer;

    ScreenStack() = default;
    // Puts the screen in its place by the order of drawing (the stack becomes the dispatcher's
    // policy if it is not yet), and hands the rows out again.
    void push(ScreenLayer* screen);
    // Takes the screen off; those below it hear they are uncovered, and every row is handed
    // out again. Nothing for a screen not on the stack.
    void remove(ScreenLayer* screen);
    bool isKeptBehind(tide::TDNode* node);
    // How many frames up the node's screen is a page (0 for a node of a screen that is none).
    int pageLevelOf(tide::TDNode* node) const;

    std::vector<ScreenLayer*> m_screens;
    std::vector<tide::TDWeakRef> m_keptBehind;
};
