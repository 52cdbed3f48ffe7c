#pragma once

#include <string>

#include "json/JsonValue.h"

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
        // The id of the hero card the hero frame shows; only the frame writes it, its pages
        // read it.
        int currentHeroCardId = 0;
        // The key of the building whose level-up the promotion pop-up shows ("castle" for the
        // player's).
        std::string promotedBuildingKey;
        // The island kind ("exp" or "copper") chosen for the contest.
        std::string contestIslandKind;
        // The line-up screen's card mode; the function menu opens it with 0.
        int lineupMode = 0;
        // The activity rewards waiting to be claimed, as the last badge pass (the function menu's
        // or the activity board's) counted them; the menu's activity badge shows from 1.
        int activityBadgeCount = 0;
        // What the card picker lists and does with a tap: 0 a composition target, 1 an
        // evolution card, 2 a transfer target, 3 a card for the affection slots, 4 a card to
        // sell for mana; the opener sets it just before loading the picker. -1 for none.
        int chooseCardMode = -1;
        // The id of the card picked last, which the development pages show; below 1 for none.
        int selectedCardId = -1;
        // How the bag frame opens: 0 on the storehouse with the card bag beside it, 2 on the
        // award box alone (any other value on the award box with the bag's buttons).
        int bagFrameMode = 0;
        // The equipment (its item id) the smithy's forge shows first; 0 for its own choice.
        int smithyPreselectedItemId = 0;
        // The id of the card whose detail the card bag shows; the bag sets it before opening
        // the detail, which moves it as the player steps through the cards.
        int selectedBagCardId = 0;
        // True while the VIP screen stands over another pop-up: its touch rows go below that
        // pop-up's and its close refreshes the screen under it. Openers over a pop-up set it;
        // the VIP screen clears it when it leaves.
        bool vipOverPopup = false;
        // The summon slot ("slot_2" ...) last chosen on the summon screen, which its draw,
        // one-or-ten choice, draw animation and preview act on; "" before any.
        std::string selectedSummonSlotKey;
        // The laboratory tab its pop-up asked for: 1 research, 2 troops. The lab screen opens on
        // research whichever was asked.
        int labCurrentTab = 1;
        // The position, in key order, of the artifact combination the smithy's merge pop-up shows;
        // the artifact page writes it just before it opens the pop-up.
        int smithyChosenArtifactIndex = 0;
    } mainCity;

    // Forgotten by the chapter's reset.
    struct Chapter {
        // The script the story dialogue plays, and how it ends: 0 it sends the chosen mission's
        // attack, 1 a guide's conversation and 2 an encounter's story close and call their
        // opener back.
        std::string missionDialogScriptKey;
        int missionDialogMode = 0;
        // The "star" of the mission the information pop-up shows: the sweeps and the battle's
        // skip control read it.
        int selectedMissionStar = 0;
        // The story text box: its base text key (paragraphs "_1", "_2" ...) and how it ends:
        // 1 a tall box that calls its opener back, 0 a short one that continues guide 2.
        std::string chapterDialogTextKey;
        int chapterDialogMode = 0;
    } chapter;

    // Forgotten by the arena's reset.
    struct Arena {
        // The int argument the arena scene was entered with: 6 coming back from an arena
        // battle (the hall then reopens the player's room by itself), 4 from the city.
        int arenaEntryMode = 0;
    } arena;

    // Forgotten by the ladder's reset.
    struct Ladder {
    } ladder;

    // Forgotten by the island contest's reset.
    struct Island {
    } island;

    // Kept across scenes; a return to login (the request road's) empties the chapter, the
    // mission and the pending clear.
    struct Session {
        // The chapter the chapter scene shows and the mission chosen on its map.
        std::string currentChapterKey;
        std::string selectedMissionKey;
        // The chosen mission's key while the player has not cleared it yet; "" otherwise. The
        // mission screens set it; the map's clear effects, a lost battle and a return to login
        // empty it.
        std::string pendingClearMissionKey;
        // Who opened the box contents pop-up: 0 the storehouse, 1 the mission box; -1 before
        // any.
        int boxContentsMode = -1;
        // The chapter the chapter pages open on: the one chosen there or shown last.
        std::string selectedChapterKey;
        // The test switch the player search sets: 110 lists every chapter of the table on the
        // chapter pages; 111 sweeps without the star and VIP rules; 0 off.
        int debugMode = 0;
        // The player whose sea monster the sea-monster screens show, and that monster's
        // "monster_base_info", "monster_role_info" and "monster_buff_cards".
        std::string seaMonsterOwnerId;
        JsonCore::Object crusadeMonsterData;
        // Which panel the mission box pop-up shows: 0 a map box's, 1 a chapter award's; the
        // opener sets it just before loading. -1 before any.
        int missionBoxMode = -1;
    } session;
};

ScreenGlobals& screenGlobals();

// The groups a load step's reset sets back.
enum class ScreenGlobalsGroup { MainCity, Chapter, Arena, Ladder, Island };
void resetScreenGlobals(ScreenGlobalsGroup group);
