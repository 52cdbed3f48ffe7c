#pragma once

#include <string>

#include "engine/editbox/TDEditBox.h"

// Every text field of the game: an edit box with an invisible background (the layout behind
// it is the frame), one font for text and placeholder, at most 80 characters, and the touch
// priority of the game's edit boxes, ahead of the screens and their menus.
class GameEditBox : public tide::extension::TDEditBox {
public:
    // A box of the size (points) at the position (its lower-left corner), autoreleased;
    // null when it cannot be made.
    static GameEditBox* create(const tide::TDSize& size, const tide::TDPoint& position);

    virtual bool initWithSize(const tide::TDSize& size, const tide::TDPoint& position);
    // True hides the characters; false capitalises them all (an earlier password flag stays).
    virtual void setPasswordInput(bool password);
    virtual void setInputText(const char* text);
    virtual std::string getInputText();
};
