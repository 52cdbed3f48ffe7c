/*
 * Narrows the GL scissor box on construction and undoes that on destruction, which ties a clip to
 * a C++ scope. The overlap with the outer rectangle is worked out once, in the constructor. Each
 * object remembers the rectangle it found, so nested objects must end in reverse order of
 * creation.
 */
#include "engine/layouts/TDScissorClip.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "engine/core/TDDirector.h"
#include "engine/platform/TDEGLView.h"

namespace tide::extension {

TDRect TDScissorClip::intersection(const TDRect& a, const TDRect& b)
{
    const float left = std::max(a.getMinX(), b.getMinX());
    const float bottom = std::max(a.getMinY(), b.getMinY());
    const float right = std::min(a.getMaxX(), b.getMaxX());
    const float top = std::min(a.getMaxY(), b.getMaxY());
    // Rectangles that only share an edge count as apart. An overlap example: (0, 0, 100, 100) and
    // (60, 50, 100, 100) give (60, 50, 40, 50).
    if (right <= left || top <= bottom) {
        return TDRect(a.origin.x, a.origin.y, 0, 0);
    }
    return TDRect(left, bottom, right - left, top - bottom);
}

TDScissorClip::TDScissorClip(const TDRect& rectInPoints)
{
    TDDirector* director = TDDirector::peekSharedDirector();
    TDEGLView* view = director != nullptr ? director->getOpenGLView() : nullptr;
    if (view == nullptr) {
        return;
    }
    m_active = true;
    TDRect clip = rectInPoints;
    if (view->isScissorEnabled()) {
        m_restoreParent = true;
        // Read before setScissorInPoints below replaces it.
        m_parentRect = view->getScissorRect();
        clip = intersection(rectInPoints, m_parentRect);
    } else {
        glEnable(GL_SCISSOR_TEST);
    }
    view->setScissorInPoints(clip.origin.x, clip.origin.y, clip.size.width, clip.size.height);
}

TDScissorClip::~TDScissorClip()
{
    if (!m_active) {
        return;
    }
    // Looked up again, since the view may have gone since construction.
    TDDirector* director = TDDirector::peekSharedDirector();
    TDEGLView* view = director != nullptr ? director->getOpenGLView() : nullptr;
    if (view == nullptr) {
        return;
    }
    if (m_restoreParent) {
        view->setScissorInPoints(m_parentRect.origin.x, m_parentRect.origin.y, m_parentRect.size.width,
                                 m_parentRect.size.height);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

}  // namespace tide::extension
