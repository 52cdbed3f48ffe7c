#pragma once

#include <string>

class PlayerRecord;

// What the city's function menu shows of the player record: the rules behind its badges and
// its first-deposit entry, computed without a screen so each rule can be read and tested on
// its own. They read the record through RecordView and the menu unlock table (nothing is
// inserted into either), and the guide through its door. Main thread.

// The first-deposit corner of the menu: the offer (its badge while the reward waits), or, once
// the player has recharged and taken it, the entry shown in its place.
enum class FirstDepositEntry { Offer, OfferWithBadge, Replaced };

struct MenuBadges {
    bool friends = false;
    bool messages = false;
    bool tasks = false;
    bool awards = false;
    FirstDepositEntry deposit = FirstDepositEntry::Offer;
};

// The badges of the friends, messages, tasks and awards buttons and the first-deposit entry.
MenuBadges menuBadgesOf(const PlayerRecord& record);

// The activities with something to take now, counted by the activity board's own rules
// (state/player/ActivityClaims.h), so the menu's badge and the board's dots agree.
int activityRewardCount(const PlayerRecord& record);

// The hero, formation and training badges. All hidden while the first guide is unfinished.
// armEvolutionGuide is set with train: showing that badge starts the evolution guide.
struct LineupBadges {
    bool formation = false;
    bool hero = false;
    bool train = false;
    bool armEvolutionGuide = false;
};
LineupBadges lineupBadgesOf(const PlayerRecord& record);
