/*
 * Works out what the city map shows for a building: whether it is unlocked, its label, guide hint
 * and marks, and the raid panel. The answers are computed afresh from the player record, the data
 * tables, the unlock levels and the time left on cool-downs, and nothing is kept between calls, so
 * a caller must ask again once the record or the clock has moved on. No node is touched here;
 * CityBGLayer applies the results. Small helpers at the top hold the shared rules, such as when a
 * cool-down counts as over and when a building stands at its maximum level.
 */
#include "screens/city/CityBuildingStates.h"

#include "base/TDLog.h"
#include "data/BuildingTables.h"
#include "data/ConfigTable.h"
#include "data/ItemTables.h"
#include "data/SummonTables.h"
#include "foundation/Door.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "shell/kit/Checks.h"
#include "shell/kit/CityBuildings.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/RecordView.h"
#include "state/player/PlayerRecord.h"

namespace {

constexpr int kEquipmentItemType = 1;

int playerLevel()
{
    return playerRecord().level;
}

bool guideUnfinished(int kind)
{
    return door<GuideDoor>()->isUnfinished(kind);
}

// Fewer than 1 second left.
bool ready(const RecordView& endTime)
{
    // An end time reached this very second leaves 0 and counts as over, while 1 second left does
    // not. Some callers compare with less than 0 instead and so switch a second later.
    return secondsUntil(endTime.asInt()) < 1;
}

// The warship has a text key of its own. For the others the key is the building key after an at
// sign, so a building key of dock would give @dock.
std::string nameKeyOf(int building)
{
    return building == kBuildingWarship ? "@pirate_ship" : "@" + buildingKeyOf(building);
}

// The building's max level from the config table; null when the table gives none.
RecordView maxLevelOf(int building)
{
    return RecordView(ConfigTable)["buildings"][buildingKeyOf(building)]["max_lv"];
}

// Whether the building stands at its max level or above; a building without one never does.
bool atMaxLevel(int building)
{
    const RecordView maxLevel = maxLevelOf(building);
    return !maxLevel.isNull() && buildingRecord(building, playerRecord())["lv"].asInt() >= maxLevel.asInt();
}

// "LV." and the level, or "LV.MAX" from the building's max level on. A building the config
// table has no max level for shows its level (logged).
std::string levelText(int building)
{
    if (maxLevelOf(building).isNull()) {
        tide::logMessage("city map: the config table has no max level for \"%s\"; its level shows",
                         buildingKeyOf(building).c_str());
    } else if (atMaxLevel(building)) {
        return "LV.MAX";
    }
    return "LV." + std::to_string(buildingRecord(building, playerRecord())["lv"].asInt());
}

// Searches the record's list of open island kinds for an exact match; an empty list gives false.
bool islandOpens(const char* kind)
{
    const RecordView types(playerRecord().islandOpenTypes);
    for (unsigned i = 0; i < types.size(); ++i) {
        if (types.at(i).asText() == kind) {
            return true;
        }
    }
    return false;
}

// The player's item row just names its kind, so the type is read from the ItemTable row under that
// key. The search stops at the first piece of equipment.
bool holdsEquipment()
{
    const JsonCore::Object& items = playerRecord().items;
    for (auto it = items.getBegin(); it != items.getEnd(); ++it) {
        const std::string key = RecordView(it->second)["key"].asText();
        if (RecordView(ItemTable)[key]["item_type"].asInt() == kEquipmentItemType) {
            return true;
        }
    }
    return false;
}

// The castle's level is the player's level, so the rule that holds other buildings below the
// player's level cannot apply. Three conditions take its place: the cool-down is over, the table
// has a level above this one, and the chapter named by the current level's row is in the player's
// record.
bool castleUpgradeShown()
{
    const int level = playerLevel();
    if (!ready(RecordView(playerRecord().castle)["lv_cd_endtime"])) {
        return false;
    }
    // Looked up, never added: the row count is the number of castle levels.
    const CastleLevelRow* row = BuildingCastleTable.find(std::to_string(level));
    if (row == nullptr) {
        tide::logMessage("city map: the castle table has no row for level %d", level);
    }
    // With 60 rows, level 59 can still offer an upgrade and level 60 cannot.
    if (level >= static_cast<int>(BuildingCastleTable.size())) {
        return false;
    }
    // A missing row, logged above, is treated like a row with no chapter: the next line then asks
    // for none.
    const std::string chapter = row != nullptr ? row->chapter : std::string();
    return chapter.empty() || !RecordView(playerRecord().chapters)[chapter].isNull();
}

}  // namespace

// Reads the flags of the player record, not unlock levels. Match and power have no flag and fall
// to the default, so callers that need their lock compare the player's level with
// buildingUnlockLevel instead.
bool isBuildingUnlocked(int building)
{
    const PlayerRecord& record = playerRecord();
    switch (building) {
        case kBuildingCastle:
            return true;
        case kBuildingTavern:
            return record.hasTavern;
        case kBuildingDock:
            return record.hasDock;
        case kBuildingTower:
            return record.hasTower;
        case kBuildingSmithy:
            return record.hasSmithy;
        case kBuildingLab:
            return record.hasLab;
        case kBuildingMarket:
            return record.hasMarket;
        case kBuildingWarship:
            return record.shipUnlocked;
        default:
            return false;
    }
}

// Fills in just the parts the map should change. Text or white left empty tells
// updateBuildingLabels to keep what the label already has.
BuildingLabel buildingLabel(int building)
{
    BuildingLabel label;
    const int level = playerLevel();
    switch (building) {
        case kBuildingCastle:
            label.text = lookUpText("@castle") + "LV." + std::to_string(level);
            break;
        case kBuildingTavern:
            label.text = lookUpText("@tavern");
            label.white = isBuildingUnlocked(building);
            break;
        case kBuildingWarship:
            label.text = lookUpText(nameKeyOf(building));
            // The warship's colour goes by the player's level, whereas its picture goes by the
            // shipUnlocked flag, so the two can change at different moments.
            label.white = buildingUnlockLevel("ship") <= level;
            break;
        case kBuildingMatch:
            label.white = buildingUnlockLevel("match") <= level;
            break;
        case kBuildingPower:
            label.white = buildingUnlockLevel("star_power") <= level;
            break;
        default: {
            const bool unlocked = isBuildingUnlocked(building);
            // The level follows the name directly and is left off a locked building.
            label.text = lookUpText(nameKeyOf(building)) + (unlocked ? levelText(building) : std::string());
            label.white = unlocked;
            break;
        }
    }
    return label;
}

bool isGuideHintShown(int building)
{
    const int level = playerLevel();
    switch (building) {
        case kBuildingTower:
            return isBuildingUnlocked(building) && guideUnfinished(GuideKind::kMagic);
        case kBuildingDock:
            // Asks for an end time already past, unlike isPlunderReady: at exactly 0 seconds the
            // plunder mark may show while this hint still waits for the next second.
            return isBuildingUnlocked(building) &&
                   secondsUntil(RecordView(playerRecord().dock)["plunder_cd_endtime"].asInt()) < 0 &&
                   guideUnfinished(GuideKind::kDock);
        case kBuildingLab:
            return isBuildingUnlocked(building) && guideUnfinished(GuideKind::kLab);
        case kBuildingSmithy:
            // Two guides share this hint. The first needs the smithy unlocked and a piece of
            // equipment held; the second needs just the artifact menu's level.
            return (isBuildingUnlocked(building) && guideUnfinished(GuideKind::kSmithy) && holdsEquipment()) ||
                   (level >= menuUnlockLevel("artifact") && guideUnfinished(GuideKind::kCombination));
        // Several guides share the warship's hint, and the first one that applies is enough. Three
        // of them depend on the player's level, the island ones also on that island kind being
        // open. The last depends on the state of the raid.
        case kBuildingWarship: {
            const RecordView dock(playerRecord().dock);
            if (level >= buildingUnlockLevel("ship") && guideUnfinished(GuideKind::kEddy)) {
                return true;
            }
            if (level >= menuUnlockLevel("contest_island") &&
                ((islandOpens("copper") && guideUnfinished(GuideKind::kFightCoppers)) ||
                 (islandOpens("exp") && guideUnfinished(GuideKind::kFightExp)))) {
                return true;
            }
            if (level >= menuUnlockLevel("raid") && guideUnfinished(GuideKind::kRaid)) {
                return true;
            }
            // The pair of a met player and a battle result of 0 is the same one that makes
            // raidPanel choose sub-panel 1.
            return ready(dock["raid_cd_endtime"]) && guideUnfinished(GuideKind::kRaidEvent) &&
                   dock["meet_player"].asInt() == 1 && dock["raid_battle_result"].asInt() == 0;
        }
        case kBuildingMatch:
            return level >= buildingUnlockLevel("match") && guideUnfinished(GuideKind::kMatch);
        case kBuildingPower:
            return level >= buildingUnlockLevel("star_power") && guideUnfinished(GuideKind::kStarPower);
        default:
            return false;
    }
}

bool isUpgradeMarkShown(int building)
{
    if (building == kBuildingCastle) {
        return castleUpgradeShown();
    }
    // The range takes in tavern to market by map tag; the warship, match and power fall outside it
    // and get no upgrade mark.
    if (building < kBuildingTavern || building > kBuildingMarket || !isBuildingUnlocked(building)) {
        return false;
    }
    // A building at its max level has no upgrade to offer, whatever the player's level.
    const RecordView record = buildingRecord(building, playerRecord());
    // The building must stand strictly below the player: at player level 10 a building of level 9
    // can show the mark and one of level 10 cannot.
    return ready(record["lv_cd_endtime"]) && record["lv"].asInt() < playerLevel() && !atMaxLevel(building);
}

bool isResearchReady()
{
    return isBuildingUnlocked(kBuildingLab) && secondsUntil(playerRecord().labResearchEndTime) < 1;
}

bool isPlunderReady()
{
    return isBuildingUnlocked(kBuildingDock) && ready(RecordView(playerRecord().dock)["plunder_cd_endtime"]);
}

bool isRumReady()
{
    return isBuildingUnlocked(kBuildingMarket) && ready(RecordView(playerRecord().market)["rum_cd_endtime"]);
}

// The panel appears as soon as the dock is unlocked and the raid level reached. Which sub-panel it
// holds is a separate question, answered once the raid cool-down has passed; until then subPanel
// keeps its default.
RaidPanel raidPanel()
{
    RaidPanel panel;
    if (!isBuildingUnlocked(kBuildingDock) || playerLevel() < menuUnlockLevel("raid")) {
        return panel;
    }
    panel.shown = true;
    const RecordView dock(playerRecord().dock);
    if (secondsUntil(dock["raid_cd_endtime"].asInt()) >= 0) {
        return panel;
    }
    // A met player gives 1 while the battle result is 0 and 2 for any other result. With no one
    // met, raid_can_gain of 1 gives 2 and of 0 gives 0. Other values leave the default.
    const int meetPlayer = dock["meet_player"].asInt();
    if (meetPlayer == 1) {
        panel.subPanel = dock["raid_battle_result"].asInt() == 0 ? 1 : 2;
    } else if (meetPlayer == 0) {
        const int canGain = dock["raid_can_gain"].asInt();
        if (canGain == 1) {
            panel.subPanel = 2;
        } else if (canGain == 0) {
            panel.subPanel = 0;
        }
    }
    return panel;
}

bool isWitchAwardWaiting()
{
    const PlayerRecord& record = playerRecord();
    const RecordView witch(record.witch);
    int period = record.firstOpenWitchSlot;
    // Steps past the slots whose time has gone by. Starting at 1 with slots 1 and 2 past and slot
    // 3 still ahead, it stops at 3; with the three of them past it ends at 4, which matches
    // neither case below.
    while (period <= 3 && secondsUntil(witch[std::to_string(period)].asInt()) < 0) {
        ++period;
    }
    // Period 1 goes with status1 and period 3 with status2, and a status of 1 means nothing is
    // waiting. Period 2 has no award of its own here.
    return (period == 1 && witch["status1"].asInt() != 1) || (period == 3 && witch["status2"].asInt() != 1);
}

// One summon row with a free draw is enough, and failing that a held medal_1 also counts.
bool isSummonReady()
{
    const JsonCore::Object& slots = playerRecord().freeSlotInfo;
    for (const auto& [key, row] : SummonTable) {
        const auto found = slots.find(key);
        // An entry that is not an object is treated as if the player had no slot for this row.
        const bool known = found != slots.getEnd() && found->second.getType() == JsonCore::kObject;
        // The player's slot overrides the table's free draws for this look only: the table
        // row stays as designed for the next one.
        const RecordView slot = known ? RecordView(found->second) : RecordView();
        // Without a slot the table's free count decides. With one, the cool-down must be over and
        // draws must remain: free 1 and num 0 is ready, free 1 and num 1 is not. This variable
        // hides the helper of the same name, which is why secondsUntil is called directly.
        const bool ready =
            !known ? row->free > 0 : secondsUntil(slot["cd"].asInt()) < 1 && slot["free"].asInt() > slot["num"].asInt();
        if (ready) {
            return true;
        }
    }
    return ownedItemCount("medal_1") > 0;
}

// Hidden is returned solely below the menu's level. While the cool-down runs the answer is
// Unchanged, which asks the caller to leave the mark alone, not to turn it off.
ManaMark manaMark()
{
    if (playerLevel() < menuUnlockLevel("magic")) {
        return ManaMark::Hidden;
    }
    const RecordView getMana = RecordView(playerRecord().modules)["get_mana"];
    return ready(getMana["cd"]) ? ManaMark::Ready : ManaMark::Unchanged;
}
