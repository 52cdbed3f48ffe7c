#pragma once

#include <string>

#include "engine/core/TDIMEDispatcher.h"
#include "engine/core/TDNode.h"
#include "engine/core/TDTypes.h"
#include "engine/platform/TDEGLView.h"

namespace tide {
class TDLabelTTF;
class TDLayerColor;
}  // namespace tide

namespace tide::extension {

class CustomTextField;

// What a one-line field asks of its controller, and what it tells it.
class CustomTextFieldDelegate {
public:
    virtual ~CustomTextFieldDelegate() = default;
    // Asked before the field takes the keyboard; false keeps it unfocused.
    virtual bool textFieldShouldBeginEditing(CustomTextField* field) { return true; }
    // Asked before the field gives the keyboard up; false keeps it focused.
    virtual bool textFieldShouldEndEditing(CustomTextField* field) { return true; }
    // Asked before a change the user makes: the range replaced (location and length in
    // UTF-16 units) and the UTF-8 text put in its place.
    virtual bool textFieldShouldChangeCharacters(CustomTextField* field, int location, int length,
                                                 const std::string& replacement)
    {
        return true;
    }
    // The return key; the line break never enters the field.
    virtual bool textFieldShouldReturn(CustomTextField* field) { return true; }
    // After each change the user made.
    virtual void textFieldEditingChanged(CustomTextField* field) {}
};

// The desktop's native text field: a one-line field the engine draws itself over its node
// space (the content size), text inset on both sides, with the caret at the end and the
// input method's composition underlined. While it has the focus it holds the GL view's
// keyboard and takes the typed text, deletions and the return key from the text-input
// dispatcher. Its frame, in window points from the view's top left, is where the input
// method shows its candidates. At most one field has the focus. Main thread only.
class CustomTextField : public TDNode, public TDViewTextField, public TDIMEDelegate {
public:
    // Space between the field's edges and its text, in points.
    static constexpr float kTextInset = 5.0f;
    // What a secure field shows for each character.
    static constexpr const char* kBullet = "\xe2\x97\x8f";

    // A hidden, empty field with the frame, autoreleased; null when it cannot be made.
    static CustomTextField* create(const TDRect& frame);
    // The field that has the focus, or null.
    static CustomTextField* focusedField();

    ~CustomTextField() override;

    bool init() override;
    void setContentSize(const TDSize& size) override;
    // Shows the input method's composition as it stands, then draws.
    void visit() override;

    void setFrame(const TDRect& frame);
    const TDRect& getFrame() const { return m_frame; }
    void setHidden(bool hidden) { setVisible(!hidden); }
    bool isHidden() const { return !isVisible(); }

    // Set by code: no question to the delegate and no change event. Invalid UTF-8 is
    // replaced character by character; null empties the field.
    void setText(const char* text);
    const std::string& getText() const { return m_text; }
    // Shown, greyed, while the field is empty.
    void setPlaceholder(const char* text);
    const std::string& getPlaceholder() const { return m_placeholder; }
    // A font the machine lacks falls back to the default face; sizes in points.
    void setFont(const char* fontName, float fontSize);
    const std::string& getFontName() const { return m_fontName; }
    float getFontSize() const { return m_fontSize; }
    void setTextColor(const tdColor3B& color);
    const tdColor3B& getTextColor() const { return m_textColor; }
    // Typed characters are hidden behind bullets.
    void setSecureTextEntry(bool secure);
    bool isSecureTextEntry() const { return m_secure; }
    // The phone's keyboard settings: a desktop keyboard has no such modes, they are kept.
    void setKeyboardType(int type) { m_keyboardType = type; }
    int getKeyboardType() const { return m_keyboardType; }
    void setAutocorrection(bool on) { m_autocorrection = on; }
    bool getAutocorrection() const { return m_autocorrection; }
    void setAutocapitalization(int type) { m_autocapitalization = type; }
    int getAutocapitalization() const { return m_autocapitalization; }
    void setReturnKeyType(int type) { m_returnKeyType = type; }
    int getReturnKeyType() const { return m_returnKeyType; }
    // Not owned; set to null before it goes.
    void setDelegate(CustomTextFieldDelegate* delegate) { m_delegate = delegate; }

    // Takes the focus and the keyboard: a field that has the focus first gives it up (the
    // keyboard stays up), then the delegate is asked. False when refused.
    bool becomeFirstResponder();
    bool isFirstResponder() const override { return m_firstResponder; }
    // Gives the focus up and hides the keyboard, when the delegate agrees.
    void resignFirstResponder() override;

    // What the field shows now: its text (bullets when secure) and then the composition.
    std::string getDisplayedText() const;
    const std::string& getMarkedText() const { return m_marked; }

protected:
    bool canAttachWithIME() override { return m_firstResponder; }
    bool canDetachWithIME() override { return true; }
    // "\n" is the return key; other text is typed at the end, without control characters.
    void insertText(const char* text, int length) override;
    // Removes the last character (both units of one outside the basic plane).
    void deleteBackward() override;
    const char* getContentText() override { return m_text.c_str(); }

private:
    // Gives the focus up; a handover keeps the keyboard for the next field.
    bool resign(bool handover);
    // Asks the delegate, then replaces the end of the text.
    void replaceEnd(size_t bytes, const std::string& replacement);
    void placeInputMethod();
    void updateDisplay();

    TDRect m_frame;
    std::string m_text;
    std::string m_marked;
    std::string m_placeholder;
    std::string m_fontName;
    float m_fontSize = 12.0f;
    tdColor3B m_textColor = kColorWhite;
    bool m_secure = false;
    int m_keyboardType = 0;
    bool m_autocorrection = true;
    int m_autocapitalization = 0;
    int m_returnKeyType = 0;
    bool m_firstResponder = false;
    bool m_resigning = false;
    CustomTextFieldDelegate* m_delegate = nullptr;  // borrowed
    TDLabelTTF* m_textLabel = nullptr;              // child
    TDLabelTTF* m_markedLabel = nullptr;            // child
    TDLayerColor* m_markedLine = nullptr;           // child
    TDLayerColor* m_caret = nullptr;                // child
};

// Shows width points of the label's text from x = from, its height whole.
void showLabelPart(TDLabelTTF* label, float from, float width);
// The label's whole text size, in points.
TDSize labelTextSize(TDLabelTTF* label);

}  // namespace tide::extension
