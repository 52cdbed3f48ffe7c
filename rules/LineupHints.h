#pragma once

class PlayerRecord;

// The hint marks on the hero, formation and training buttons, which the city's function menu
// and the chapter's button bar both show: a line-up with room and heroes to fill it (or a free
// affection slot), the troop upgrades before their guide, and a card ready to evolve before
// the evolution guide. Each screen decides when its guides hide them. Read through RecordView,
// the menu unlock table, the guide and card development doors. Main thread.
struct LineupHints {
    bool formation = false;
    bool hero = false;
    bool train = false;
};
LineupHints lineupHintsOf(const PlayerRecord& record);
