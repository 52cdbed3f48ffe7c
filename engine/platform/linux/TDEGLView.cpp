#include "engine/platform/TDEGLView.h"

#include "engine/platform/TDGLSurface.h"
#include "engine/platform/TDLog.h"
#include "engine/platform/linux/TDDirectorCaller.h"
#include "engine/platform/linux/TDHeadlessEGLSurface.h"

namespace tide {

namespace {
TDEGLView* g_sharedView = nullptr;
}

TDEGLView* TDEGLView::createHeadless(int width, int height)
{
    std::unique_ptr<TDHeadlessEGLSurface> surface = TDHeadlessEGLSurface::create(width, height);
    if (!surface) {
        return nullptr;
    }
    return new TDEGLView(std::move(surface));
}

TDEGLView* TDEGLView::sharedOpenGLView()
{
    return g_sharedView;
}

TDEGLView::TDEGLView(std::unique_ptr<TDGLSurface> surface) : m_surface(std::move(surface))
{
    if (m_surface) {
        setFrameSize(static_cast<float>(m_surface->getWidth()), static_cast<float>(m_surface->getHeight()));
    } else {
        logMessage("TDEGLView: made without a surface; nothing will be drawn");
    }
    g_sharedView = this;
}

TDEGLView::~TDEGLView()
{
    if (g_sharedView == this) {
        g_sharedView = nullptr;
    }
}

void TDEGLView::end()
{
    TDDirectorCaller::destroy();
    m_surface.reset();
}

bool TDEGLView::isOpenGLReady()
{
    return m_surface && m_surface->isReady();
}

void TDEGLView::swapBuffers()
{
    if (m_surface) {
        m_surface->swapBuffers();
    }
}

void TDEGLView::setIMEKeyboardState(bool /*open*/) {}

bool TDEGLView::setContentScaleFactor(float contentScaleFactor)
{
    m_fScaleX = m_fScaleY = contentScaleFactor;
    return true;
}

}  // namespace tide
