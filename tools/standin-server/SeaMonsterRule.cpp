// The "sea_monster" rule: a sea monster's page ("monster.get_monster" [owner, ...]) as the
// player's own deeds left it. The entry gives the page as it stood before anything he did; on
// his own page a killed monster whose award he collected ("monster.gain_award") shows it taken,
// so the chapter's award button stays away once the award is paid.

#include "tools/standin-server/Ledger.h"
#include "tools/standin-server/ScenarioRules.h"

namespace standin {

using nlohmann::json;

RuleAnswer seaMonsterRule(const RuleCall& call)
{
    RuleAnswer answer;
    const Ledger& ledger = call.ledger;
    json page = member(call.data, "monster_base_info");
    const std::string owner = callParam(call, 0);
    const std::string collected = toText(ledger.keptAt({kSeaMonsterAward}));
    if (page.is_object() && !owner.empty() && owner == toText(ledger.at({"base", "role_id"})) &&
        !collected.empty() && toText(member(page, "monster_key")) == collected) {
        page["is_award"] = 1;
        answer.data["monster_base_info"] = page;
    }
    return answer;
}

}  // namespace standin
