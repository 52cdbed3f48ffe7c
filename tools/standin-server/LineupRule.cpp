// The "lineup" rule: "rplayer.set_lineup" [formation key, card ids by box, "base"] keeps the
// line-up the player set, which every later fight fields.

#include <set>

#include "tools/standin-server/Ledger.h"
#include "tools/standin-server/ScenarioRules.h"

namespace standin {

using nlohmann::json;

namespace {

// A card's status: standing in the saved line-up, or free.
constexpr int kInLineup = 2;
// The price rule sells a card only at status 0, so a card that leaves the line-up has to come back
// to this value before it can be sold.
constexpr int kFree = 0;

}  // namespace

// Checks the whole request before the first write, so a refused line-up leaves the ledger as it
// was.
RuleAnswer lineupRule(const RuleCall& call)
{
    RuleAnswer answer;
    Ledger& ledger = call.ledger;
    const std::string formation = call.params.size() > 0 ? toText(call.params[0]) : std::string();
    const json ids = call.params.size() > 1 ? call.params[1] : json();
    const json& cards = ledger.at({"cards"});
    if (!ids.is_array() || !ledger.at({"lineups", formation}).is_object()) {
        answer.error = kErrorRefused;
        return answer;
    }
    std::set<long long> placed;
    std::set<std::string> roles;
    json lineup = json::array();
    for (const json& id : ids) {
        const long long cardId = toInteger(id);
        // The id goes in before the zero check: an empty box keeps its place, and [12, 0, 15] is
        // stored with all three entries.
        lineup.push_back(cardId);
        if (cardId == 0) {
            continue;
        }
        const json& card = member(cards, std::to_string(cardId));
        // The insert fails for an id placed already, so one card cannot fill two boxes.
        if (!card.is_object() || !placed.insert(cardId).second) {
            answer.error = kErrorRefused;
            return answer;
        }
        const std::string role =
            toText(member(ledger.tables().row("card.xml", "key", toText(member(card, "key"))), "role"));
        // Cards whose table role is empty or "0" are exempt and may stand together in any number.
        if (!role.empty() && role != "0" && !roles.insert(role).second) {
            answer.error = kErrorSameRole;
            return answer;
        }
    }
    ledger.set({"base", "base_lineup_key"}, formation);
    ledger.set({"base", "base_lineup_info"}, lineup);
    for (const auto& card : cards.items()) {
        const long long status = toInteger(member(card.value(), "status"));
        const bool standing = placed.count(toInteger(json(card.key()))) > 0;
        // Only cards whose standing changes are written. Going from 12, 15 to 15, 18 frees 12,
        // marks 18 and leaves 15 alone; a card outside both keeps whatever other status it has.
        if (standing && status != kInLineup) {
            ledger.set({"cards", card.key(), "status"}, kInLineup);
        } else if (!standing && status == kInLineup) {
            ledger.set({"cards", card.key(), "status"}, kFree);
        }
    }
    answer.data["error"] = 0;
    return answer;
}

}  // namespace standin
