#pragma once

#include <string>

namespace tide::extension {

class TDEditBox;

// Receives what happens in an edit box. A box that stops editing sends editing end and
// then return, whatever ended it (the return key, a touch elsewhere, the box leaving).
class TDEditBoxDelegate {
public:
    virtual ~TDEditBoxDelegate() = default;

    virtual void onEditingBegin(TDEditBox* editBox) {}
    virtual void onEditingEnd(TDEditBox* editBox) {}
    // After each change the player made; text is the box's whole text, UTF-8.
    virtual void onTextChanged(TDEditBox* editBox, const std::string& text) {}
    virtual void onReturn(TDEditBox* editBox) {}
};

}  // namespace tide::extension
