#pragma once

#include <climits>

// How a screen takes touches: one targeted handler at a priority (lower values are offered
// a touch first; handlers of equal priority newest first) that may swallow the touches it
// claims, hiding them from every later handler.
struct TouchRegistration {
    int priority;
    bool swallows;
};

// The one table of the game's touch priorities, from the first offered to the last. A screen
// names its row in its bindings table (Bindings::touch); controls on a screen register at
// their own priority, which the screen sets when its layout has loaded.
namespace TouchPriority {

// The network-wait indicator: above everything, the alert dialog included.
inline constexpr TouchRegistration kNetworkWait{INT_MIN, true};
// The alert dialog; its buttons are served just before it.
inline constexpr TouchRegistration kAlertDialog{-1280, true};
inline constexpr int kAlertDialogButtons = -1281;
// The full-screen loading bar.
inline constexpr TouchRegistration kLoadingBar{-640, true};
// Mission and chapter dialogues.
inline constexpr TouchRegistration kStoryDialogue{-384, true};
// The card sort menu's list of kinds, and then its buttons: ahead of every screen that shows
// the menu.
inline constexpr int kSortMenuList = -384;
inline constexpr int kSortMenuButtons = -256;
// The newbie guide, the building promotion and the share screen.
inline constexpr TouchRegistration kGuide{-256, true};
// The building promotion's close and share buttons: just before the promotion itself.
inline constexpr int kPromotionCloseButton = -257;
// The long-press detail pop-up looks at touches without taking them.
inline constexpr TouchRegistration kLongPressPopUp{-256, false};
inline constexpr TouchRegistration kChooseCard{-138, true};
inline constexpr TouchRegistration kLotteryCardInfo{-136, true};
// The game's edit boxes: ahead of ordinary screens and menus.
inline constexpr TouchRegistration kEditBox{-129, true};
// The encounter, drop-link and affection pop-ups.
inline constexpr TouchRegistration kLinkPopUp{-129, true};
// The card sort module, battle rewards, hero promotion, mission clear and card show screens.
inline constexpr TouchRegistration kModule{-128, true};
// The drag-and-drop menu.
inline constexpr TouchRegistration kDragMenu{-128, false};
inline constexpr TouchRegistration kBattleResult{-124, true};
// The shop pages.
inline constexpr TouchRegistration kShopPage{-84, true};
// The laboratory, the crusade information and the island contest fight pages.
inline constexpr TouchRegistration kLabPage{-64, true};
inline constexpr TouchRegistration kSoldierEvolution{-46, true};
// The hero pages.
inline constexpr TouchRegistration kHeroPage{-42, true};
// Pop-ups opened from pop-ups: arena rankings and rewards, opponent information, card
// animations, the mana award, the battle-type choice, the island pop-up information.
inline constexpr TouchRegistration kSecondLevelPopUp{-32, true};
// The line-up: its lists and buttons are served just before it.
inline constexpr TouchRegistration kLineup{-27, true};
// Most pop-up screens.
inline constexpr TouchRegistration kPopUp{-16, true};
// The composition screen and the island contest map look at touches without taking them.
inline constexpr TouchRegistration kComposite{-16, false};
inline constexpr TouchRegistration kContestIslandMap{-1, false};
// An engine menu's default, and the battle's tappable unit.
inline constexpr TouchRegistration kMenu{0, true};
// The pop-up and full-page base layers and the screens built on them.
inline constexpr TouchRegistration kBaseLayer{1, true};
// The menus of the building promotion's card and research cells: after the promotion, so a
// tap on a cell closes it.
inline constexpr int kPromotionCellMenus = 2;
// The city's own buttons over its map: the map's menus and the function menu's controls.
inline constexpr int kCityControls = 128;
// The dragged maps: last, and without taking the touch from anyone.
inline constexpr TouchRegistration kDragLayer{128, false};
// The chapter's buttons over its map (newer than the map, so asked first), and the map's
// mission icons just after the map, which has then seen whether the touch became a drag.
inline constexpr int kChapterControls = 128;
inline constexpr int kChapterIconMenus = 129;

// The VIP screen opened over a pop-up (a recharge activity): the screen, then its buttons and
// award menus, then its page list, all ahead of that pop-up's rows.
inline constexpr TouchRegistration kVipOverPopUp{-142, true};
inline constexpr int kVipOverPopUpControls = -143;
inline constexpr int kVipOverPopUpList = -144;

// The encounter pop-ups' buttons and card menus: ahead of the pop-up's own swallowing row.
inline constexpr int kEncounterControls = -138;

}  // namespace TouchPriority
