#include "engine/platform/linux/TDSDLWindowSurface.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include "base/TDLog.h"

namespace tide {

std::unique_ptr<TDSDLWindowSurface> TDSDLWindowSurface::create(const char* title, int width, int height)
{
    if (width <= 0 || height <= 0) {
        logMessage("window: size %dx%d is not drawable", width, height);
        return nullptr;
    }
    // The engine calls GLES through libGLESv2 directly; an EGL context is the one those
    // calls reach on every desktop.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    // Minimising is the background; the window must not close itself on focus loss.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logMessage("window: no display could be opened (%s)", SDL_GetError());
        return nullptr;
    }
    // Held until the process ends: unloading the GL library unloads the driver, and what the
    // driver still holds at exit could then no longer be told apart from a leak of ours.
    static bool s_glLibraryHeld = false;
    if (!s_glLibraryHeld) {
        s_glLibraryHeld = SDL_GL_LoadLibrary(nullptr) == 0;
    }
    std::unique_ptr<TDSDLWindowSurface> surface(new TDSDLWindowSurface());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    // Nothing turns the depth test on: a depth buffer would be a screen-sized buffer never read.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    surface->m_window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (surface->m_window == nullptr) {
        logMessage("window: cannot be created (%s)", SDL_GetError());
        return nullptr;
    }
    surface->m_context = SDL_GL_CreateContext(surface->m_window);
    if (surface->m_context == nullptr) {
        logMessage("window: no OpenGL ES 2.0 context (%s)", SDL_GetError());
        return nullptr;
    }
    if (!surface->makeCurrent()) {
        return nullptr;
    }
    SDL_GL_SetSwapInterval(0);
    // Text arrives only while a field has the keyboard focus.
    SDL_StopTextInput();
    surface->layout();
    GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        logMessage("OpenGL error 0x%04X in %s %d", error, "TDSDLWindowSurface::create", __LINE__);
    }
    return surface;
}

TDSDLWindowSurface::~TDSDLWindowSurface()
{
    if (m_context != nullptr) {
        if (SDL_GL_GetCurrentContext() == m_context) {
            SDL_GL_MakeCurrent(m_window, nullptr);
        }
        SDL_GL_DeleteContext(m_context);
    }
    if (m_window != nullptr) {
        SDL_DestroyWindow(m_window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
        SDL_Quit();
    }
}

bool TDSDLWindowSurface::makeCurrent()
{
    if (SDL_GL_MakeCurrent(m_window, m_context) != 0) {
        logMessage("window: the context cannot be made current (%s)", SDL_GetError());
        return false;
    }
    return true;
}

bool TDSDLWindowSurface::swapBuffers()
{
    SDL_GL_SwapWindow(m_window);
    return true;
}

bool TDSDLWindowSurface::layout()
{
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(m_window, &width, &height);
    if (width <= 0 || height <= 0) {
        // Minimised windows report nothing drawable; keep the last size.
        return false;
    }
    const int windowWidth = getWindowWidth();
    m_contentScale = windowWidth > 0 ? static_cast<float>(width) / static_cast<float>(windowWidth) : 1.0f;
    if (width == m_width && height == m_height) {
        return false;
    }
    m_width = width;
    m_height = height;
    logMessage("surface size: %dx%d", width, height);
    return true;
}

int TDSDLWindowSurface::getWindowWidth() const
{
    int width = 0;
    SDL_GetWindowSize(m_window, &width, nullptr);
    return width;
}

int TDSDLWindowSurface::getWindowHeight() const
{
    int height = 0;
    SDL_GetWindowSize(m_window, nullptr, &height);
    return height;
}

}  // namespace tide
