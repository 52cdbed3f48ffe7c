// The "sea_monster" rule: a sea monster's page ("monster.get_monster" [owner, ...]) as the
// player's own deeds left it. The entry gives the page as it stood before anything he did; a
// monster he fought ("monster.attack") shows the hit points his fights left it, killed when none
// is left; on his own page a killed monster whose award he collected ("monster.gain_award") shows
// it taken, so the chapter's award button stays away once the award is paid.

#include <algorithm>

#include "tools/standin-server/Ledger.h"
#include "tools/standin-server/ScenarioRules.h"

namespace standin {

using nlohmann::json;

namespace {

constexpr char kFought[] = "sea_monster_hp";

}  // namespace

void keepSeaMonsterFought(Ledger& ledger, const std::string& owner, const std::string& key, long long hpLeft)
{
    if (!owner.empty() && !key.empty()) {
        ledger.keep({kFought, owner}, {{"monster_key", key}, {"hp", std::max(0LL, hpLeft)}});
    }
}

RuleAnswer seaMonsterRule(const RuleCall& call)
{
    RuleAnswer answer;
    const Ledger& ledger = call.ledger;
    json page = member(call.data, "monster_base_info");
    const std::string owner = callParam(call, 0);
    if (!page.is_object() || owner.empty()) {
        return answer;
    }
    const json before = page;
    // A monster the player fought shows the hit points his fights left it; one felled is killed.
    const json& fought = ledger.keptAt({kFought, owner});
    if (fought.is_object() && toText(member(fought, "monster_key")) == toText(member(page, "monster_key")) &&
        toInteger(member(page, "alive")) == 1) {
        const long long hp = std::min(toInteger(member(fought, "hp")), toInteger(member(page, "hp")));
        page["hp"] = hp;
        if (hp <= 0) {
            page["alive"] = 0;
            page["is_kill"] = 1;
        }
    }
    const std::string collected = toText(ledger.keptAt({kSeaMonsterAward}));
    if (owner == toText(ledger.at({"base", "role_id"})) && !collected.empty() &&
        toText(member(page, "monster_key")) == collected) {
        page["is_award"] = 1;
    }
    if (page != before) {
        answer.data["monster_base_info"] = page;
    }
    return answer;
}

}  // namespace standin
