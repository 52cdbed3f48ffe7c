#pragma once

#include <string>
#include <vector>

namespace tide {
class TDNode;
}

// What a player sees of an open screen's controls and texts, in the window's design points:
// nothing cut, covered or see-through.
//
// - A control is a control or menu item the bindings table of the screen (or of a screen
//   opened inside it) names, shown. Its box is what it draws: its own rectangle with every
//   shown picture and text under it, in world space, cut by the lists that clip it.
// - The window is the part of the design the window shows.
// - A control's panel is the smallest picture (sprite, nine-slice or colour layer) of the
//   screen, drawn before it and not part of another control, that holds the centre of its box
//   and is larger than the box.
// - A control lies under another when their boxes overlap and the other is drawn later, unless
//   the other lies wholly on it (a row's buttons on their row).
// - A control is covered when a picture drawn after it, at least half opaque, lies across its
//   edge: neither wholly on it nor smaller than it both ways (a badge across its corner), nor
//   holding it whole (a pop-up's veil, a lock over a cell: what lies under that is behind).
// - A text crosses an edge when its box lies partly inside, partly outside the picture it stands
//   on (the last picture at least half opaque drawn before it under its centre that is as large
//   as it both ways), or the first such picture drawn over it lies across it before any holds it
//   whole.
// - A nine-slice drawn smaller than its corners shows its picture cut.
// - A text stands on see-through ground when, drawn over two backdrops of different colours,
//   the pixels of its box differ: what lies under the screen shows through. Its ground is the
//   last picture of the screen drawn under its centre; a text with none stands on what lies
//   under the screen itself.
// - A panel is the ground of a text or the panel of a control, short of the whole window (a
//   veil over the window dims what the screen opens on). It is see-through when its whole area,
//   not only the glyphs' boxes, shows the backdrop in more than a few pixels, however faintly: a
//   pop-up's panel lies over the veil of the screen it opens on, which leaves a level or two of
//   the difference.
namespace screen_geometry {

enum class Rule {
    kInsideWindow,
    kInsidePanel,
    kNotUnderControl,
    kWholePicture,
    // The picture of the screen a text stands on is opaque.
    kOpaqueGround,
    // A text stands on a picture of its screen (not on what lies under the screen).
    kGroundOfItsOwn,
    // A panel holding texts or controls lets nothing under the screen show through.
    kOpaquePanel,
    // No picture drawn after a control lies across its edge.
    kNotCovered,
    // A text lies wholly inside or wholly outside the picture it stands on and those drawn over it.
    kTextWithinEdges,
};

// One fault: the screen's class, what is at fault (a control's name, a text), the rule it
// breaks and the line that tells it.
struct Fault {
    std::string screen;
    std::string subject;
    Rule rule;
    std::string line;
};

// A case where the rule is meant to bend, with its reason. The subject "*" is every subject of
// the screen under that rule.
struct Allowance {
    const char* screen;
    const char* subject;
    Rule rule;
    const char* reason;
};

// The faults of the controls of the screen and of the screens opened inside it against the
// rules of controls: inside the window and their panel, not under another control, whole
// nine-slices, not covered.
std::vector<Fault> controlFaults(tide::TDNode* screen);

// The texts of the screen and of the screens inside it that cross the edge of the picture they
// stand on, or that a picture drawn over them cuts, before any picture holding them wholly.
std::vector<Fault> textFaults(tide::TDNode* root);

// The texts of the screen (and of the screens inside it) that stand on see-through ground, and
// the panels that let what lies under the screen show through: the running scene is drawn
// twice, game time standing still, with a black then a white backdrop right under the screen
// (over whatever it was opened on), and read back from the director's view.
std::vector<Fault> seeThroughFaults(tide::TDNode* screen);

// The lines of the faults no allowance names.
std::vector<std::string> unallowed(const std::vector<Fault>& faults, const std::vector<Allowance>& allowances);

// The allowances of the game's screens.
const std::vector<Allowance>& screenAllowances();

}  // namespace screen_geometry
