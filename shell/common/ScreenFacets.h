#pragma once

#include <functional>
#include <string>

// What one library asks of a live screen another builds. The screen implements the facet; the
// caller finds it on the running scene with findScreenFacet<Facet>() (ScreenCatalogue.h) and
// does without it when none is open.

// The city's map as the screens it opens call it back: the guide's hint marks over its
// buildings. Its upgrade and state marks refresh themselves as it is uncovered, never through
// this facet.
class CityMapView {
public:
    virtual ~CityMapView() = default;
    // Hides the guide's hint mark over the building (its BuildingIndex): the laboratory takes
    // its own down once its screen has been visited.
    virtual void hideBuildingHintMark(int /*building*/) {}
    // Shows it again: the raid target screen, closing while the raid's guides wait.
    virtual void showBuildingHintMark(int /*building*/) {}
};

// A building pop-up that upgrades its building: what its upgrade button does, which the city
// map's upgrade mark also runs on the pop-up loaded hidden in a hidden frame. The operation
// closes the frame around the pop-up (ClosableFrame) when it is done.
class BuildingUpgradeHost {
public:
    virtual ~BuildingUpgradeHost() = default;
    virtual void promoteBuilding() = 0;
};

// The raid encounter screen as its openers start it: the raid warning and the encounter wait
// for the end of its opening timeline.
class RaidEncounterEntrance {
public:
    virtual ~RaidEncounterEntrance() = default;
    // Called once the screen is loaded, before it is placed: the end of its opening timeline
    // will run its entrance.
    virtual void runEntranceAfterOpening() = 0;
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
    // The encounter screens, closing: ask for the happy encounters again, and let the
    // encounter icons count down again (they stop while an encounter's screen is open).
    virtual void requestHappyEncounterList() {}
    virtual void startEncounterTimer() {}
};

// The story dialogue (a mission's, a guide's or an encounter's conversation) as its openers
// call it.
class StoryDialogue {
public:
    virtual ~StoryDialogue() = default;
    // In the guide and encounter modes (the dialogue's open argument "mode" 1 and 2) the
    // dialogue closes after its last line and then calls ended once. The opener keeps the
    // dialogue as its child, so ended never outlives what it calls.
    virtual void setDialogEndCallback(std::function<void()> ended) = 0;
};

// The function menu's activity entry as the city map and the activity board reach it on the
// main interface: after what they count has gone into the badge count
// (shell/kit/ActivityBadgeCount.h: an open witch period, the board's rewards), the entry's badge
// follows the count. The function menu implements it; the others find it with findScreenFacet
// and do without it.
class ActivityBadgeEntry {
public:
    virtual ~ActivityBadgeEntry() = default;
    // Shows the entry's badge when the count is at least 1, hides it otherwise; counts nothing.
    virtual void showActivityBadgeByCount() = 0;
};
