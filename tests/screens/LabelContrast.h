#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tide {
class TDNode;
}

namespace tide::test {

// How well a screen's text reads on what lies under it, measured on the pictures the screen
// draws: for each label of the screen that shows, the contrast between its ink and the pixels
// under its glyphs, as a ratio of relative luminances (1:1 to 21:1), the way readability of text
// is commonly judged. Text reads when the ratio is at least kReadableContrast.
constexpr double kReadableContrast = 4.5;

// The contrast ratio between two sRGB colours (0 to 255 a channel): the lighter one's relative
// luminance plus 0.05 over the darker one's plus 0.05.
double contrastRatio(int r1, int g1, int b1, int r2, int g2, int b2);

// One label as measured.
struct LabelReading {
    std::string text;
    // The label's own colour, and the median of the pixels under its glyphs.
    int ink[3] = {0, 0, 0};
    int ground[3] = {0, 0, 0};
    // The ratio nine in ten of its glyphs' pixels reach at least: a thin rim or an edge of a
    // picture under a few of them does not decide it, a ground that hides most of them does.
    double contrast = 0;
    // It has text but draws no pixel of it, even drawn alone: its text failed to render (no
    // font, no glyphs) and the player sees nothing where the screen means words.
    bool blank = false;
};

// Reads every label of the screen that shows with some text (system-font and bitmap-font
// labels, buttons' titles too) on the picture of the screen as it stands. redraw draws the
// screen again without moving it on in time; it is called twice: once with the labels hidden
// (what lies under them) and once with them inked in black or white, whichever stands off that
// ground, which tells their glyphs' pixels from the rest. The labels are left as they were.
// Labels nothing of which shows (covered, clipped away, outside the window) are not read,
// unless they draw nothing even alone, where they stand, with nothing over them: those are
// read as blank. The view is the director's; its design points map onto its pixels as the game
// shows them.
std::vector<LabelReading> readLabels(tide::TDNode* screen, const std::function<void()>& redraw);

// The readings below kReadableContrast, one line each: the screen, the text, its ink, the ground
// and the ratio ("SmithyCombineLayer: \"x3\" 170,40,40 on 110,84,60: 1.6:1"), or that it draws
// nothing ("SmithyCombineLayer: \"x3\" draws no pixel").
std::vector<std::string> unreadableLabels(const std::string& screenName, const std::vector<LabelReading>& readings);

}  // namespace tide::test
