#pragma once

// The results a screen of one library hands back to an opener in another (the kit's result
// road, shell/kit/ScreenResult.h), declared where both see them. A result a screen hands an
// opener of its own library is declared beside the screen.

// What the chapter interface's encounters (the shop, the card box, the superior) and its sea
// monster hand back to it.
struct EncounterOutcome {
    // Ask the server for the happy encounters again.
    bool askForEncounters = false;
    // Let the encounter icons count down again (they stop while an encounter's screen is open).
    bool restartTimer = false;
    // Ask the server for the sea monster's state again.
    bool askForSeaMonster = false;
};
