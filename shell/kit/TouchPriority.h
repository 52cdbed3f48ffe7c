#pragma once

#include <climits>

// How a screen takes touches: one targeted handler at a priority (lower values are offered
// a touch first; handlers of equal priority newest first) that may swallow the touches it
// claims, hiding them from every later handler.
struct TouchRegistration {
    int priority;
    bool swallows;
};

// The game's touch order. A screen's order comes from its place on the stack of open screens
// (shell/kit/ScreenStack.h): each screen ahead of those placed before it, its controls one row
// ahead of it, its lists two. What stands outside that order are the overlays, above every
// screen at rows of their own, and the few nodes placed against another screen on purpose.
namespace TouchPriority {

// ---- the overlays, from the first offered: fixed rows, ahead of every screen ----

// The network-wait indicator: above everything, the alert dialog included.
inline constexpr TouchRegistration kNetworkWait{INT_MIN, true};
// The alert dialog; its buttons are served just before it.
inline constexpr TouchRegistration kAlertDialog{-1280, true};
inline constexpr int kAlertDialogButtons = -1281;
// The full-screen loading bar.
inline constexpr TouchRegistration kLoadingBar{-640, true};
// Mission and chapter dialogues.
inline constexpr TouchRegistration kStoryDialogue{-384, true};
// The card sort menu's list of kinds, then its buttons, then the menu itself (a tap outside
// the buttons closes it): ahead of every screen that shows the menu.
inline constexpr int kSortMenuList = -384;
inline constexpr int kSortMenuButtons = -256;
inline constexpr TouchRegistration kSortMenu{-256, true};
// The newbie guide, the building promotion and the share screen.
inline constexpr TouchRegistration kGuide{-256, true};
// The long-press detail pop-up looks at touches without taking them.
inline constexpr TouchRegistration kLongPressPopUp{-256, false};

// ---- rows placed against another screen on purpose ----

// The building promotion's close and share buttons: just before the promotion itself.
inline constexpr int kPromotionCloseButton = -257;
// The menus of the building promotion's card and research cells: after the promotion, so a
// tap on a cell closes it.
inline constexpr int kPromotionCellMenus = 2;

// ---- the stack's rows ----

// The lowest screen's row and the step from one place to the next.
inline constexpr int kLowestScreen = 0;
inline constexpr int kScreenStep = 4;
// Rows at or ahead of this one belong to the overlays; the stack hands out none of them, and a
// screen registered at one is an overlay.
inline constexpr int kLastOverlayRow = -256;
constexpr bool isOverlayRow(int priority)
{
    return priority <= kLastOverlayRow;
}
// How a screen on the stack takes touches (its row comes from its place): it claims and
// swallows what it takes, or it looks at every touch and passes it on (a dragged map).
inline constexpr TouchRegistration kTakesTouches{kLowestScreen, true};
inline constexpr TouchRegistration kLooksAtTouches{kLowestScreen, false};

// ---- the old road: a screen's own number, which the stack replaces ----
// A screen on the stack takes only whether it swallows from these; the numbers its code sets on
// its controls and lists are replaced by the stack's rows too. They go once no screen names
// them.
inline constexpr TouchRegistration kEditBox{-129, true};
inline constexpr TouchRegistration kDragMenu{-128, false};
inline constexpr TouchRegistration kBattleResult{-124, true};
inline constexpr TouchRegistration kLineup{-27, true};
inline constexpr TouchRegistration kPopUp{-16, true};
inline constexpr TouchRegistration kMenu{0, true};
inline constexpr TouchRegistration kDragLayer{128, false};

}  // namespace TouchPriority
