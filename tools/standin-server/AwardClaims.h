#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "tools/standin-server/Ledger.h"
#include "tools/standin-server/ScenarioRules.h"

namespace standin {

// A claim of an award that a design table (or the record's own list, such as a recharge
// activity's levels) gives: the awards it pays, what it costs, the reply's members that show it
// and the changes that mark it taken, made only once it is paid. A claim not yet earned or
// already taken carries an error instead.
struct Claim {
    nlohmann::json awards = nlohmann::json::array();
    std::map<std::string, long long> pay;
    nlohmann::json data = nlohmann::json::object();
    // Record paths and their values once paid; a null value removes the member.
    std::vector<std::pair<Ledger::Path, nlohmann::json>> marks;
    // Values the server keeps for itself once paid, by path below its kept section.
    std::vector<std::pair<Ledger::Path, nlohmann::json>> keeps;
    int error = 0;
};

// What the server keeps of the player's friends, by uid: those he helped, those he duelled.
constexpr char kFriendsHelped[] = "friends_helped";
constexpr char kFriendsTried[] = "friends_tried";

// The claim the price rule's option "for" names, for this call; false when it names none.
bool findClaim(const RuleCall& call, const std::string& what, Claim& claim);
// Marks a paid claim taken.
void markClaimed(Ledger& ledger, const Claim& claim);

// After a win: the chapter's task boxes whose stars the player's missions of the chapter now
// hold become ready to take.
void updateChapterTasks(Ledger& ledger, const std::string& chapter);

// The compass as a reply finds it, before its rules change anything: its points, its maximum and
// the seconds its next point has left to run (none while it is full).
struct CompassFound {
    long long compass = 0;
    long long most = 0;
    long long nextLeft = 0;
    bool full() const { return compass >= most; }
};
CompassFound compassFound(const Ledger& ledger, long long now);
// The heartbeat: the compass regains a point a period up to its maximum, and the next point's
// countdown is told as it stands now (tellCompass then tells the full compass's).
void settleCompass(Ledger& ledger, long long now);
// Once a reply's rules have changed the compass or its maximum (a point spent, a level risen,
// the heartbeat), its two countdowns are told as they stand after every change: none while
// full; a whole period when it was full before the reply; else the next point's as it ran.
void tellCompass(Ledger& ledger, const CompassFound& found);
// Seconds for one compass point: no table gives the period.
constexpr long long kCompassPeriod = 600;

// The sea monsters' rows of friend_boss.xml, in file order; the one of a monster key (the last
// of that key, as the client keeps them), null when none.
nlohmann::json seaMonsters(DesignTables& tables);
nlohmann::json seaMonsterRow(DesignTables& tables, const std::string& key);
// A sea monster's page ("monster.get_monster" data: "monster_base_info", "monster_role_info") as
// the player's fights left the owner's monster: the hit points his last fight left it (none left:
// "alive" 0, "is_kill" 1) and the attacks he has left ("fight_times"); a monster he has not
// fought as the page gives it.
nlohmann::json seaMonsterAsFought(const Ledger& ledger, const std::string& owner, nlohmann::json page);
// After a fight of the owner's monster (keepSeaMonsterFought): the attacks the player has left on it.
void keepSeaMonsterAttacks(Ledger& ledger, const std::string& owner, long long left);

// An award as a reply shows it and the record takes it: {"type", "key", "num"}, the count an
// integer (a table holds it as text) and a base value's key its type when the table leaves it empty.
nlohmann::json awardEntry(const nlohmann::json& award);

// The first award whose type no kind of award knows (a base value, "item", "card", experience);
// null when every award is known.
nlohmann::json unknownAward(const nlohmann::json& awards);

}  // namespace standin
