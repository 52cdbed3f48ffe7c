/*
 * Makes views of chosen pixel sizes by pairing the test process's one GL context with an
 * off-screen pbuffer for each size. makeView asks pbufferOfSize for the pbuffer, wraps it in a
 * PbufferSurface, makes that current and hands it to a new view. The pbuffers stay in a static
 * map, so two views of the same size draw into the same one. The wrapper holds just a copy of the
 * handles, and destroying a view leaves its pbuffer in place for the next.
 */
#include "tests/support/SizedViews.h"

#include <EGL/egl.h>

#include <map>
#include <memory>
#include <utility>

#include "base/TDLog.h"
#include "engine/platform/TDEGLView.h"
#include "engine/platform/TDGLSurface.h"
#include "tests/support/HeadlessGL.h"

namespace tide::test {

namespace {

constexpr float kDesignWidth = 960.0f;
constexpr float kDesignHeight = 640.0f;

// A pbuffer drawn by the shared context; kept for the process, lent to each view.
struct Pbuffer {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    int width = 0;
    int height = 0;
};

class PbufferSurface : public TDGLSurface {
public:
    explicit PbufferSurface(const Pbuffer& pbuffer) : m_pbuffer(pbuffer) {}
    bool makeCurrent() override
    {
        return eglMakeCurrent(m_pbuffer.display, m_pbuffer.surface, m_pbuffer.surface, m_pbuffer.context) == EGL_TRUE;
    }
    bool swapBuffers() override { return eglSwapBuffers(m_pbuffer.display, m_pbuffer.surface) == EGL_TRUE; }
    bool isReady() const override { return true; }
    int getWidth() const override { return m_pbuffer.width; }
    int getHeight() const override { return m_pbuffer.height; }

private:
    Pbuffer m_pbuffer;
};

// The pbuffer of that size, made with the shared context's configuration; null when it cannot be.
const Pbuffer* pbufferOfSize(int width, int height)
{
    // Map nodes do not move when others are added, so the pointers handed out stay valid as more
    // sizes are made.
    static std::map<std::pair<int, int>, Pbuffer> made;
    const auto found = made.find({width, height});
    if (found != made.end()) {
        return &found->second;
    }
    // This comes before the eglGetCurrent calls below, which need the shared context to be
    // current.
    if (HeadlessGL::surface() == nullptr) {
        return nullptr;
    }
    Pbuffer pbuffer;
    pbuffer.display = eglGetCurrentDisplay();
    pbuffer.context = eglGetCurrentContext();
    EGLint configId = 0;
    EGLint count = 0;
    EGLConfig config = nullptr;
    // A context can draw only to a surface of a compatible configuration, so the pbuffer is made
    // with the context's own, looked up by its id.
    eglQueryContext(pbuffer.display, pbuffer.context, EGL_CONFIG_ID, &configId);
    const EGLint configAttributes[] = {EGL_CONFIG_ID, configId, EGL_NONE};
    // eglChooseConfig can succeed with no match, hence the separate test of the count.
    if (eglChooseConfig(pbuffer.display, configAttributes, &config, 1, &count) != EGL_TRUE || count == 0) {
        logMessage("sized view: the shared context's configuration %d is not found", configId);
        return nullptr;
    }
    const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    pbuffer.surface = eglCreatePbufferSurface(pbuffer.display, config, size);
    if (pbuffer.surface == EGL_NO_SURFACE) {
        logMessage("sized view: no %dx%d pbuffer (error 0x%04X)", width, height, eglGetError());
        return nullptr;
    }
    pbuffer.width = width;
    pbuffer.height = height;
    // Only a finished pbuffer is stored, so a size that failed is tried afresh on the next call.
    return &made.emplace(std::make_pair(width, height), pbuffer).first->second;
}

}  // namespace

TDEGLView* SizedViews::makeView(int width, int height)
{
    const Pbuffer* pbuffer = pbufferOfSize(width, height);
    if (pbuffer == nullptr) {
        return nullptr;
    }
    auto surface = std::make_unique<PbufferSurface>(*pbuffer);
    // The pbuffer is made current before the view is built on it; on failure the wrapper is freed
    // and the pbuffer stays in the map.
    if (!surface->makeCurrent()) {
        logMessage("sized view: the %dx%d pbuffer cannot be made current", width, height);
        return nullptr;
    }
    auto* view = new TDEGLView(std::move(surface));
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, ResolutionShowAll);
    return view;
}

}  // namespace tide::test
