#pragma once

#include <EGL/egl.h>

#include <memory>

#include "engine/platform/TDGLSurface.h"

namespace tide {

// An OpenGL ES 2.0 context on an off-screen EGL pbuffer (RGBA8 colour, no depth) on
// Mesa's surfaceless platform, so frames render without a display (tests, CI, --headless).
class TDHeadlessEGLSurface : public TDGLSurface {
public:
    // Made and current, or null (with the reason logged).
    static std::unique_ptr<TDHeadlessEGLSurface> create(int width, int height);
    ~TDHeadlessEGLSurface() override;

    bool makeCurrent() override;
    // Finishes the frame: it is drawn when this returns.
    bool swapBuffers() override;
    bool isReady() const override { return m_context != EGL_NO_CONTEXT; }
    int getWidth() const override { return m_width; }
    int getHeight() const override { return m_height; }

private:
    TDHeadlessEGLSurface() = default;

    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLSurface m_surface = EGL_NO_SURFACE;
    EGLContext m_context = EGL_NO_CONTEXT;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace tide
