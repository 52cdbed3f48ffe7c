#include "engine/platform/linux/TDHeadlessEGLSurface.h"

#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include "base/TDLog.h"

namespace tide {

namespace {

// Every surface shares the one display of the platform.
EGLDisplay g_display = EGL_NO_DISPLAY;
int g_displayUsers = 0;

EGLDisplay acquireDisplay()
{
    if (g_display == EGL_NO_DISPLAY) {
        EGLDisplay display = EGL_NO_DISPLAY;
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay != nullptr) {
            display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            if (display == EGL_NO_DISPLAY) {
                display = getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, EGL_DEFAULT_DISPLAY, nullptr);
            }
        }
        if (display == EGL_NO_DISPLAY) {
            display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        }
        EGLint major = 0;
        EGLint minor = 0;
        if (display == EGL_NO_DISPLAY || eglInitialize(display, &major, &minor) != EGL_TRUE) {
            logMessage("headless EGL: no display could be initialised (error 0x%04X)", eglGetError());
            return EGL_NO_DISPLAY;
        }
        g_display = display;
    }
    ++g_displayUsers;
    return g_display;
}

void releaseDisplay()
{
    // The display stays initialised: terminating it unloads the driver, and what the driver
    // still holds at exit could then no longer be told apart from a leak of ours. The next
    // surface initialises the same display again, which costs nothing.
    if (g_displayUsers > 0 && --g_displayUsers == 0) {
        eglReleaseThread();
        g_display = EGL_NO_DISPLAY;
    }
}

}  // namespace

std::unique_ptr<TDHeadlessEGLSurface> TDHeadlessEGLSurface::create(int width, int height)
{
    if (width <= 0 || height <= 0) {
        logMessage("headless EGL: surface size %dx%d is not drawable", width, height);
        return nullptr;
    }
    std::unique_ptr<TDHeadlessEGLSurface> surface(new TDHeadlessEGLSurface());
    surface->m_display = acquireDisplay();
    if (surface->m_display == EGL_NO_DISPLAY) {
        return nullptr;
    }
    // Nothing turns the depth test on: a depth buffer would be a screen-sized buffer never read.
    const EGLint configAttributes[] = {
        EGL_SURFACE_TYPE,
        EGL_PBUFFER_BIT,
        EGL_RENDERABLE_TYPE,
        EGL_OPENGL_ES2_BIT,
        EGL_RED_SIZE,
        8,
        EGL_GREEN_SIZE,
        8,
        EGL_BLUE_SIZE,
        8,
        EGL_ALPHA_SIZE,
        8,
        EGL_DEPTH_SIZE,
        0,
        EGL_NONE,
    };
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (eglChooseConfig(surface->m_display, configAttributes, &config, 1, &configCount) != EGL_TRUE ||
        configCount == 0) {
        logMessage("headless EGL: no RGBA8 pbuffer configuration");
        return nullptr;
    }
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint pbufferAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface->m_surface = eglCreatePbufferSurface(surface->m_display, config, pbufferAttributes);
    if (surface->m_surface == EGL_NO_SURFACE) {
        logMessage("headless EGL: failed to create a %dx%d pbuffer (error 0x%04X)", width, height, eglGetError());
        return nullptr;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    surface->m_context = eglCreateContext(surface->m_display, config, EGL_NO_CONTEXT, contextAttributes);
    if (surface->m_context == EGL_NO_CONTEXT) {
        logMessage("headless EGL: failed to create an OpenGL ES 2.0 context (error 0x%04X)", eglGetError());
        return nullptr;
    }
    if (!surface->makeCurrent()) {
        return nullptr;
    }
    surface->m_width = width;
    surface->m_height = height;
    logMessage("surface size: %dx%d", width, height);
    GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        logMessage("OpenGL error 0x%04X in %s %d", error, "TDHeadlessEGLSurface::create", __LINE__);
    }
    return surface;
}

TDHeadlessEGLSurface::~TDHeadlessEGLSurface()
{
    if (m_display == EGL_NO_DISPLAY) {
        return;
    }
    if (m_context != EGL_NO_CONTEXT && eglGetCurrentContext() == m_context) {
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (m_context != EGL_NO_CONTEXT) {
        eglDestroyContext(m_display, m_context);
    }
    if (m_surface != EGL_NO_SURFACE) {
        eglDestroySurface(m_display, m_surface);
    }
    releaseDisplay();
}

bool TDHeadlessEGLSurface::makeCurrent()
{
    if (eglMakeCurrent(m_display, m_surface, m_surface, m_context) != EGL_TRUE) {
        logMessage("headless EGL: the context cannot be made current (error 0x%04X)", eglGetError());
        return false;
    }
    return true;
}

bool TDHeadlessEGLSurface::swapBuffers()
{
    // A pbuffer has a single buffer: presenting finishes the frame, as the next one draws over
    // it. Only sent on its way (a flush), the frame would still be drawing while the next is
    // recorded, and the driver would queue frame after frame, keeping each one's draws.
    glFinish();
    return true;
}

}  // namespace tide
