#pragma once

#include <string>

// What one library asks of a live screen another builds. The screen implements the facet; the
// caller finds it on the running scene with findScreenFacet<Facet>() (ScreenCatalogue.h) and
// does without it when none is open.

// A loading screen with a progress bar and a tip line (the big loading screen).
class ProgressScreen {
public:
    virtual ~ProgressScreen() = default;
    // ratio in 0..1 (not clamped).
    virtual void setProgress(float ratio) = 0;
    virtual void setTipText(const std::string& text) = 0;
};

// The chapter interface as the screens after a battle and the sea-monster fight call it.
class ChapterInterface {
public:
    virtual ~ChapterInterface() = default;
    // Shows the outcome of the battle the battle load data holds (the clear reward, the defeat
    // advice or the sea monster's next step), then empties the record and result.
    virtual void showBattleOutcome() = 0;
    // Asks the server for the sea monster's state again.
    virtual void requestSeaMonster() = 0;
};

// The chapter interface's value labels (compass and battle value), for screens over it that
// change what they show (the bag, on closing).
class ChapterValueLabels {
public:
    virtual ~ChapterValueLabels() = default;
    virtual void refreshValueLabels() = 0;
};
