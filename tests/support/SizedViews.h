#pragma once

namespace tide {
class TDEGLView;
}

namespace tide::test {

// Views of other sizes than the shared surface's, for screens at the sizes of other devices:
// the test process's one GL context draws into a pbuffer of each size (made on first use and
// kept for the rest of the process).
class SizedViews {
public:
    // A new view of width x height pixels, current, mapping the game's 960 x 640 design points
    // onto it whole as the game does (ResolutionShowAll); hand it to the director, which then
    // owns the view. Null (with the reason logged) when no such pbuffer can be made. The shared
    // surface is current again after HeadlessGL::surface().
    static TDEGLView* makeView(int width, int height);
};

}  // namespace tide::test
