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

// The claim the price rule's option "for" names, for this call; false when it names none.
bool findClaim(const RuleCall& call, const std::string& what, Claim& claim);
// Marks a paid claim taken.
void markClaimed(Ledger& ledger, const Claim& claim);

// After a win: the chapter's task boxes whose stars the player's missions of the chapter now
// hold become ready to take.
void updateChapterTasks(Ledger& ledger, const std::string& chapter);

// The compass regains a point a period up to its maximum; the record's two countdowns (to the
// next point, to a full compass) are told as they stand now, and run only below the maximum.
void settleCompass(Ledger& ledger, long long now);
// Compass points were spent now: a compass that was full starts its countdown.
void compassSpent(Ledger& ledger, long long now, bool wasFull);
// Whether the compass is full.
bool compassFull(const Ledger& ledger);
// Seconds for one compass point: no table gives the period.
constexpr long long kCompassPeriod = 600;

// An award as a reply shows it and the record takes it: {"type", "key", "num"}, the count an
// integer (a table holds it as text) and a base value's key its type when the table leaves it empty.
nlohmann::json awardEntry(const nlohmann::json& award);

// The first award whose type no kind of award knows (a base value, "item", "card", experience);
// null when every award is known.
nlohmann::json unknownAward(const nlohmann::json& awards);

}  // namespace standin
