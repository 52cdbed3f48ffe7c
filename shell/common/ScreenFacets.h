#pragma once

#include <functional>
#include <string>

// What one library asks of a live screen another builds. The screen implements the facet; the
// caller finds it on the running scene with findScreenFacet<Facet>() (ScreenCatalogue.h) and
// does without it when none is open.

// The city's map as the screens it opens call it back after a change its marks show (the
// laboratory research, the raid target, the mana fostering).
class CityMapView {
public:
    virtual ~CityMapView() = default;
    // The upgrade and state marks and the raid panel, recomputed from the player record.
    virtual void refreshBuildingStates() = 0;
    // Hides the guide's hint mark over the building (its BuildingIndex): the laboratory takes
    // its own down once its screen has been visited.
    virtual void hideBuildingHintMark(int /*building*/) {}
    // Shows it again: the raid target screen, closing while the raid's guides wait.
    virtual void showBuildingHintMark(int /*building*/) {}
};

// The city scene as a screen it opens over its hidden layers after a battle (the raid target
// screen) shows them again once it is in.
class CitySceneLayers {
public:
    virtual ~CitySceneLayers() = default;
    // The city's map, its main interface and its background picture shown.
    virtual void showCityLayers() = 0;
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
};

// The city's function menu as the screens it opens call it back after a change its badges
// show (the friends screen closing, the hero frame or card development changing cards).
class FunctionMenuBadges {
public:
    virtual ~FunctionMenuBadges() = default;
    // Every badge and the player panel, recomputed from the player record.
    virtual void refreshBadges() = 0;
    // The hero, line-up and training badges alone.
    virtual void refreshLineupBadges() = 0;
};

// The chapter interface's hint marks as the screens over it refresh them when they close.
class ChapterMenuHints {
public:
    virtual ~ChapterMenuHints() = default;
    // Recomputes the hint marks of the chapter interface's menu.
    virtual void updateMenuHints() = 0;
};

// A screen that takes the card the card picker chose ("ChooseCardLayer", opened as the
// screen's child with ScreenGlobals::MainCity::chooseCardMode 3): the picker hands the card's
// id over and then closes itself.
class ChosenCardTaker {
public:
    virtual ~ChosenCardTaker() = default;
    virtual void onCardChosen(int cardId) = 0;
};

// The story dialogue (a mission's, a guide's or an encounter's conversation) as its openers
// call it.
class StoryDialogue {
public:
    virtual ~StoryDialogue() = default;
    // In the guide and encounter modes (missionDialogMode 1 and 2, ScreenGlobals.h) the
    // dialogue closes after its last line and then calls ended once. The opener keeps the
    // dialogue as its child, so ended never outlives what it calls.
    virtual void setDialogEndCallback(std::function<void()> ended) = 0;
};

// The chapter interface's value labels (compass and battle value), for screens over it that
// change what they show (the bag, on closing).
class ChapterValueLabels {
public:
    virtual ~ChapterValueLabels() = default;
    virtual void refreshValueLabels() = 0;
};

// The line-up screen as the affection screen over it refreshes it on closing (the slots
// change which heroes are free).
class LineupCardsHost {
public:
    virtual ~LineupCardsHost() = default;
    // The card list taken afresh from the player's hero cards.
    virtual void collectHeroCards() = 0;
    // Sorts the card list by the kind (-1: the kind last chosen) and rebuilds its cells.
    virtual void sortHeroCards(int kind) = 0;
    // The affection button's hint mark, from the player record.
    virtual void updateHintMarks() = 0;
};

// A screen the VIP screen may stand over (the recharge activities), refreshed when the VIP
// screen closes: a purchase there may change what it shows.
class VipScreenUnderlay {
public:
    virtual ~VipScreenUnderlay() = default;
    virtual void refreshAfterVip() = 0;
};

// The function menu's activity entry as the city map and the activity board reach it on the
// main interface: after what they count has gone into screenGlobals().mainCity.activityBadgeCount
// (an open witch period, the board's rewards), the entry's badge follows the count. The
// function menu implements it; the others find it with findScreenFacet and do without it.
class ActivityBadgeEntry {
public:
    virtual ~ActivityBadgeEntry() = default;
    // Shows the entry's badge when the count is at least 1, hides it otherwise; counts nothing.
    virtual void showActivityBadgeByCount() = 0;
};

// The ladder hall as the opponent card calls it after the server said the ranks have moved
// (the card has closed by then): the hall asks for its opponents again.
class LadderOpponents {
public:
    virtual ~LadderOpponents() = default;
    // Sends "rmatch.init" and shows the opponents of its reply.
    virtual void requestOpponents() = 0;
};
