/*
 * Maps design points onto surface pixels through a pair of scales and a centred viewport
 * rectangle, and reports platform touches to a delegate in those points. setDesignResolutionSize
 * derives scales and viewport from the frame size, so setFrameSize has to come before it; the
 * viewport, scissor and touch code then reads the result. A begun touch claims a slot and an entry
 * in the id map, moves look it up there, and an end or cancel frees both. These tables belong to
 * no single view, so a touch begun through one view can be ended through another.
 */
#include "engine/platform/TDEGLViewProtocol.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/EGLTouchDelegate.h"
#include "engine/core/TDDictionary.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDSet.h"
#include "engine/core/TDString.h"
#include "engine/core/TDTouch.h"
#include "engine/platform/TDEGLView.h"

namespace tide {

namespace {

// Process-wide, shared by every view: the live touches by slot and the platform ids.
TDTouch* g_touches[kMaxTouches] = {};
// Bit i is set while slot i is taken.
unsigned int g_indexBitsUsed = 0;
TDDictionary* g_touchIdReorderMap = nullptr;  // platform id -> TDInteger slot

TDDictionary* touchIdMap()
{
    if (g_touchIdReorderMap == nullptr) {
        g_touchIdReorderMap = new TDDictionary();
    }
    return g_touchIdReorderMap;
}

// Claims the lowest free slot as it finds it: with slots 0 and 2 taken (binary 101) it returns 1
// and leaves 111. Returns -1 when every slot is taken.
int getUnusedIndex()
{
    for (int i = 0; i < kMaxTouches; ++i) {
        if ((g_indexBitsUsed & (1u << i)) == 0) {
            g_indexBitsUsed |= 1u << i;
            return i;
        }
    }
    return -1;
}

void removeUsedIndexBit(int index)
{
    // Shifting by a negative count is undefined, so the -1 of an untracked touch must not reach
    // the shift.
    if (index >= 0 && index < kMaxTouches) {
        g_indexBitsUsed &= ~(1u << index);
    }
}

// The slot a platform id is tracked in, or -1 when it is not tracked.
int trackedSlot(int id)
{
    TDInteger* slotValue = static_cast<TDInteger*>(touchIdMap()->objectForKey(id));
    return slotValue != nullptr ? slotValue->getValue() : -1;
}

}  // namespace

TDEGLViewProtocol::TDEGLViewProtocol() = default;

TDEGLViewProtocol::~TDEGLViewProtocol() = default;

// Touches, bits and id map are cleared together, because an id left in the map would point at a
// slot that no longer has a touch.
void TDEGLViewProtocol::resetTouches()
{
    for (TDTouch*& touch : g_touches) {
        safeRelease(touch);
    }
    g_indexBitsUsed = 0;
    safeRelease(g_touchIdReorderMap);
}

const TDSize& TDEGLViewProtocol::getFrameSize() const
{
    return m_obScreenSize;
}

void TDEGLViewProtocol::setFrameSize(float width, float height)
{
    // The scales and viewport still describe the old frame after this, until
    // setDesignResolutionSize is called again.
    m_obDesignResolutionSize = m_obScreenSize = TDSize(width, height);
}

TDSize TDEGLViewProtocol::getVisibleSize() const
{
    // Cover lets the design area overflow the surface, so only the part that fits is visible. A
    // 1200 x 640 frame with a 480 x 320 design has scale 2.5 and shows 480 x 256 points, starting
    // at (0, 32).
    if (m_eResolutionPolicy == ResolutionCover) {
        return TDSize(m_obScreenSize.width / m_fScaleX, m_obScreenSize.height / m_fScaleY);
    }
    return m_obDesignResolutionSize;
}

TDPoint TDEGLViewProtocol::getVisibleOrigin() const
{
    if (m_eResolutionPolicy == ResolutionCover) {
        return TDPoint((m_obDesignResolutionSize.width - m_obScreenSize.width / m_fScaleX) / 2,
                       (m_obDesignResolutionSize.height - m_obScreenSize.height / m_fScaleY) / 2);
    }
    return kPointZero;
}

void TDEGLViewProtocol::setDesignResolutionSize(float width, float height, int policy)
{
    if (width == 0.0f || height == 0.0f) {
        return;
    }
    m_obDesignResolutionSize = TDSize(width, height);
    m_fScaleX = m_obScreenSize.width / m_obDesignResolutionSize.width;
    m_fScaleY = m_obScreenSize.height / m_obDesignResolutionSize.height;
    // For a 1200 x 640 frame and a 480 x 320 design the scales start as 2.5 and 2. Cover takes 2.5
    // for both and show-all takes 2; fixed height keeps 2 and widens the design to 600 points,
    // fixed width keeps 2.5 and cuts its height to 256. Any other policy leaves the two scales
    // independent, which stretches the picture.
    switch (policy) {
        case ResolutionCover:
            m_fScaleX = m_fScaleY = std::max(m_fScaleX, m_fScaleY);
            break;
        case ResolutionShowAll:
            m_fScaleX = m_fScaleY = std::min(m_fScaleX, m_fScaleY);
            break;
        case ResolutionFixedHeight:
            m_fScaleX = m_fScaleY;
            // Rounding up keeps the design area from falling short of the surface edge by a
            // fraction of a point.
            m_obDesignResolutionSize.width = std::ceil(m_obScreenSize.width / m_fScaleX);
            break;
        case ResolutionFixedWidth:
            m_fScaleY = m_fScaleX;
            m_obDesignResolutionSize.height = std::ceil(m_obScreenSize.height / m_fScaleY);
            break;
        default:
            break;
    }
    const float viewPortWidth = m_obDesignResolutionSize.width * m_fScaleX;
    const float viewPortHeight = m_obDesignResolutionSize.height * m_fScaleY;
    // Centres the scaled design area. The origin turns negative when the area overflows: in the
    // cover example the viewport is 1200 x 800 at (0, -80).
    m_obViewPortRect.setRect((m_obScreenSize.width - viewPortWidth) * 0.5f,
                             (m_obScreenSize.height - viewPortHeight) * 0.5f, viewPortWidth, viewPortHeight);
    // Stored before the director is told, since getVisibleSize and getVisibleOrigin choose their
    // formula by it.
    m_eResolutionPolicy = policy;

    // Only the director's own view drives its window size and projection.
    TDDirector* director = TDDirector::peekSharedDirector();
    if (director != nullptr && static_cast<TDEGLViewProtocol*>(director->getOpenGLView()) == this) {
        director->setWinSize(m_obDesignResolutionSize);
        director->createStatsLabel();
        director->setGLDefaultValues();
    }
}

const TDSize& TDEGLViewProtocol::getDesignResolutionSize() const
{
    return m_obDesignResolutionSize;
}

void TDEGLViewProtocol::setTouchDelegate(EGLTouchDelegate* delegate)
{
    m_pDelegate = delegate;
}

void TDEGLViewProtocol::setViewPortInPoints(float x, float y, float w, float h)
{
    // The casts drop fractions of a pixel.
    glViewport(static_cast<GLint>(x * m_fScaleX + m_obViewPortRect.origin.x),
               static_cast<GLint>(y * m_fScaleY + m_obViewPortRect.origin.y + getViewShiftInPixels()),
               static_cast<GLsizei>(w * m_fScaleX), static_cast<GLsizei>(h * m_fScaleY));
}

void TDEGLViewProtocol::setScissorInPoints(float x, float y, float w, float h)
{
    glScissor(static_cast<GLint>(x * m_fScaleX + m_obViewPortRect.origin.x),
              static_cast<GLint>(y * m_fScaleY + m_obViewPortRect.origin.y + getViewShiftInPixels()),
              static_cast<GLsizei>(w * m_fScaleX), static_cast<GLsizei>(h * m_fScaleY));
}

bool TDEGLViewProtocol::isScissorEnabled()
{
    return glIsEnabled(GL_SCISSOR_TEST) != GL_FALSE;
}

TDRect TDEGLViewProtocol::getScissorRect()
{
    // Undoes the mapping of setScissorInPoints on the box GL holds, so a GL context must be
    // current. Pixels were truncated on the way in, so the values can differ slightly from those
    // set: at scale 2.5, x = 1 becomes pixel 2 and reads back as 0.8.
    GLfloat params[4] = {0, 0, 0, 0};
    glGetFloatv(GL_SCISSOR_BOX, params);
    return TDRect((params[0] - m_obViewPortRect.origin.x) / m_fScaleX,
                  (params[1] - m_obViewPortRect.origin.y - getViewShiftInPixels()) / m_fScaleY, params[2] / m_fScaleX,
                  params[3] / m_fScaleY);
}

void TDEGLViewProtocol::setViewName(const char* name)
{
    if (name == nullptr || name[0] == '\0') {
        return;
    }
    std::strncpy(m_szViewName, name, kViewNameLength);
    // strncpy writes no terminator when the name fills all the characters it may copy.
    m_szViewName[kViewNameLength] = '\0';
}

void TDEGLViewProtocol::placeTouch(TDTouch* touch, int slot, float viewX, float viewY) const
{
    // In the cover example, view position (600, 320) becomes (600 / 2.5, (320 + 80) / 2.5) = (240,
    // 160), the middle of the design.
    touch->setTouchInfo(slot, (viewX - m_obViewPortRect.origin.x) / m_fScaleX,
                        (viewY - m_obViewPortRect.origin.y) / m_fScaleY);
}

void TDEGLViewProtocol::handleTouchesBegin(int count, int ids[], float xs[], float ys[])
{
    // On the heap: a delegate may keep the set beyond the call.
    TDSet* set = new TDSet();
    for (int i = 0; i < count; ++i) {
        const int id = ids[i];
        // An id that is already down keeps its touch and slot; a second begin for it is skipped.
        if (touchIdMap()->objectForKey(id) != nullptr) {
            continue;
        }
        const int slot = getUnusedIndex();
        // The id is not entered in the map, so its later moves and its end are skipped as well.
        if (slot == -1) {
            continue;  // a sixth finger is ignored
        }
        TDTouch* touch = new TDTouch();
        // The reference from new stays with the table until takeEndedTouches or resetTouches gives
        // it up.
        g_touches[slot] = touch;
        placeTouch(touch, slot, xs[i], ys[i]);
        TDInteger* slotValue = new TDInteger(slot);
        touchIdMap()->setObject(slotValue, id);
        slotValue->release();
        set->addObject(touch);
    }
    if (set->count() > 0 && m_pDelegate != nullptr) {
        m_pDelegate->touchesBegan(set, nullptr);
    }
    set->release();
}

void TDEGLViewProtocol::handleTouchesMove(int count, int ids[], float xs[], float ys[])
{
    // On the heap: a delegate may keep the set beyond the call.
    TDSet* set = new TDSet();
    for (int i = 0; i < count; ++i) {
        const int slot = trackedSlot(ids[i]);
        if (slot == -1) {
            continue;
        }
        TDTouch* touch = g_touches[slot];
        if (touch == nullptr) {
            set->release();
            return;  // the tables are out of step: drop the whole move
        }
        // The same touch object is updated in place, so the delegate sees one object from begin to
        // end.
        placeTouch(touch, slot, xs[i], ys[i]);
        set->addObject(touch);
    }
    if (set->count() > 0 && m_pDelegate != nullptr) {
        m_pDelegate->touchesMoved(set, nullptr);
    }
    set->release();
}

// Shared by end and cancel, which differ only in the delegate method called. Slots are freed
// before the delegate runs, so a touch that begins during the callback can already reuse them.
void TDEGLViewProtocol::takeEndedTouches(int count, int ids[], float xs[], float ys[], bool cancelled)
{
    // On the heap: a delegate may keep the set beyond the call.
    TDSet* set = new TDSet();
    for (int i = 0; i < count; ++i) {
        const int slot = trackedSlot(ids[i]);
        if (slot == -1) {
            continue;
        }
        TDTouch* touch = g_touches[slot];
        if (touch == nullptr) {
            break;  // out of step: dispatch what was collected
        }
        placeTouch(touch, slot, xs[i], ys[i]);
        // Added before the table's reference is released, so that the set keeps the touch alive
        // for the delegate.
        set->addObject(touch);
        touch->release();
        g_touches[slot] = nullptr;
        removeUsedIndexBit(slot);
        touchIdMap()->removeObjectForKey(ids[i]);
    }
    // Unlike begin and move, this calls the delegate even when no id was tracked, so it must cope
    // with an empty set.
    if (m_pDelegate != nullptr) {
        if (cancelled) {
            m_pDelegate->touchesCancelled(set, nullptr);
        } else {
            m_pDelegate->touchesEnded(set, nullptr);
        }
    }
    set->release();
}

void TDEGLViewProtocol::handleTouchesEnd(int count, int ids[], float xs[], float ys[])
{
    takeEndedTouches(count, ids, xs, ys, false);
}

void TDEGLViewProtocol::handleTouchesCancel(int count, int ids[], float xs[], float ys[])
{
    takeEndedTouches(count, ids, xs, ys, true);
}

}  // namespace tide
