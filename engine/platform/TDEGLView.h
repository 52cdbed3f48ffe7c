#pragma once

#include <memory>

#include "engine/platform/TDEGLViewProtocol.h"

namespace tide {

class TDGLSurface;

// The GL view the director holds: the view protocol over one drawing surface. The frame
// size (and the initial design size) is the surface's pixel size.
class TDEGLView : public TDEGLViewProtocol {
public:
    // A view over a headless EGL pbuffer (RGBA8, 16-bit depth), made current; null (logged)
    // when EGL cannot provide one.
    static TDEGLView* createHeadless(int width, int height);
    // The most recently made view that still exists, or null.
    static TDEGLView* sharedOpenGLView();

    // Takes the surface; its context should be current.
    explicit TDEGLView(std::unique_ptr<TDGLSurface> surface);
    ~TDEGLView() override;

    // Stops the frame clock and releases the surface; the view draws nothing after.
    void end() override;
    bool isOpenGLReady() override;
    void swapBuffers() override;
    // Text input arrives with the keyboard support; headless views have no keyboard.
    void setIMEKeyboardState(bool open) override;
    // Overwrites both scales with the factor; the viewport and design size stay.
    bool setContentScaleFactor(float contentScaleFactor);

    TDGLSurface* getSurface() { return m_surface.get(); }

private:
    std::unique_ptr<TDGLSurface> m_surface;
};

}  // namespace tide
