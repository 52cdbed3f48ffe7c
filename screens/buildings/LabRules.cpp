/*
 * Answers the lab's questions straight from the player record and the data tables, so a changed
 * record changes the next answer without any refresh here. A research is asked for by its index,
 * which leads to its level rows and from there to the row of the next level, whose needs are
 * compared with the laboratory and the copper. A troop is asked for by its key, which leads to its
 * level-up row; troopCost combines that row with the troop's level and the player's cards and
 * scrolls. The two things kept between calls, an empty troop row and the shortfall list, do not
 * change once built.
 */
#include "screens/buildings/LabRules.h"

#include <algorithm>

#include "base/TDLog.h"
#include "data/BuildingTables.h"
#include "data/JobTables.h"
#include "shell/kit/GameResources.h"
#include "state/player/PlayerRecord.h"

namespace {
// The base cost's kinds: the icon under the resources folder and the tip when the player is short.
struct LabCostKind {
    const char* kind;
    const char* icon;
    const char* shortTip;
};
// One row per resource feeds both the icon search in troopCost and the tips in
// troopCostShortfalls, so a kind added here reaches both.
const LabCostKind kLabCostKinds[] = {
    {"rum", "resource_rumx30.png", "@no_resource_26"},         {"copper", "resource_copperx30.png", "@no_resource_25"},
    {"gold", "resource_goldx30.png", "@no_resource_28"},       {"cash", "zuanshi.png", "@no_resource_27"},
    {"compass", "resource_compassx30.png", "@no_resource_33"}, {"mana", "resource_manax30.png", "@no_resource_34"},
};
}  // namespace

int LabRules::labLevel()
{
    return RecordView(playerRecord().lab)["lv"].asInt();
}

int LabRules::researchCount()
{
    return static_cast<int>(playerRecord().labResearchLevels.getSize());
}

int LabRules::researchLevelAt(int index)
{
    const JsonCore::Array& levels = playerRecord().labResearchLevels;
    if (index < 0 || static_cast<unsigned>(index) >= levels.getSize()) {
        tide::logMessage("LabLayer: no research level at index %d (%u known)", index, levels.getSize());
        return 0;
    }
    return RecordView(levels[static_cast<unsigned>(index)]).asInt();
}

RecordView LabRules::researchRows(int index)
{
    // The player's list counts from 0 but the table's keys start at "1", so index 0 reads row "1".
    return RecordView(ResearchSkillsTable)[std::to_string(index + 1)];
}

int LabRules::nextLevelOf(const RecordView& rows, int lv)
{
    // This relies on the rows being keyed by level without gaps: with 10 rows, level 9 gives 10
    // and level 10 stays at 10 instead of naming a row that is not there.
    return std::min(lv + 1, static_cast<int>(rows.size()));
}

int LabRules::researchNeedLevel(int index)
{
    const RecordView rows = researchRows(index);
    const int next = nextLevelOf(rows, researchLevelAt(index));
    return rows[std::to_string(next)]["ResearchNeedSmithyLevel"].asInt();
}

bool LabRules::researchLocked(int index)
{
    // Only a research never studied is locked; the screen never unlocks it.
    return researchLevelAt(index) <= 0 && labLevel() < researchNeedLevel(index);
}

int LabRules::clearCooldownPrice(int seconds)
{
    const int rate = std::max(1, RecordView(BuildingLabConfigTable)["jumpcdcost"].asInt());
    // The division rounds down before the floor of 1 applies: at a rate of 60, 150 seconds cost 2,
    // while 59 seconds cost 1.
    return std::max(1, seconds / rate);
}

std::string LabRules::researchRefusal(int index)
{
    // The laboratory is tested before the copper, so a player short of both is told about the
    // laboratory.
    if (labLevel() < researchNeedLevel(index)) {
        return "@pop_lab_2";
    }
    const RecordView rows = researchRows(index);
    const int next = nextLevelOf(rows, researchLevelAt(index));
    if (playerRecord().copper < rows[std::to_string(next)]["CostCopper"].asInt()) {
        return "@no_resource_6";
    }
    return "";
}

const TroopRow& LabRules::troopRowOf(const std::string& key)
{
    // The result is a reference, so the fallback row has to outlive the call.
    static const TroopRow empty;
    const TroopRow* row = TroopTable.find(key);
    return row != nullptr ? *row : empty;
}

RecordView LabRules::troopLevelRow(const std::string& key)
{
    return RecordView(TroopLvupTable)[key];
}

int LabRules::troopLevel(const std::string& key)
{
    return RecordView(playerRecord().troops)[key].asInt();
}

bool LabRules::troopLocked(const TroopRow& troop)
{
    if (troop.beforeid_client.empty()) {
        return false;
    }
    const TroopRow& before = troopRowOf(troop.beforeid_client);
    // The threshold belongs to the earlier troop's row, not to this one's: with "op_next_lv" at 5,
    // the earlier troop at level 4 keeps this one locked and at level 5 opens it.
    return troopLevel(before.key) < troopLevelRow(before.key)["op_next_lv"].asInt();
}

bool LabRules::opensNext(const TroopRow& troop, const std::string& key)
{
    for (const std::string* next : {&troop.nextid1_client, &troop.nextid2_client, &troop.nextid3_client}) {
        // Without the empty test, an unused slot would match an empty key.
        if (!next->empty() && *next == key) {
            return true;
        }
    }
    return false;
}

int LabRules::needAtLevel(const RecordView& list, int lv)
{
    if (lv < 0 || static_cast<unsigned>(lv) >= list.size()) {
        return 0;
    }
    return list.at(static_cast<unsigned>(lv)).asInt();
}

int LabRules::spareCardCount(const std::string& cardKey)
{
    int count = 0;
    const JsonCore::Object& cards = playerRecord().cards;
    for (auto it = cards.getBegin(); it != cards.getEnd(); ++it) {
        const RecordView card(it->second);
        // Copies are counted one entry at a time, so three idle level 1 cards of the key give 3,
        // and a copy raised to level 2 no longer counts.
        if (card["key"].asText() == cardKey && card["level"].asInt() == 1 && card["status"].asInt() == 0) {
            ++count;
        }
    }
    return count;
}

LabRules::TroopCost LabRules::troopCost(const std::string& troopKey)
{
    TroopCost cost;
    const RecordView up = troopLevelRow(troopKey);
    const int lv = troopLevel(troopKey);
    // A troop at its last level leaves with the other fields at their defaults, so maxed has to be
    // read before the amount means anything.
    if (lv >= up["maxlv"].asInt()) {
        cost.maxed = true;
        return cost;
    }
    cost.kind = up["upgradecardnumtype"].asText();
    // The price grows by one "upgradenum" a level: 200 at level 3 asks 200 x 4 = 800.
    cost.amount = up["upgradenum"].asInt() * (lv + 1);
    for (const LabCostKind& kind : kLabCostKinds) {
        if (cost.kind == kind.kind) {
            cost.icon = kind.icon;
        }
    }
    // The lists are indexed by the level the troop has now, so entry 0 is the need for going from
    // level 0 to 1.
    const int cards = needAtLevel(up["upgradecardnum"], lv);
    const std::string card = up["upgradecard"].asText();
    if (cards != 0 && !card.empty()) {
        cost.extra = ExtraNeed::Cards;
        cost.extraKey = card;
        cost.need = cards;
        cost.have = spareCardCount(card);
        // Returning here is what keeps the extra need to one: scrolls are looked at when this
        // level asks for no cards.
        return cost;
    }
    const int scrolls = needAtLevel(up["upgradescrollnum"], lv);
    const std::string scroll = up["upgradescroll"].asText();
    if (scrolls != 0 && !scroll.empty()) {
        cost.extra = ExtraNeed::Scrolls;
        cost.extraKey = scroll;
        cost.need = scrolls;
        cost.have = firstStackCount(scroll);
    }
    return cost;
}

const std::vector<Shortfall>& LabRules::troopCostShortfalls()
{
    // The list is built on the first call and then shared, which lets callers hold the reference.
    static const std::vector<Shortfall> shortfalls = [] {
        std::vector<Shortfall> list;
        for (const LabCostKind& kind : kLabCostKinds) {
            list.push_back(Shortfall{kind.kind, {RefusalShow::Tip, kind.shortTip}});
        }
        return list;
    }();
    return shortfalls;
}
