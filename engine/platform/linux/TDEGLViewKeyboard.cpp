// The text-input side of the GL view: the keyboard focus, typed and composed text, and the
// stand-in for the phone's on-screen keyboard, whose appearance is announced to the
// text-input dispatcher as the phone's keyboard notifications would be.
#include <SDL2/SDL.h>

#include "engine/core/TDIMEDispatcher.h"
#include "engine/platform/TDEGLView.h"

namespace tide {

namespace {

// Height of the platform's small system font, in points; the caret sits that far above
// the keyboard.
constexpr float kSmallSystemFontSize = 12.0f;
// The stand-in keyboard covers this share of the window's height unless a frame is set.
constexpr float kDefaultKeyboardShare = 0.4f;

TDRect scaled(const TDRect& rect, float sx, float sy)
{
    return TDRect(rect.origin.x * sx, rect.origin.y * sy, rect.size.width * sx, rect.size.height * sy);
}

}  // namespace

bool TDEGLView::canBecomeFirstResponder()
{
    m_hasMarkedText = false;
    m_markedText.clear();
    return !m_isUseUITextField;
}

bool TDEGLView::becomeFirstResponder()
{
    m_isUseUITextField = false;
    SDL_StartTextInput();
    if (!m_isKeyboardShown) {
        postKeyboard(true);
    }
    return true;
}

bool TDEGLView::resignFirstResponder()
{
    m_isUseUITextField = true;
    SDL_StopTextInput();
    if (m_isKeyboardShown) {
        postKeyboard(false);
    }
    return true;
}

void TDEGLView::setIMEKeyboardState(bool open)
{
    if (open) {
        becomeFirstResponder();
    } else {
        resignFirstResponder();
    }
}

void TDEGLView::insertText(const char* text, int length)
{
    m_hasMarkedText = false;
    m_markedText.clear();
    if (text == nullptr || length <= 0) {
        return;
    }
    TDIMEDispatcher::sharedDispatcher()->dispatchInsertText(text, length);
}

void TDEGLView::deleteBackward()
{
    m_hasMarkedText = false;
    m_markedText.clear();
    TDIMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
}

void TDEGLView::setMarkedText(const std::string& text)
{
    m_markedText = text;
    m_hasMarkedText = true;
}

void TDEGLView::unmarkText()
{
    if (!m_hasMarkedText) {
        return;
    }
    const std::string text = m_markedText;
    m_hasMarkedText = false;
    m_markedText.clear();
    if (!text.empty()) {
        TDIMEDispatcher::sharedDispatcher()->dispatchInsertText(text.c_str(), static_cast<int>(text.size()));
    }
}

// ---- the keyboard ----

void TDEGLView::setKeyboardFrame(const TDRect& frame)
{
    m_keyboardFrame = frame;
    m_hasKeyboardFrame = true;
}

void TDEGLView::setKeyboardDuration(float seconds)
{
    m_keyboardDuration = seconds > 0.0f ? seconds : 0.0f;
}

void TDEGLView::postKeyboard(bool show)
{
    const TDRect bounds = windowBounds();
    TDRect shown = m_keyboardFrame;
    if (!m_hasKeyboardFrame) {
        const float height = bounds.size.height * kDefaultKeyboardShare;
        shown = TDRect(0, bounds.size.height - height, bounds.size.width, height);
    }
    // Off screen the keyboard waits just below the window.
    const TDRect hidden(shown.origin.x, bounds.size.height, shown.size.width, shown.size.height);
    KeyboardNotification notification;
    notification.duration = m_keyboardDuration;
    notification.begin = show ? hidden : shown;
    notification.end = show ? shown : hidden;
    notification.kind = show ? KeyboardNotification::WillShow : KeyboardNotification::WillHide;
    onKeyboardNotification(notification);
    notification.kind = show ? KeyboardNotification::DidShow : KeyboardNotification::DidHide;
    onKeyboardNotification(notification);
}

void TDEGLView::onKeyboardNotification(const KeyboardNotification& notification)
{
    const float h = m_viewFrame.size.height;
    TDRect begin = notification.begin;
    TDRect end = notification.end;
    // Window frames have their origin at the top; the engine's at the bottom.
    begin.origin.y = h - begin.origin.y - begin.size.height;
    end.origin.y = h - end.origin.y - end.size.height;

    // To surface pixels, then through the design mapping into design points.
    const float contentScale = getContentScaleFactor();
    if (contentScale != 1.0f) {
        begin = scaled(begin, contentScale, contentScale);
        end = scaled(end, contentScale, contentScale);
    }
    const float dy = m_obViewPortRect.origin.y;
    if (dy < 0.0f) {
        begin.origin.y += dy;
        begin.size.height -= dy;
        end.size.height -= dy;
    }
    begin = scaled(begin, 1.0f / m_fScaleX, 1.0f / m_fScaleY);
    end = scaled(end, 1.0f / m_fScaleX, 1.0f / m_fScaleY);

    KeyboardNotificationInfo info;
    info.begin = begin;
    info.end = end;
    info.duration = notification.duration;
    TDIMEDispatcher* dispatcher = TDIMEDispatcher::sharedDispatcher();
    switch (notification.kind) {
        case KeyboardNotification::WillShow:
            setKeyboardShowNotification(&notification);
            dispatcher->dispatchKeyboardWillShow(info);
            break;
        case KeyboardNotification::DidShow:
            dispatcher->dispatchKeyboardDidShow(info);
            m_caretRect = end;
            m_caretRect.origin.y = h - (end.origin.y + end.size.height + kSmallSystemFontSize);
            m_caretRect.size.height = 0;
            m_isKeyboardShown = true;
            break;
        case KeyboardNotification::WillHide:
            dispatcher->dispatchKeyboardWillHide(info);
            break;
        case KeyboardNotification::DidHide:
            m_caretRect = TDRect();
            dispatcher->dispatchKeyboardDidHide(info);
            m_isKeyboardShown = false;
            break;
    }
}

const TDEGLView::KeyboardNotification* TDEGLView::getKeyboardShowNotification() const
{
    return m_hasKeyboardShowNotification ? &m_keyboardShowNotification : nullptr;
}

void TDEGLView::setKeyboardShowNotification(const KeyboardNotification* notification)
{
    m_hasKeyboardShowNotification = notification != nullptr;
    if (notification != nullptr) {
        m_keyboardShowNotification = *notification;
    }
}

void TDEGLView::doAnimationWhenAnotherEditBeClicked()
{
    if (m_hasKeyboardShowNotification) {
        // A copy: handling it replaces the remembered one.
        const KeyboardNotification notification = m_keyboardShowNotification;
        onKeyboardNotification(notification);
    }
}

}  // namespace tide
