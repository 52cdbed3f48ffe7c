#pragma once

#include <cstdint>

namespace tide {
class TDEGLView;
class TDGLSurface;
}  // namespace tide

namespace tide::test {

// The test process's one GL context: a headless EGL pbuffer of kWidth x kHeight, made on
// first use and kept current for the rest of the process.
class HeadlessGL {
public:
    static constexpr int kWidth = 960;
    static constexpr int kHeight = 640;

    // The shared surface, current; null when EGL is unavailable (the test should fail).
    static TDGLSurface* surface();
    // A new view over the shared surface (the view does not own the surface): hand it to
    // the director, which then owns the view.
    static TDEGLView* makeView();

    struct Pixel {
        uint8_t r, g, b, a;
    };
    // Reads one pixel of the surface (origin bottom left).
    static Pixel readPixel(int x, int y);
};

// Tears down every engine singleton and cache a test may have made, so the next test starts
// clean. The test main runs it after every test.
void resetEngine();

}  // namespace tide::test
