/*
 * Ties a headless or window surface to the engine: it passes on the surface's size, presents
 * frames, moves the view for the keyboard and converts touches. Two rectangles in window points
 * carry the shift: m_originalRect is the resting place, m_viewFrame the current one, and their
 * difference feeds both getViewShiftInPixels and the touch conversion. Sizes from the surface are
 * in pixels, so the content scale stands between the two units. After end the object still exists
 * without a surface, which is why the methods test for one.
 */
#include "engine/platform/TDEGLView.h"

#include <algorithm>

#include "base/TDLog.h"
#include "engine/core/TDDirector.h"
#include "engine/platform/TDGLSurface.h"
#include "engine/platform/linux/TDDirectorCaller.h"
#include "engine/platform/linux/TDHeadlessEGLSurface.h"
#include "engine/platform/linux/TDSDLWindowSurface.h"

namespace tide {

namespace {

TDEGLView* g_sharedView = nullptr;

// The platform hands over at most this many touches of one event.
constexpr int kMaxPlatformTouches = 10;

}  // namespace

TDEGLView* TDEGLView::createHeadless(int width, int height)
{
    std::unique_ptr<TDHeadlessEGLSurface> surface = TDHeadlessEGLSurface::create(width, height);
    if (!surface) {
        return nullptr;
    }
    return new TDEGLView(std::move(surface));
}

TDEGLView* TDEGLView::createWindowed(const char* title, int width, int height)
{
    std::unique_ptr<TDSDLWindowSurface> surface = TDSDLWindowSurface::create(title, width, height);
    if (!surface) {
        return nullptr;
    }
    return new TDEGLView(std::move(surface));
}

TDEGLView* TDEGLView::sharedOpenGLView()
{
    return g_sharedView;
}

// The frame size is set before windowBounds is asked, because the bounds are worked out from the
// screen size. The newest view becomes the shared one; an earlier view is replaced there but not
// deleted.
TDEGLView::TDEGLView(std::unique_ptr<TDGLSurface> surface) : m_surface(std::move(surface))
{
    if (m_surface) {
        setFrameSize(static_cast<float>(m_surface->getWidth()), static_cast<float>(m_surface->getHeight()));
    } else {
        logMessage("TDEGLView: made without a surface; nothing will be drawn");
    }
    m_originalRect = m_viewFrame = windowBounds();
    g_sharedView = this;
}

TDEGLView::~TDEGLView()
{
    // An older view destroyed after a newer one was made must not clear the newer one's entry.
    if (g_sharedView == this) {
        g_sharedView = nullptr;
    }
}

// Ends the frame clock and drops a waiting present hook without running it. The view itself is not
// deleted.
void TDEGLView::end()
{
    TDDirectorCaller::destroy();
    m_presentHook = nullptr;
    m_surface.reset();
}

bool TDEGLView::isOpenGLReady()
{
    return m_surface && m_surface->isReady();
}

void TDEGLView::swapBuffers()
{
    if (!m_surface) {
        return;
    }
    // Runs before the swap, while the finished frame is still in the back buffer. The hook is
    // taken out of the member first, so it fires once and may itself set another for the next
    // frame.
    if (m_presentHook) {
        std::function<void()> hook = std::move(m_presentHook);
        m_presentHook = nullptr;
        hook();
    }
    m_surface->swapBuffers();
}

// Sets the scale from design points to pixels; getContentScaleFactor does not return this value
// but asks the surface for its own.
bool TDEGLView::setContentScaleFactor(float contentScaleFactor)
{
    m_fScaleX = m_fScaleY = contentScaleFactor;
    return true;
}

float TDEGLView::getContentScaleFactor() const
{
    return m_surface ? m_surface->getContentScaleFactor() : 1.0f;
}

// The surface in window points: 1920 x 1080 pixels at content scale 2 give 960 x 540.
TDRect TDEGLView::windowBounds() const
{
    const float scale = getContentScaleFactor();
    return TDRect(0, 0, m_obScreenSize.width / scale, m_obScreenSize.height / scale);
}

void TDEGLView::layoutSubviews()
{
    if (!m_surface) {
        return;
    }
    if (m_surface->layout()) {
        m_obScreenSize = TDSize(static_cast<float>(m_surface->getWidth()), static_cast<float>(m_surface->getHeight()));
        // Without a policy the design size follows the surface; with one, the same design size is
        // fitted again to the new surface.
        if (m_eResolutionPolicy == ResolutionUnset) {
            m_obDesignResolutionSize = m_obScreenSize;
        } else {
            setDesignResolutionSize(m_obDesignResolutionSize.width, m_obDesignResolutionSize.height,
                                    m_eResolutionPolicy);
        }
        // The shift outlives the new layout: with the frame at y -100 it is 100, and the new frame
        // is placed at -100 again. A running animation is stopped, because its rectangles hold the
        // old size.
        const TDPoint shift = m_originalRect.origin - m_viewFrame.origin;
        m_originalRect = windowBounds();
        m_viewFrame = m_originalRect;
        m_viewFrame.origin = m_originalRect.origin - shift;
        m_animating = false;
    }
    // The resized surface never shows an empty frame.
    TDDirector* director = TDDirector::peekSharedDirector();
    if (director != nullptr && director->getOpenGLView() == this) {
        director->drawScene();
    }
}

// ---- the view's shift ----

float TDEGLView::getViewShiftInPixels() const
{
    // Positive when the view has moved up: a frame at y -75 with content scale 2 gives 150 pixels.
    return (m_originalRect.origin.y - m_viewFrame.origin.y) * getContentScaleFactor();
}

void TDEGLView::applyViewShift()
{
    TDDirector* director = TDDirector::peekSharedDirector();
    if (director != nullptr && director->getOpenGLView() == this) {
        director->setViewport();
    }
}

// Moves the view up by a distance in design points; zero or a negative distance brings it back to
// rest. For example, 100 at a vertical scale of 1.5 is 150 pixels, and at content scale 2 that is
// 75 window points.
void TDEGLView::doAnimationWhenKeyboardMoveWithDuration(float duration, float distance)
{
    float shift = std::max(0.0f, distance) * m_fScaleY;
    // The scale maps design points to pixels; the frame is in window points.
    shift /= getContentScaleFactor();
    // Starts from where the view is now, so a move that interrupts another does not jump.
    m_animationFrom = m_viewFrame;
    m_animationTo = TDRect(m_originalRect.origin.x, m_originalRect.origin.y - shift, m_originalRect.size.width,
                           m_originalRect.size.height);
    m_animationDuration = std::max(0.0f, duration);
    m_animationElapsed = 0.0f;
    m_animating = true;
    // With a duration of zero this already puts the view at its target and ends the animation.
    updateViewAnimation(0.0f);
}

void TDEGLView::updateViewAnimation(float dt)
{
    if (!m_animating) {
        return;
    }
    // The move is linear: 0.1 s into 0.25 s, the view has covered 0.4 of the way. A negative step
    // counts as zero, and a late one is held at 1 so that the view stops exactly on its target.
    m_animationElapsed += std::max(0.0f, dt);
    float t = m_animationDuration > 0.0f ? m_animationElapsed / m_animationDuration : 1.0f;
    if (t >= 1.0f) {
        t = 1.0f;
        m_animating = false;
    }
    m_viewFrame.origin.x = m_animationFrom.origin.x + (m_animationTo.origin.x - m_animationFrom.origin.x) * t;
    m_viewFrame.origin.y = m_animationFrom.origin.y + (m_animationTo.origin.y - m_animationFrom.origin.y) * t;
    m_viewFrame.size = m_animationTo.size;
    applyViewShift();
}

// ---- touches ----

void TDEGLView::handlePlatformTouches(TouchPhase phase, int count, const int ids[], const float xs[], const float ys[])
{
    if (m_isKeyboardShown) {
        switch (phase) {
            // The touch that dismisses the keyboard is used up here and never reaches the engine;
            // moves are dropped as well while the keyboard is up.
            case TouchPhase::Began:
                handleTouchesAfterKeyboardShow();
                return;
            case TouchPhase::Moved:
                return;
            case TouchPhase::Ended:
            case TouchPhase::Cancelled:
                // Delivered as cancelled: a touch that outlives the keyboard must still give
                // its slot back, or five of them lock every touch out for the rest of the run.
                phase = TouchPhase::Cancelled;
                break;
        }
    }
    // Keeps the loop within the fixed arrays below: a negative count becomes 0, and touches past
    // the tenth are dropped.
    const int n = std::min(std::max(count, 0), kMaxPlatformTouches);
    if (n == 0) {
        return;
    }
    int touchIds[kMaxPlatformTouches];
    float touchXs[kMaxPlatformTouches];
    float touchYs[kMaxPlatformTouches];
    const float scale = getContentScaleFactor();
    for (int i = 0; i < n; ++i) {
        touchIds[i] = ids[i];
        // Taken relative to the shifted view, then turned into pixels: with the frame at y -75 and
        // content scale 2, a touch at y 100 becomes (100 + 75) x 2 = 350.
        touchXs[i] = (xs[i] - m_viewFrame.origin.x) * scale;
        touchYs[i] = (ys[i] - m_viewFrame.origin.y) * scale;
    }
    switch (phase) {
        case TouchPhase::Began:
            handleTouchesBegin(n, touchIds, touchXs, touchYs);
            break;
        case TouchPhase::Moved:
            handleTouchesMove(n, touchIds, touchXs, touchYs);
            break;
        case TouchPhase::Ended:
            handleTouchesEnd(n, touchIds, touchXs, touchYs);
            break;
        case TouchPhase::Cancelled:
            handleTouchesCancel(n, touchIds, touchXs, touchYs);
            break;
    }
}

// The list borrows its fields, and null or an already listed field is ignored. A field must be
// removed before it is destroyed, since the keyboard dismissal calls into the listed ones.
void TDEGLView::addTextField(TDViewTextField* field)
{
    if (field != nullptr && std::find(m_textFields.begin(), m_textFields.end(), field) == m_textFields.end()) {
        m_textFields.push_back(field);
    }
}

void TDEGLView::removeTextField(TDViewTextField* field)
{
    m_textFields.erase(std::remove(m_textFields.begin(), m_textFields.end(), field), m_textFields.end());
}

void TDEGLView::handleTouchesAfterKeyboardShow()
{
    for (TDViewTextField* field : m_textFields) {
        if (field->isFirstResponder()) {
            field->resignFirstResponder();
            // Leaving at once also keeps the loop from going on over a list that the resigning
            // field may have changed.
            return;
        }
    }
}

}  // namespace tide
