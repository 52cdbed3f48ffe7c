/*
 * Drains the SDL queue and passes each event through one dispatcher to a handler for its kind.
 * Quit, low memory and window state changes are posted to the shared life cycle, while touches,
 * text and resizes go straight to the shared GL view and are dropped when there is none. Between
 * events only the finger id table, the next id and the mouse button flag are kept, so that a move
 * or a release carries the same id as its press. The run loop pumps at the start of a pass and
 * waits at its end, and a false result from either ends the loop.
 */
#include "engine/platform/linux/TDSDLEventPump.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "engine/platform/TDEGLView.h"
#include "engine/platform/linux/TDAppLifecycle.h"

namespace tide {

namespace {

void touchView(TDEGLView::TouchPhase phase, int id, float x, float y)
{
    if (TDEGLView* view = TDEGLView::sharedOpenGLView()) {
        view->handlePlatformTouches(phase, 1, &id, &x, &y);
    }
}

}  // namespace

bool TDSDLEventPump::pumpEvents()
{
    SDL_Event event;
    // The queue is emptied before the life cycle is asked, so events queued behind a quit are
    // still handled.
    while (SDL_PollEvent(&event) != 0) {
        handleEvent(event);
    }
    return !TDAppLifecycle::sharedLifecycle()->isTerminating();
}

bool TDSDLEventPump::waitEvents(double seconds)
{
    SDL_Event event;
    // Cut down to whole milliseconds, so the wait ends early rather than late: 0.0167 s waits 16
    // ms, and anything under 1 ms only polls.
    const int milliseconds = seconds > 0.0 ? static_cast<int>(seconds * 1000.0) : 0;
    if (SDL_WaitEventTimeout(&event, milliseconds) != 0) {
        handleEvent(event);
    }
    // The wait takes at most one event off the queue; this handles the others that came with it,
    // and gives the result after a timeout too.
    return pumpEvents();
}

void TDSDLEventPump::handleEvent(const SDL_Event& event)
{
    switch (event.type) {
        case SDL_QUIT:
            TDAppLifecycle::sharedLifecycle()->post(AppLifecycleEvent::Terminate);
            break;
        case SDL_APP_LOWMEMORY:
            TDAppLifecycle::sharedLifecycle()->post(AppLifecycleEvent::MemoryWarning);
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            handleFinger(event);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            handleMouseButton(event);
            break;
        case SDL_MOUSEMOTION:
            handleMouseMotion(event);
            break;
        case SDL_TEXTINPUT:
        case SDL_TEXTEDITING:
        case SDL_KEYDOWN:
            handleText(event);
            break;
        default:
            break;
    }
}

void TDSDLEventPump::handleWindowEvent(const SDL_Event& event)
{
    TDAppLifecycle* lifecycle = TDAppLifecycle::sharedLifecycle();
    switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            lifecycle->post(AppLifecycleEvent::ResignActive);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            lifecycle->post(AppLifecycleEvent::BecomeActive);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            lifecycle->post(AppLifecycleEvent::EnterBackground);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            lifecycle->post(AppLifecycleEvent::EnterForeground);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            lifecycle->post(AppLifecycleEvent::Terminate);
            break;
        // SDL sends this for every change of size, and a resized event as well when the user or
        // system caused it; handling just this one avoids a second layout.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (TDEGLView* view = TDEGLView::sharedOpenGLView()) {
                view->layoutSubviews();
            }
            break;
        default:
            break;
    }
}

int TDSDLEventPump::fingerId(int64_t finger)
{
    auto it = m_fingerIds.find(finger);
    if (it != m_fingerIds.end()) {
        return it->second;
    }
    // Ids are reused only after a long run; a live finger never shares one.
    int id = m_nextFingerId;
    // The first finger gets 2, the next 3; after 2147483647 the count returns to 2, which avoids
    // signed overflow and skips the mouse's 1.
    m_nextFingerId = m_nextFingerId == INT32_MAX ? kMouseTouchId + 1 : m_nextFingerId + 1;
    m_fingerIds.emplace(finger, id);
    return id;
}

void TDSDLEventPump::handleFinger(const SDL_Event& event)
{
    TDEGLView* view = TDEGLView::sharedOpenGLView();
    if (view == nullptr) {
        return;
    }
    // Finger positions are fractions of the window.
    const TDSize window = view->getViewFrame().size;
    // At 0.25 across a view 960 wide this gives 240, the same window units in which mouse
    // positions already arrive.
    const float x = event.tfinger.x * window.width;
    const float y = event.tfinger.y * window.height;
    const int id = fingerId(event.tfinger.fingerId);
    switch (event.type) {
        case SDL_FINGERDOWN:
            touchView(TDEGLView::TouchPhase::Began, id, x, y);
            break;
        case SDL_FINGERMOTION:
            touchView(TDEGLView::TouchPhase::Moved, id, x, y);
            break;
        default:
            // Forgetting the finger here keeps the table to those still down; id is already a
            // copy, so the end of the touch carries the number its start had.
            m_fingerIds.erase(event.tfinger.fingerId);
            touchView(TDEGLView::TouchPhase::Ended, id, x, y);
            break;
    }
}

void TDSDLEventPump::handleMouseButton(const SDL_Event& event)
{
    // SDL repeats every finger as a mouse event; the finger already counted.
    if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
        return;
    }
    const float x = static_cast<float>(event.button.x);
    const float y = static_cast<float>(event.button.y);
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        m_mouseDown = true;
        touchView(TDEGLView::TouchPhase::Began, kMouseTouchId, x, y);
    } else if (m_mouseDown) {
        // A release counts only after a press seen here, so no touch ends without having begun.
        m_mouseDown = false;
        touchView(TDEGLView::TouchPhase::Ended, kMouseTouchId, x, y);
    }
}

void TDSDLEventPump::handleMouseMotion(const SDL_Event& event)
{
    // Movement with the button up is mere hovering and has no touch to move.
    if (!m_mouseDown || event.motion.which == SDL_TOUCH_MOUSEID) {
        return;
    }
    touchView(TDEGLView::TouchPhase::Moved, kMouseTouchId, static_cast<float>(event.motion.x),
              static_cast<float>(event.motion.y));
}

void TDSDLEventPump::handleText(const SDL_Event& event)
{
    TDEGLView* view = TDEGLView::sharedOpenGLView();
    if (view == nullptr || !view->isFirstResponder()) {
        return;
    }
    switch (event.type) {
        case SDL_TEXTINPUT:
            // The length is in bytes of UTF-8, not characters: "é" passes 2.
            view->insertText(event.text.text, static_cast<int>(std::strlen(event.text.text)));
            break;
        case SDL_TEXTEDITING:
            // An empty composition means it was committed (the text follows) or abandoned.
            view->setMarkedText(event.edit.text);
            break;
        case SDL_KEYDOWN:
            // Backspace and Return produce no text input event in SDL, so they are taken from the
            // key press; repeats of a held key count too.
            if (event.key.keysym.sym == SDLK_BACKSPACE) {
                // While composing, Backspace belongs to the input method.
                if (view->getMarkedText().empty()) {
                    view->deleteBackward();
                }
            } else if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) {
                view->insertText("\n", 1);
            }
            break;
        default:
            break;
    }
}

}  // namespace tide
