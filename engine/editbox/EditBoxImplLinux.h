#pragma once

#include "engine/core/TDObject.h"
#include "engine/editbox/CustomTextField.h"

namespace tide::extension {

class TDEditBoxImplLinux;

// The controller of an edit box's text field: it puts the field in the GL view's list of
// fields, answers the field's questions by the box's rules (the length limit) and turns what
// the field does into the box delegate's events. Owned by the box's platform half.
class EditBoxImplLinux : public TDObject, public CustomTextFieldDelegate {
public:
    // A hidden field of the frame (window points) for the box's half; false when the field
    // cannot be made.
    bool initWithFrame(const TDRect& frame, TDEditBoxImplLinux* editBox);
    // Takes the field out of the view: unfocused without telling anyone, and out of the
    // view's list. Called by the owner before it lets go.
    void detach();
    ~EditBoxImplLinux() override;

    // Frame origin and size, in window points.
    void setPosition(const TDPoint& origin);
    void setContentSize(const TDSize& size);
    void visit() {}
    // False when the field could not take the keyboard.
    bool openKeyboard();
    void closeKeyboard();
    // Passes the move to the GL view.
    void doAnimationWhenKeyboardMoveWithDuration(float duration, float distance);
    // Announces the keyboard again, for the box that began editing while it was up.
    void animationSelector();

    CustomTextField* getTextField() const { return m_textField; }
    bool isEditState() const { return m_editState; }
    TDEditBoxImplLinux* getEditBox() const { return m_editBox; }
    void setEditBox(TDEditBoxImplLinux* editBox) { m_editBox = editBox; }

    bool textFieldShouldBeginEditing(CustomTextField* field) override;
    bool textFieldShouldEndEditing(CustomTextField* field) override;
    // Any change while the limit is negative; otherwise one that keeps the text within the
    // limit, or that does not make it longer.
    bool textFieldShouldChangeCharacters(CustomTextField* field, int location, int length,
                                         const std::string& replacement) override;
    bool textFieldShouldReturn(CustomTextField* field) override;
    void textFieldEditingChanged(CustomTextField* field) override;

    // The next frame's call of animationSelector.
    void update(float dt) override;

private:
    void cancelAnimation();

    CustomTextField* m_textField = nullptr;  // owned
    bool m_editState = false;
    bool m_animationPending = false;
    TDEditBoxImplLinux* m_editBox = nullptr;  // the owner
};

}  // namespace tide::extension
