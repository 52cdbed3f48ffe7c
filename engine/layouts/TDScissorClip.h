#pragma once

#include "engine/core/TDGeometry.h"

namespace tide::extension {

// Clips drawing to a rectangle of the design space with the GL scissor test for as long as
// it lives, inside any clip already in force: nested clips draw only where all of them
// overlap, and where they do not overlap nothing is drawn. Without a GL view it does
// nothing. Main thread only; made and ended around one visit.
class TDScissorClip {
public:
    explicit TDScissorClip(const TDRect& rectInPoints);
    // Puts back the clip that was in force, or turns the scissor test off again.
    ~TDScissorClip();

    TDScissorClip(const TDScissorClip&) = delete;
    TDScissorClip& operator=(const TDScissorClip&) = delete;

    // The overlap of two rectangles; a zero rectangle at a's origin when they do not meet.
    static TDRect intersection(const TDRect& a, const TDRect& b);

private:
    bool m_active = false;
    bool m_restoreParent = false;
    TDRect m_parentRect;
};

}  // namespace tide::extension
