/*
 * Reads a screen's button table: finds the pressed button by its holder's tag, tests its unlock
 * level and builds the arguments for the screen it opens.
 */
#include "shell/kit/FunctionBar.h"

#include "engine/core/TDNode.h"
#include "shell/kit/Checks.h"

const FunctionButton* FunctionBar::buttonAt(int tag) const
{
    // The first row wins when two share a tag; the pointer lasts only as long as the bar.
    for (const FunctionButton& button : m_buttons) {
        if (button.tag == tag) {
            return &button;
        }
    }
    return nullptr;
}

bool FunctionBar::isUnlockedAt(const FunctionButton& button, int level)
{
    return level >= menuUnlockLevel(button.unlockKey != nullptr ? button.unlockKey : "");
}

bool FunctionBar::checkOpens(const FunctionButton& button)
{
    // A button for any level returns before checkUnlocked runs, so no tip shows.
    return button.anyLevel || checkUnlocked(menuUnlockLevel(button.unlockKey != nullptr ? button.unlockKey : ""));
}

JsonCore::Value FunctionBar::argsOf(const FunctionButton& button)
{
    if (button.argKey == nullptr) {
        return JsonCore::Value();
    }
    JsonCore::Value args;
    args[button.argKey] = JsonCore::Value(button.argValue);
    return args;
}

int FunctionBar::holderTagOf(tide::TDObject* sender)
{
    auto* button = dynamic_cast<tide::TDNode*>(sender);
    return button != nullptr && button->getParent() != nullptr ? button->getParent()->getTag() : -1;
}

const char* BarFold::toggle()
{
    // Flips first, so the name returned is for the new state: an open bar gives "Close".
    m_open = !m_open;
    return m_open ? "Open" : "Close";
}

const char* BarFold::open()
{
    m_open = true;
    return "Open";
}
