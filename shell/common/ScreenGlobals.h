#pragma once

#include <string>

// What a screen leaves for the screens after it (the smithy's first page, the hero frame's,
// the promoted building, the chosen mission), read when those enter. One struct, grouped by
// the scene whose load step forgets it on a reload; a screen that needs such a value adds it
// to its group here, and the group's reset sets it back with the rest. Main thread only.
struct ScreenGlobals {
    // Forgotten by the main city's reset.
    struct MainCity {
        // The smithy frame opens on its artifact-combination page when non-zero, on the forge
        // page at 0.
        int smithyOpensOnCombineTab = 0;
        // The hero frame's first page: 0 the attributes, 2 the troops.
        int heroStartTab = 0;
        // The key of the building whose level-up the promotion pop-up shows ("castle" for the
        // player's).
        std::string promotedBuildingKey;
        // The island kind ("exp" or "copper") chosen for the contest.
        std::string contestIslandKind;
        // How the bag frame opens: 0 on the storehouse with the card bag beside it, 2 on the
        // award box alone (any other value on the award box with the bag's buttons).
        int bagFrameMode = 0;
        // The equipment (its item id) the smithy's forge shows first; 0 for its own choice.
        int smithyPreselectedItemId = 0;
    } mainCity;

    // Forgotten by the chapter's reset.
    struct Chapter {
    } chapter;

    // Forgotten by the arena's reset.
    struct Arena {
    } arena;

    // Forgotten by the ladder's reset.
    struct Ladder {
    } ladder;

    // Forgotten by the island contest's reset.
    struct Island {
    } island;

    // Kept across scenes; a return to login (the request road's) empties the chapter and the
    // mission, not the pending clear.
    struct Session {
        // The chapter the chapter scene shows and the mission chosen on its map.
        std::string currentChapterKey;
        std::string selectedMissionKey;
        // The chosen mission's key while the player has not cleared it yet; "" otherwise. The
        // mission screens set it and a lost battle empties it; a return to login leaves it.
        std::string pendingClearMissionKey;
        // Who opened the box contents pop-up: 0 the storehouse, 1 the mission box; -1 before
        // any.
        int boxContentsMode = -1;
    } session;
};

ScreenGlobals& screenGlobals();

// The groups a load step's reset sets back.
enum class ScreenGlobalsGroup { MainCity, Chapter, Arena, Ladder, Island };
void resetScreenGlobals(ScreenGlobalsGroup group);
