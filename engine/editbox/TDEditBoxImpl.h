#pragma once

#include "engine/core/TDGeometry.h"
#include "engine/core/TDTypes.h"

namespace tide::extension {

class TDEditBox;
class TDEditBoxDelegate;

// The platform half of an edit box: the text field that takes the keyboard and the labels
// that show the text while the box is not being edited. Owned by its box.
class TDEditBoxImpl {
public:
    explicit TDEditBoxImpl(TDEditBox* editBox) : m_editBox(editBox) {}
    virtual ~TDEditBoxImpl() = default;
    TDEditBoxImpl(const TDEditBoxImpl&) = delete;
    TDEditBoxImpl& operator=(const TDEditBoxImpl&) = delete;

    // Makes the text field for a box of the size (points); false when it cannot be made.
    virtual bool initWithSize(const TDSize& size) = 0;
    // Sizes in points.
    virtual void setFont(const char* fontName, int fontSize) = 0;
    virtual void setFontColor(const tdColor3B& color) = 0;
    virtual void setPlaceholderFont(const char* fontName, int fontSize) = 0;
    virtual void setPlaceholderFontColor(const tdColor3B& color) = 0;
    virtual void setInputMode(int inputMode) = 0;
    virtual void setInputFlag(int inputFlag) = 0;
    // In UTF-16 units; negative for no limit.
    virtual void setMaxLength(int maxLength) = 0;
    virtual int getMaxLength() = 0;
    virtual void setReturnType(int returnType) = 0;
    virtual bool isEditing() = 0;
    // UTF-8.
    virtual void setText(const char* text) = 0;
    virtual const char* getText() = 0;
    virtual void setPlaceHolder(const char* text) = 0;
    // Moves the view up by distance points (0 or less: back) while editing or to go back.
    virtual void doAnimationWhenKeyboardMove(float duration, float distance) = 0;
    virtual void openKeyboard() = 0;
    virtual void closeKeyboard() = 0;
    virtual void setPosition(const TDPoint& position) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void setContentSize(const TDSize& size) = 0;
    virtual void setAnchorPoint(const TDPoint& anchorPoint) = 0;
    virtual void visit() = 0;
    virtual void onEnter() = 0;
    // Back to showing the labels.
    virtual void onEndEditing() = 0;

    // Not owned.
    void setDelegate(TDEditBoxDelegate* delegate) { m_delegate = delegate; }
    TDEditBoxDelegate* getDelegate() const { return m_delegate; }
    TDEditBox* getEditBox() const { return m_editBox; }

protected:
    TDEditBoxDelegate* m_delegate = nullptr;  // borrowed
    TDEditBox* m_editBox;                     // the owner
};

}  // namespace tide::extension
