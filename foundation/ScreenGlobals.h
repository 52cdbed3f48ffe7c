#pragma once

#include <string>

// What must outlive the screen that set it and the scene it stands in (the chosen chapter and
// mission, the pending clear, the island kind chosen for the contest), read by later screens,
// each area through a typed door of its own. One struct, grouped by the scene whose load step
// forgets it on a reload; the group's reset sets it back with the rest. What a screen hands only
// to the screen it opens is that screen's Args (shell/common/OpenArgs.h), never a value here.
// Main thread only.
struct ScreenGlobals {
    // Forgotten by the main city's reset.
    struct MainCity {
        // The island kind ("exp" or "copper") chosen for the contest.
        std::string contestIslandKind;
        // The activity rewards waiting to be claimed, as the last badge pass (the function menu's
        // or the activity board's) counted them; the menu's activity badge shows from 1.
        int activityBadgeCount = 0;
    } mainCity;

    // Forgotten by the chapter's reset: nothing at present. The chapter's screens hand its
    // chapter and mission to each other in their Args.
    struct Chapter {
    } chapter;

    // Kept across scenes; a return to login (the request road's) empties the chapter, the
    // mission and the pending clear.
    struct Session {
        // The chapter the chapter scene shows and the mission chosen on its map, kept across the
        // battle for its result and the chapter built after it. The chapter's screens reach
        // them only through chapter_session (shell/kit/ChapterSession.h); inside the
        // chapter the keys travel in the screens' Args.
        std::string currentChapterKey;
        std::string selectedMissionKey;
        // The chosen mission's key while the player has not cleared it yet; "" otherwise. The
        // map sets it; closing the mission's pop-up, the map's clear effects, a lost battle and
        // a return to login empty it.
        std::string pendingClearMissionKey;
        // The chapter the chapter pages open on: the one chosen there or shown last.
        std::string selectedChapterKey;
        // The test switch the player search sets: 110 lists every chapter of the table on the
        // chapter pages; 111 sweeps without the star and VIP rules; 0 off.
        int debugMode = 0;
    } session;
};

ScreenGlobals& screenGlobals();

// The groups a load step's reset sets back.
enum class ScreenGlobalsGroup { MainCity, Chapter };
void resetScreenGlobals(ScreenGlobalsGroup group);
