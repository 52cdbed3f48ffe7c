#pragma once

#include "engine/editbox/TDEditBoxImpl.h"

namespace tide {
class TDLabelTTF;
}  // namespace tide

namespace tide::extension {

class CustomTextField;
class EditBoxImplLinux;

// The desktop's half of an edit box: the engine-drawn text field (a child of the box above
// its labels, shown while editing) and the two labels that show the text or the placeholder
// otherwise. Font sizes stay in points: the field draws in the box's own space.
class TDEditBoxImplLinux : public TDEditBoxImpl {
public:
    explicit TDEditBoxImplLinux(TDEditBox* editBox);
    ~TDEditBoxImplLinux() override;

    bool initWithSize(const TDSize& size) override;
    void setFont(const char* fontName, int fontSize) override;
    void setFontColor(const tdColor3B& color) override;
    // The placeholder takes the text's font on this platform.
    void setPlaceholderFont(const char* fontName, int fontSize) override;
    void setPlaceholderFontColor(const tdColor3B& color) override;
    void setInputMode(int inputMode) override;
    void setInputFlag(int inputFlag) override;
    void setMaxLength(int maxLength) override;
    int getMaxLength() override { return m_maxTextLength; }
    void setReturnType(int returnType) override;
    bool isEditing() override;
    void setText(const char* text) override;
    const char* getText() override;
    void setPlaceHolder(const char* text) override;
    void doAnimationWhenKeyboardMove(float duration, float distance) override;
    void openKeyboard() override;
    void closeKeyboard() override;
    void setPosition(const TDPoint& position) override;
    void setVisible(bool visible) override;
    void setContentSize(const TDSize& size) override;
    void setAnchorPoint(const TDPoint& anchorPoint) override;
    void visit() override;
    void onEnter() override;
    void onEndEditing() override;

    // The labels shown while not editing (children of the box), and the field's controller;
    // null when the field could not be made.
    TDLabelTTF* getLabel() const { return m_label; }
    TDLabelTTF* getLabelPlaceHolder() const { return m_labelPlaceHolder; }
    EditBoxImplLinux* getSystemControl() const { return m_systemControl; }
    CustomTextField* getTextField() const;

private:
    // The field's frame origin: the box's top-left corner in window points.
    void adjustTextFieldPosition();
    // The box's size in window points.
    TDSize nativeSize(const TDSize& size) const;
    void initInactiveLabels(const TDSize& size);
    // The label's text: the field's, or a bullet per byte of it for a password.
    void setInactiveText();

    TDLabelTTF* m_label = nullptr;             // child of the box
    TDLabelTTF* m_labelPlaceHolder = nullptr;  // child of the box
    TDSize m_contentSize;
    TDPoint m_position;
    TDPoint m_anchorPoint{0.5f, 0.5f};
    EditBoxImplLinux* m_systemControl = nullptr;  // owned
    int m_maxTextLength = -1;
    // Surface pixels per window point, read at construction.
    float m_contentScale = 1.0f;
};

}  // namespace tide::extension
