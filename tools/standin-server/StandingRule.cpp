// The "standing" rule: a list of players in which the player stands himself ("rarena.enter",
// "rarena.refurbish", "rmatch.init": the entry's "opp_list") shows him as the record holds him
// now: his name, level, VIP grade, fighting strength (his line-up's), leader card, formation,
// and his rank and win rate on the board the option "board" names ("arena": the record's arena
// "issue_rank" and "win_rate"; "ladder": the module "match" "rank" and "win_rate"). The players
// his new rank passed move one place the other way, and a list in rank order stays in rank order.

#include <algorithm>
#include <utility>

#include "tools/standin-server/Ledger.h"
#include "tools/standin-server/ScenarioRules.h"

namespace standin {

using nlohmann::json;

namespace {

constexpr char kList[] = "opp_list";

struct Board {
    const char* name;
    Ledger::Path rank;
    Ledger::Path winRate;
};
const Board kBoards[] = {{"arena", {"arena", "issue_rank"}, {"arena", "win_rate"}},
                         {"ladder", {"module", "match", "rank"}, {"module", "match", "win_rate"}}};

// His fighting strength as the client counts it: the scores of the cards of his saved line-up.
// A line-up change tells no strength, so the record's own may be behind; it stands only where
// no line-up is saved.
json lineupStrength(const Ledger& ledger)
{
    const json& lineup = ledger.at({"base", "base_lineup_info"});
    if (!lineup.is_array() || lineup.empty()) {
        return ledger.at({"base", "fight"});
    }
    long long strength = 0;
    for (const json& id : lineup) {
        strength += toInteger(member(ledger.at({"cards", toText(id)}), "score"));
    }
    return strength;
}

bool inRankOrder(const json& entries)
{
    for (std::size_t i = 1; i < entries.size(); ++i) {
        if (toInteger(member(entries[i - 1], "rank")) > toInteger(member(entries[i], "rank"))) {
            return false;
        }
    }
    return true;
}

}  // namespace

RuleAnswer standingRule(const RuleCall& call)
{
    RuleAnswer answer;
    const std::string boardName = toText(member(call.options, "board"));
    const Board* board = nullptr;
    for (const Board& candidate : kBoards) {
        board = boardName == candidate.name ? &candidate : board;
    }
    if (board == nullptr) {
        answer.mistake = "\"board\" must be \"arena\" or \"ladder\"";
        return answer;
    }
    const Ledger& ledger = call.ledger;
    json entries = asList(member(call.data, kList));
    const std::string uid = toText(ledger.at({"base", "role_id"}));
    auto own = std::find_if(entries.begin(), entries.end(),
                            [&uid](const json& entry) { return toText(member(entry, "uid")) == uid; });
    if (uid.empty() || own == entries.end() || !own->is_object()) {
        return answer;
    }
    const bool ordered = inRankOrder(entries);
    const long long listed = toInteger(member(*own, "rank"));
    const long long rank = toInteger(ledger.at(board->rank));
    if (rank > 0 && listed > 0 && rank != listed) {
        // Those between his old place and his new one move one place the other way.
        const long long low = std::min(rank, listed);
        const long long high = std::max(rank, listed);
        for (json& entry : entries) {
            const long long theirs = toInteger(member(entry, "rank"));
            if (&entry != &*own && theirs >= low && theirs <= high) {
                entry["rank"] = theirs + (rank < listed ? 1 : -1);
            }
        }
        (*own)["rank"] = rank;
    }
    const std::pair<const char*, Ledger::Path> shown[] = {
        {"name", {"base", "name"}},
        {"level", {"base", "level"}},
        {"vip", {"base", "vip"}},
        {"lineup_key", {"base", "base_lineup_key"}},
        {"card_key", {"cards", toText(ledger.at({"base", "main_card_id"})), "key"}},
        {"win_rate", board->winRate}};
    for (const auto& [field, path] : shown) {
        // A player who has not named himself yet keeps the list's name.
        if (!ledger.at(path).is_null() && ledger.at(path) != json("")) {
            (*own)[field] = ledger.at(path);
        }
    }
    if (const json strength = lineupStrength(ledger); !strength.is_null()) {
        (*own)["fight"] = strength;
    }
    if (ordered) {
        std::stable_sort(entries.begin(), entries.end(), [](const json& a, const json& b) {
            return toInteger(member(a, "rank")) < toInteger(member(b, "rank"));
        });
    }
    answer.data[kList] = entries;
    return answer;
}

}  // namespace standin
