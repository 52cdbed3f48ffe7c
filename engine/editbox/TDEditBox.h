#pragma once

#include <string>

#include "engine/core/TDIMEDispatcher.h"
#include "engine/editbox/TDEditBoxDelegate.h"
#include "engine/layouts/TDControlButton.h"

namespace tide::extension {

class TDEditBoxImpl;
class TDScale9Sprite;

// Keyboards of the text field.
enum EditBoxInputMode {
    InputModeDefaultKeyboard = 0,
    InputModeEmailKeyboard = 1,
    InputModeNumbersKeyboard = 2,
    InputModePhoneKeyboard = 3,
    InputModeUrlKeyboard = 4,
    InputModeDecimalKeyboard = 5,
    InputModeTextKeyboard = 6,
};

// Entry behaviours; a flag never undoes an earlier one.
enum EditBoxInputFlag {
    InputFlagPassword = 0,
    InputFlagNoAutocorrection = 1,
    InputFlagCapitalizeWords = 2,
    InputFlagCapitalizeSentences = 3,
    InputFlagCapitalizeAll = 4,
};

// Return keys.
enum EditBoxReturnType {
    ReturnKeyDefault = 0,
    ReturnKeyDone = 1,
    ReturnKeySend = 2,
    ReturnKeySearch = 3,
    ReturnKeyGo = 4,
};

// A one-line text entry in the scene: a button that, tapped, opens a text field over itself
// and takes the keyboard. While not edited it shows its text (bullets for passwords) or its
// placeholder in labels of its own. When the keyboard would cover the box being edited, the
// whole view moves up, and back when it hides. Main thread only.
class TDEditBox : public TDControlButton, public TDIMEDelegate {
public:
    // A box of the size (points) over the background, autoreleased; null when it cannot be made.
    static TDEditBox* create(const TDSize& size, TDScale9Sprite* background);

    // Registers with the text-input dispatcher for the keyboard's notifications.
    TDEditBox();
    ~TDEditBox() override;

    // Settings stored before this are not passed to the new text field.
    virtual bool initWithSizeAndBackgroundSprite(const TDSize& size, TDScale9Sprite* background);

    // Not owned.
    void setDelegate(TDEditBoxDelegate* delegate);
    TDEditBoxDelegate* getDelegate() const { return m_delegate; }
    // UTF-8; null is ignored.
    void setText(const char* text);
    // The field's text; empty before init.
    const char* getText();
    // The font reaches the field once both a name and a size are set.
    void setFontName(const char* fontName);
    void setFontSize(int fontSize);
    void setFontColor(const tdColor3B& color);
    void setPlaceholderFontName(const char* fontName);
    void setPlaceholderFontSize(int fontSize);
    void setPlaceholderFontColor(const tdColor3B& color);
    // Null is ignored.
    void setPlaceHolder(const char* text);
    void setInputMode(int inputMode);
    void setInputFlag(int inputFlag);
    // Only the field keeps it.
    void setReturnType(int returnType);
    // In UTF-16 units, as the field counts.
    void setMaxLength(int maxLength);

    int getInputMode() const { return m_inputMode; }
    int getInputFlag() const { return m_inputFlag; }
    int getReturnType() const { return m_returnType; }
    const std::string& getPlaceHolder() const { return m_placeHolder; }
    const std::string& getFontName() const { return m_fontName; }
    int getFontSize() const { return m_fontSize; }
    const tdColor3B& getFontColor() const { return m_fontColor; }
    const std::string& getPlaceholderFontName() const { return m_placeholderFontName; }
    int getPlaceholderFontSize() const { return m_placeholderFontSize; }
    const tdColor3B& getPlaceholderFontColor() const { return m_placeholderFontColor; }
    int getMaxLength() const { return m_maxLength; }
    // How far the view was moved up for the keyboard, in points.
    float getAdjustHeight() const { return m_adjustHeight; }
    // The platform half, null before init.
    TDEditBoxImpl* getEditBoxImpl() const { return m_editBoxImpl; }

    using TDControlButton::setPosition;
    void setPosition(const TDPoint& position) override;
    void setAnchorPoint(const TDPoint& anchorPoint) override;
    void setContentSize(const TDSize& size) override;
    void setVisible(bool visible) override;
    void onEnter() override;
    // Ends the editing.
    void onExit() override;
    void visit() override;

    // The keyboard's frames in design points: a box being edited that the keyboard would
    // cover moves the view up; every box that asked for a move asks to move back.
    void keyboardWillShow(KeyboardNotificationInfo& info) override;
    void keyboardDidShow(KeyboardNotificationInfo& info) override;
    void keyboardWillHide(KeyboardNotificationInfo& info) override;
    void keyboardDidHide(KeyboardNotificationInfo& info) override;

    // The tap: opens the keyboard.
    void onTouchUpInside(TDObject* sender, TDControlEvent event);

    // The box's rectangle in world (design) points.
    TDRect getWorldRect();

protected:
    TDEditBoxImpl* m_editBoxImpl = nullptr;   // owned
    TDEditBoxDelegate* m_delegate = nullptr;  // borrowed
    int m_inputMode = InputModeTextKeyboard;
    int m_inputFlag = InputFlagCapitalizeAll;
    int m_returnType = ReturnKeyDefault;
    std::string m_text;
    std::string m_placeHolder;
    std::string m_fontName;
    std::string m_placeholderFontName;
    int m_fontSize = -1;
    int m_placeholderFontSize = -1;
    tdColor3B m_fontColor = kColorWhite;
    tdColor3B m_placeholderFontColor = {166, 166, 166};
    int m_maxLength = 0;
    float m_adjustHeight = 0;
};

}  // namespace tide::extension
