#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/TDEGLViewProtocol.h"

namespace tide {

class TDGLSurface;

// A one-line text field drawn over the view (the edit box's): the view asks it to give up
// the keyboard when the player touches elsewhere while the keyboard is shown.
class TDViewTextField {
public:
    virtual ~TDViewTextField() = default;
    virtual bool isFirstResponder() const = 0;
    virtual void resignFirstResponder() = 0;
};

// The GL view the director holds: the view protocol over one drawing surface (a desktop
// window or a headless pbuffer), and the platform side of touches, text input and the
// on-screen keyboard. The frame size (and the initial design size) is the surface's pixel
// size. Main thread only.
class TDEGLView : public TDEGLViewProtocol {
public:
    // A view over a headless EGL pbuffer (RGBA8, no depth), made current; null (logged)
    // when EGL cannot provide one.
    static TDEGLView* createHeadless(int width, int height);
    // A view over a new desktop window of width x height points (RGBA8, no depth, GLES 2),
    // made current; null (logged) when no window can be opened.
    static TDEGLView* createWindowed(const char* title, int width, int height);
    // The most recently made view that still exists, or null.
    static TDEGLView* sharedOpenGLView();

    // Takes the surface; its context should be current.
    explicit TDEGLView(std::unique_ptr<TDGLSurface> surface);
    ~TDEGLView() override;

    // Stops the frame clock and releases the surface; the view draws nothing after.
    void end() override;
    bool isOpenGLReady() override;
    // Runs the present hook (once), then presents.
    void swapBuffers() override;
    // Open takes the keyboard focus, closed gives it up.
    void setIMEKeyboardState(bool open) override;
    // Overwrites both scales with the factor; the viewport and design size stay.
    bool setContentScaleFactor(float contentScaleFactor);

    TDGLSurface* getSurface() { return m_surface.get(); }
    // Surface pixels per window point.
    float getContentScaleFactor() const;

    // Takes up a new surface size: the frame size follows it, the design resolution is
    // mapped again under its policy, and one frame is drawn at once.
    void layoutSubviews();

    // Called once, right before the next frame is presented (a screenshot of that frame).
    void setPresentHook(std::function<void()> hook) { m_presentHook = std::move(hook); }

    // ---- platform touches ----

    enum class TouchPhase { Began, Moved, Ended, Cancelled };
    // Touches in window points (origin top left) with platform ids; at most ten are taken.
    // While the keyboard is shown a touch that begins only takes the focus from the text
    // field, moves are dropped, and ends and cancels arrive as cancels so the slots free.
    void handlePlatformTouches(TouchPhase phase, int count, const int ids[], const float xs[], const float ys[]);

    // ---- text input ----

    // False while the view refuses the focus; drops the marked text.
    bool canBecomeFirstResponder();
    // Takes the keyboard focus: text input starts and the keyboard shows.
    bool becomeFirstResponder();
    // Gives the focus up: text input stops and the keyboard hides.
    bool resignFirstResponder();
    bool isFirstResponder() const { return !m_isUseUITextField; }
    bool hasText() const { return false; }
    // Drops the marked text; hands the UTF-8 bytes to the text-input dispatcher.
    void insertText(const char* text, int length);
    void deleteBackward();
    // The input method's uncommitted text.
    void setMarkedText(const std::string& text);
    // Commits the marked text, if any.
    void unmarkText();
    bool hasMarkedText() const { return m_hasMarkedText; }
    const std::string& getMarkedText() const { return m_markedText; }
    // Where the caret is, for the input method's candidate window (zero while no keyboard).
    const TDRect& getCaretRect() const { return m_caretRect; }

    // ---- the on-screen keyboard ----

    // One keyboard change: the frames in window points, origin top left.
    struct KeyboardNotification {
        enum Kind { WillShow, DidShow, WillHide, DidHide };
        Kind kind = WillShow;
        TDRect begin;
        TDRect end;
        float duration = 0.0f;
    };
    // Turns the frames into design points and tells the text-input dispatcher.
    void onKeyboardNotification(const KeyboardNotification& notification);
    bool isKeyboardShown() const { return m_isKeyboardShown; }
    const KeyboardNotification* getKeyboardShowNotification() const;
    void setKeyboardShowNotification(const KeyboardNotification* notification);
    // Where the stand-in keyboard appears, in window points (default: the bottom 40 % of
    // the window), and how long it takes.
    void setKeyboardFrame(const TDRect& frame);
    void setKeyboardDuration(float seconds);
    // Moves the whole view up by distance design points (0 or less: back) over the duration.
    void doAnimationWhenKeyboardMoveWithDuration(float duration, float distance);
    // Announces the remembered keyboard again (another field began editing).
    void doAnimationWhenAnotherEditBeClicked();
    // The first text field with the focus gives it up.
    void handleTouchesAfterKeyboardShow();
    // Fields in the order they were added; borrowed, removed before they go.
    void addTextField(TDViewTextField* field);
    void removeTextField(TDViewTextField* field);

    // The view's frame in window points; it moves with the keyboard animation.
    const TDRect& getViewFrame() const { return m_viewFrame; }
    // Steps the view's animation by dt seconds.
    void updateViewAnimation(float dt);

protected:
    // The keyboard animation's lift, in surface pixels.
    float getViewShiftInPixels() const override;

private:
    void postKeyboard(bool show);
    TDRect windowBounds() const;
    void applyViewShift();

    std::unique_ptr<TDGLSurface> m_surface;
    std::function<void()> m_presentHook;

    bool m_isUseUITextField = true;
    bool m_hasMarkedText = false;
    std::string m_markedText;
    TDRect m_caretRect;
    TDRect m_originalRect;
    TDRect m_viewFrame;
    bool m_hasKeyboardShowNotification = false;
    KeyboardNotification m_keyboardShowNotification;
    bool m_isKeyboardShown = false;
    bool m_hasKeyboardFrame = false;
    TDRect m_keyboardFrame;
    float m_keyboardDuration = 0.25f;
    std::vector<TDViewTextField*> m_textFields;  // borrowed

    // The view animation: from m_animationFrom to m_animationTo over its duration.
    TDRect m_animationFrom;
    TDRect m_animationTo;
    float m_animationDuration = 0.0f;
    float m_animationElapsed = 0.0f;
    bool m_animating = false;
};

}  // namespace tide
