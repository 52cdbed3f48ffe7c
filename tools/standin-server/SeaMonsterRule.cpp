// The "sea_monster" rule: a sea monster as the player's own deeds left it, on its page
// ("monster.get_monster" [owner, ...]) and in the friends' list ("rfriend.get_monster_list"). The
// entry gives them as they stood before anything he did; a monster he fought ("monster.attack")
// shows the hit points his fights left it, killed when none is left, and the attacks he has left
// on it; on his own page a killed monster whose award he collected ("monster.gain_award") shows
// it taken, so the chapter's award button stays away once the award is paid.

#include <algorithm>

#include "tools/standin-server/AwardClaims.h"
#include "tools/standin-server/Ledger.h"
#include "tools/standin-server/ScenarioRules.h"

namespace standin {

using nlohmann::json;

namespace {

// What the server keeps of a monster the player fought, by its owner: its key, the hit points
// the last fight left it and the attacks he has left on it.
constexpr char kFought[] = "sea_monster_hp";
constexpr char kFriendsList[] = "rfriend.get_monster_list";

// The friends' list: each monster shown as its owner's page shows it.
void friendsList(const RuleCall& call, RuleAnswer& answer)
{
    const json& list = member(call.data, "monster_list");
    if (!list.is_array()) {
        return;
    }
    json shown = list;
    for (json& entry : shown) {
        if (!entry.is_object()) {
            continue;
        }
        const json page = {{"monster_base_info",
                            {{"monster_key", member(entry, "monster_key")},
                             {"hp", toInteger(member(entry, "monster_hp"))},
                             {"alive", toInteger(member(entry, "monster_alive"))}}}};
        const json fought = seaMonsterAsFought(call.ledger, toText(member(entry, "uid")), page);
        if (fought != page) {
            entry["monster_hp"] = fought["monster_base_info"]["hp"];
            entry["monster_alive"] = fought["monster_base_info"]["alive"];
        }
    }
    if (shown != list) {
        answer.data["monster_list"] = shown;
    }
}

}  // namespace

void keepSeaMonsterFought(Ledger& ledger, const std::string& owner, const std::string& key, long long hpLeft)
{
    if (owner.empty() || key.empty()) {
        return;
    }
    if (toText(ledger.keptAt({kFought, owner, "monster_key"})) != key) {
        // Another monster of his: the attacks kept were on the last one.
        ledger.keep({kFought, owner, "fight_times"}, nullptr);
    }
    ledger.keep({kFought, owner, "monster_key"}, key);
    ledger.keep({kFought, owner, "hp"}, std::max(0LL, hpLeft));
}

void keepSeaMonsterAttacks(Ledger& ledger, const std::string& owner, long long left)
{
    if (!owner.empty() && ledger.keptAt({kFought, owner}).is_object()) {
        ledger.keep({kFought, owner, "fight_times"}, std::max(0LL, left));
    }
}

json seaMonsterAsFought(const Ledger& ledger, const std::string& owner, json page)
{
    const json& fought = ledger.keptAt({kFought, owner});
    if (!page.is_object() || !member(page, "monster_base_info").is_object() || !fought.is_object() ||
        toText(member(fought, "monster_key")) != toText(member(page["monster_base_info"], "monster_key"))) {
        return page;
    }
    json& base = page["monster_base_info"];
    if (toInteger(member(base, "alive")) == 1 && member(fought, "hp").is_number()) {
        const long long hp = std::min(toInteger(member(fought, "hp")), toInteger(member(base, "hp")));
        base["hp"] = hp;
        if (hp <= 0) {
            base["alive"] = 0;
            base["is_kill"] = 1;
        }
    }
    if (member(fought, "fight_times").is_number() && member(page, "monster_role_info").is_object()) {
        page["monster_role_info"]["fight_times"] = toInteger(member(fought, "fight_times"));
    }
    return page;
}

RuleAnswer seaMonsterRule(const RuleCall& call)
{
    RuleAnswer answer;
    if (call.request == kFriendsList) {
        friendsList(call, answer);
        return answer;
    }
    const Ledger& ledger = call.ledger;
    const std::string owner = callParam(call, 0);
    if (!member(call.data, "monster_base_info").is_object() || owner.empty()) {
        return answer;
    }
    json page = {{"monster_base_info", member(call.data, "monster_base_info")}};
    if (member(call.data, "monster_role_info").is_object()) {
        page["monster_role_info"] = member(call.data, "monster_role_info");
    }
    const json before = page;
    page = seaMonsterAsFought(ledger, owner, page);
    const std::string collected = toText(ledger.keptAt({kSeaMonsterAward}));
    json& base = page["monster_base_info"];
    if (owner == toText(ledger.at({"base", "role_id"})) && !collected.empty() &&
        toText(member(base, "monster_key")) == collected) {
        base["is_award"] = 1;
    }
    for (const char* section : {"monster_base_info", "monster_role_info"}) {
        if (member(page, section) != member(before, section)) {
            answer.data[section] = page[section];
        }
    }
    return answer;
}

}  // namespace standin
