#pragma once

#include <memory>

#include "engine/platform/TDGLSurface.h"

struct SDL_Window;

namespace tide {

// A desktop window (SDL2) with an OpenGL ES 2.0 context: RGBA8 colour, no depth,
// double-buffered, resizable. The frame clock paces the frames, so presenting never waits
// for the display.
class TDSDLWindowSurface : public TDGLSurface {
public:
    // Opens the window of width x height points and makes its context current; null (with
    // the reason logged) when there is no display or no GLES 2 context.
    static std::unique_ptr<TDSDLWindowSurface> create(const char* title, int width, int height);
    ~TDSDLWindowSurface() override;

    bool makeCurrent() override;
    bool swapBuffers() override;
    bool isReady() const override { return m_context != nullptr; }
    // The drawable's size in pixels as of the last layout.
    int getWidth() const override { return m_width; }
    int getHeight() const override { return m_height; }
    float getContentScaleFactor() const override { return m_contentScale; }
    bool layout() override;

    SDL_Window* getWindow() const { return m_window; }
    // The window's size in points.
    int getWindowWidth() const;
    int getWindowHeight() const;

private:
    TDSDLWindowSurface() = default;

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;  // SDL_GLContext
    int m_width = 0;
    int m_height = 0;
    float m_contentScale = 1.0f;
};

}  // namespace tide
