#pragma once

#include <initializer_list>
#include <vector>

#include "json/JsonValue.h"

namespace tide {
class TDObject;
}

// A bar of function buttons that open feature screens once the player's level has reached
// their row of the menu unlock table (the city's function menu, the chapter's button bar). The
// screen keeps its bar as a table, the one place that says which holder opens what:
//
//     const FunctionBar kBar = {
//         {kHero, "hero", "HeroBGLayer", "startTab", 0},
//         {kShop, "shop", "ShoppeLayer"},
//         {kNews, "news", "ActivityNoticeLayer", nullptr, 0, true},
//     };
//     const FunctionButton* button = kBar.buttonAt(FunctionBar::holderTagOf(sender));
//     if (button == nullptr || !FunctionBar::checkOpens(*button)) return;
//     openNamed(button->screen, this, FunctionBar::argsOf(*button));
//
// What a press does beyond opening (guide steps, where the screen is placed) stays the
// screen's. The rules read the menu unlock table and the live player record. Main thread.

// One button, by the tag of its holder in the bar (the button itself is the holder's child).
struct FunctionButton {
    int tag = 0;
    // The menu unlock row whose level opens it.
    const char* unlockKey = nullptr;
    // The screen it opens, by its registered name.
    const char* screen = nullptr;
    // The one argument handed to that screen, none when null (a first tab, a mode).
    const char* argKey = nullptr;
    int argValue = 0;
    // Opens below its row's level too (its face still follows the row).
    bool anyLevel = false;
};

class FunctionBar {
public:
    FunctionBar(std::initializer_list<FunctionButton> buttons) : m_buttons(buttons) {}

    const std::vector<FunctionButton>& buttons() const { return m_buttons; }
    // The button of the holder's tag, or null.
    const FunctionButton* buttonAt(int tag) const;

    // Whether the level has reached the button's row (a row the table lacks reads 0, open).
    static bool isUnlockedAt(const FunctionButton& button, int level);
    // Whether a press opens the button now: any level, or the player's level has reached its
    // row; otherwise the "@castle_unlock" tip with the row's level as {0}, and false.
    static bool checkOpens(const FunctionButton& button);
    // The arguments the button hands its screen: {argKey: argValue}, or none.
    static JsonCore::Value argsOf(const FunctionButton& button);
    // The tag of the holder of a pressed button: its parent's; -1 for a sender that is no node
    // or has no parent.
    static int holderTagOf(tide::TDObject* sender);

private:
    std::vector<FunctionButton> m_buttons;
};

// A bar that folds: shown open or shut through the screen's "Open" and "Close" timelines.
class BarFold {
public:
    explicit BarFold(bool open) : m_open(open) {}
    bool isOpen() const { return m_open; }
    // Folds the other way; the timeline to run.
    const char* toggle();
    // Shown open; the timeline to run.
    const char* open();

private:
    bool m_open;
};
