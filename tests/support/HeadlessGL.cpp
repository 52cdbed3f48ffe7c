#include "tests/support/HeadlessGL.h"

#include <GLES2/gl2.h>

#include <memory>

#include "engine/core/TDConfiguration.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDGLStateCache.h"
#include "engine/core/TDShaderCache.h"
#include "engine/core/linux/AccelerometerDispatcher.h"
#include "engine/platform/TDDevice.h"
#include "engine/platform/TDEGLView.h"
#include "engine/platform/device/DeviceSettings.h"
#include "engine/platform/device/ShareService.h"
#include "engine/platform/linux/TDDirectorCaller.h"
#include "engine/platform/linux/TDHeadlessEGLSurface.h"
#include "engine/platform/plugin/ChannelLoginGame.h"
#include "engine/platform/plugin/DynamicPPImpl.h"
#include "engine/platform/plugin/PluginManager.h"

namespace tide::test {

namespace {

// Kept for the whole process (reachable, never torn down mid-run).
TDHeadlessEGLSurface* g_surface = nullptr;
bool g_triedSurface = false;

// Lends the shared surface to a view without giving it away.
class BorrowedSurface : public TDGLSurface {
public:
    explicit BorrowedSurface(TDGLSurface* surface) : m_surface(surface) {}
    bool makeCurrent() override { return m_surface->makeCurrent(); }
    bool swapBuffers() override { return m_surface->swapBuffers(); }
    bool isReady() const override { return m_surface->isReady(); }
    int getWidth() const override { return m_surface->getWidth(); }
    int getHeight() const override { return m_surface->getHeight(); }

private:
    TDGLSurface* m_surface;
};

}  // namespace

TDGLSurface* HeadlessGL::surface()
{
    if (!g_triedSurface) {
        g_triedSurface = true;
        g_surface = TDHeadlessEGLSurface::create(kWidth, kHeight).release();
    }
    if (g_surface != nullptr) {
        g_surface->makeCurrent();
    }
    return g_surface;
}

TDEGLView* HeadlessGL::makeView()
{
    TDGLSurface* shared = surface();
    if (shared == nullptr) {
        return nullptr;
    }
    return new TDEGLView(std::make_unique<BorrowedSurface>(shared));
}

HeadlessGL::Pixel HeadlessGL::readPixel(int x, int y)
{
    Pixel pixel{0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
    return pixel;
}

void resetEngine()
{
    // Plug-in instances and the device's stand-ins go; plug-in registrations stay. A test's
    // own account service is gone by now: the adapter must not reach it on its way out.
    plugin::setChannelAccountService(nullptr);
    plugin::setChannelLoginGame(nullptr);
    plugin::PluginManager::purgeSharedPluginManager();
    plugin::purgeChannelAdapter();
    plugin::LocalChannelAccountService::purgeSharedLocalService();
    ShareService::registerApp("");
    ShareService::setResponseListener(nullptr);
    resetDeviceSettings();
    if (TDDirector* director = TDDirector::peekSharedDirector()) {
        director->purgeDirector();
    }
    TDDirectorCaller::destroy();
    TDEGLViewProtocol::resetTouches();
    AccelerometerDispatcher::purgeSharedAccelerometerDispatcher();
    TDShaderCache::purgeSharedShaderCache();
    TDConfiguration::purgeConfiguration();
    TDDirector::setStatsLabelHooks(TDStatsLabelHooks{});
    TDDevice::configureScreen(1.0f, DeviceIdiom::Phone);
    invalidateGLStateCache();
    resetGLStateCacheCounts();
    g_uNumberOfDraws = 0;
    if (g_surface != nullptr) {
        g_surface->makeCurrent();
        glClearColor(0, 0, 0, 1);
        // A GL error one test provoked on purpose must not be reported in the next.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
}

}  // namespace tide::test
