/*
 * Holds the rules that the building pages and pop-ups share for upgrading and speeding up, with
 * one table row per host telling where they differ. A host finds its row by name and passes it to
 * the checks and reports. For an upgrade, readLevelRow supplies the cost and chapter that
 * upgradeRefusal tests, and refusalText turns the resulting key into a message. For a speed-up,
 * speedUpPrice gives the amount to confirm and reportSpeedUp records the spending. Nothing is
 * cached here: levels and tables are read on each call.
 */
#include "screens/buildings/BuildingUpgrade.h"

#include "base/TDLog.h"
#include "data/BuildingTables.h"
#include "data/ChapterTables.h"
#include "engine/core/TDNode.h"
#include "engine/platform/device/DeviceModule.h"
#include "foundation/Door.h"
#include "foundation/GuideDoor.h"
#include "foundation/TextLookup.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/CityBuildings.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/ReplyTable.h"

namespace {
// Named sums of flags for the host table; isBlockedByGuide tests their bits one operation at a
// time.
constexpr unsigned kBlocksPromoteAndConfirm = kGuideBlocksPromote | kGuideBlocksConfirm;
constexpr unsigned kBlocksAll = kGuideBlocksPromote | kGuideBlocksConfirm | kGuideBlocksSpeedUp;
}  // namespace

// clang-format off
const BuildingHostRow kBuildingHosts[] = {
    // host, kind, layout, building, upgrade button, speed-up button, guide, spend reason, speed-up reply, chapter, level report
    {"CastleInfoLayer", BuildingHostKind::InfoPage, "05_chuanzhangzhijia", kBuildingCastle, "UpLavelBtn", "SpeedUpLavelBtn",
     kGuideBlocksNothing, nullptr, SpeedUpReplyHandling::RefreshPage, true, false},
    {"PopCastleLayer", BuildingHostKind::Popup, "00_pop_chuanzhangzhijia", kBuildingCastle, "CastlePromotionBtn",
     "CastleSpeedUpLevelBtn", kGuideBlocksConfirm, "upCastle", SpeedUpReplyHandling::ClosePopup, true, true},
    {"TavernInfoLayer", BuildingHostKind::InfoPage, "04_jiuguan", kBuildingTavern, "TavernPromotionBtn", "TavernSpeedUpBtn",
     kGuideBlocksNothing, nullptr, SpeedUpReplyHandling::Nothing, false, false},
    {"DockInfoLayer", BuildingHostKind::InfoPage, "03_matou", kBuildingDock, "DockInfoPromotionBtn", "DockInfoSpeedUpBtn",
     kGuideBlocksNothing, nullptr, SpeedUpReplyHandling::RefreshPage, false, false},
    {"PopDockLayer", BuildingHostKind::Popup, "00_pop_matou", kBuildingDock, "DockPromotionBtn", "DockSpeedUpBtn",
     kGuideBlocksNothing, "@dock", SpeedUpReplyHandling::ClosePopup, false, false},
    {"ConjureTowerInfoLayer", BuildingHostKind::InfoPage, "06_zhaohuanta_xinxi", kBuildingTower, "ConjureInfoPromotionBtn",
     "ConjureInfoSpeedUp", kGuideBlocksNothing, nullptr, SpeedUpReplyHandling::RefreshPage, false, false},
    {"PopConjureTowerLayer", BuildingHostKind::Popup, "00_pop_zhaohuanta", kBuildingTower, "ConjurePromotionBtn",
     "ConjureSpeedUpBtn", kBlocksPromoteAndConfirm, "@tower", SpeedUpReplyHandling::ClosePopup, false, false},
    {"SmithyInfoLayer", BuildingHostKind::InfoPage, "07_tiejiangpu", kBuildingSmithy, "SmithyInfoPromotionBtn",
     "SmithyInfoSpeedUpBtn", kGuideBlocksNothing, nullptr, SpeedUpReplyHandling::RefreshPage, false, false},
    {"PopSmithyLayer", BuildingHostKind::Popup, "00_pop_tiejiangpu", kBuildingSmithy, "SmithyPromotionBtn",
     "SmithySpeedUpBtn", kBlocksAll, "@smithy", SpeedUpReplyHandling::ClosePopup, false, false},
    {"LabInfoLayer", BuildingHostKind::InfoPage, "13_yanjiusuo", kBuildingLab, "LabInfoUpLevelBtn", "LabInfoSpeedUpBtn",
     kGuideBlocksNothing, nullptr, SpeedUpReplyHandling::RefreshPage, false, false},
    {"PopLabLayer", BuildingHostKind::Popup, "00_pop_yanjiusuo", kBuildingLab, "LabPromotionBt", "LabPromotionSpeedUpBtn",
     kGuideBlocksNothing, "@lab", SpeedUpReplyHandling::ClosePopup, false, false},
    {"MarketInfoLayer", BuildingHostKind::InfoPage, "14_heishi_xinxi", kBuildingMarket, "MarketInfoPromotionBtn",
     "MarketInfoSpeedUpBtn", kGuideBlocksNothing, nullptr, SpeedUpReplyHandling::RefreshPage, false, false},
    {"PopBlackMarketLayer", BuildingHostKind::Popup, "00_heishi", kBuildingMarket, "BlackPromotionBtn",
     "BlackPromotionSpeedUpBtn", kGuideBlocksNothing, "upBlackMarket", SpeedUpReplyHandling::ClosePopupOrTip, false, false},
};
// clang-format on
const int kBuildingHostCount = static_cast<int>(sizeof(kBuildingHosts) / sizeof(kBuildingHosts[0]));

// Matches the whole name, case included. The pointer leads into the constant table, so it stays
// valid and is not to be freed; an unknown name gives null, which the caller has to check.
const BuildingHostRow* findBuildingHost(const std::string& host)
{
    for (const BuildingHostRow& row : kBuildingHosts) {
        if (host == row.host) {
            return &row;
        }
    }
    tide::logMessage("building upgrade: no host row for \"%s\"", host.c_str());
    return nullptr;
}

namespace building_upgrade {

namespace {

// The level table's row count and the row's cost, by building, without adding rows.
template <typename Row>
const Row* levelRow(const TableRowMap<Row>& table, int level)
{
    // Rows are keyed by the level as decimal text, so level 7 looks for "7". A level without a row
    // gives null.
    return table.find(std::to_string(level));
}

}  // namespace

// The castle has no level of its own: it is the player's level, which upgradeRefusal relies on
// when it holds other buildings to record.level.
int buildingLevel(int building, const PlayerRecord& record)
{
    return building == kBuildingCastle ? record.level : buildingRecord(building, record)["lv"].asInt();
}

// upgradeRefusal takes this count as the top level, so a table needs one row per level from 1
// without gaps. An unknown building gives 0, which makes every level from 0 up count as the top.
int levelRowCount(int building)
{
    switch (building) {
        case kBuildingCastle:
            return static_cast<int>(BuildingCastleTable.size());
        case kBuildingTavern:
            return static_cast<int>(BuildingTavernTable.size());
        case kBuildingDock:
            return static_cast<int>(BuildingDockTable.size());
        case kBuildingTower:
            return static_cast<int>(BuildingTowerTable.size());
        case kBuildingSmithy:
            return static_cast<int>(BuildingSmithyTable.size());
        case kBuildingLab:
            return static_cast<int>(BuildingLabTable.size());
        case kBuildingMarket:
            return static_cast<int>(BuildingMarketTable.size());
        default:
            return 0;
    }
}

void readLevelRow(int building, int level, JsonCore::Value& cost, std::string& chapter)
{
    // Both results are reset first, so a failed lookup cannot leave the values of an earlier call
    // in the caller's variables.
    cost = JsonCore::Value();
    chapter.clear();
    bool found = false;
    // Generic because each table has its own row type; all this needs of a row is its cost.
    auto take = [&](const auto* row) {
        if (row != nullptr) {
            cost = row->cost;
            found = true;
        }
    };
    switch (building) {
        case kBuildingCastle:
            // The castle is handled apart from take because its rows alone supply a chapter here;
            // for other buildings the chapter stays empty.
            if (const CastleLevelRow* row = levelRow(BuildingCastleTable, level)) {
                cost = row->cost;
                chapter = row->chapter;
                found = true;
            }
            break;
        case kBuildingTavern:
            take(levelRow(BuildingTavernTable, level));
            break;
        case kBuildingDock:
            take(levelRow(BuildingDockTable, level));
            break;
        case kBuildingTower:
            take(levelRow(BuildingTowerTable, level));
            break;
        case kBuildingSmithy:
            take(levelRow(BuildingSmithyTable, level));
            break;
        case kBuildingLab:
            take(levelRow(BuildingLabTable, level));
            break;
        case kBuildingMarket:
            take(levelRow(BuildingMarketTable, level));
            break;
        default:
            break;
    }
    // Covers an unknown building as well as a level outside the table, such as the one after the
    // top level.
    if (!found) {
        tide::logMessage("building upgrade: the %s table has no row for level %d; no cost, no chapter",
                         buildingKeyOf(building).c_str(), level);
    }
}

// Returns the text key of the first rule that fails, or null when the upgrade may go ahead. The
// order decides what the player reads: someone short of copper at the top level is told about the
// copper. The cost and chapter must belong to the same building as the row.
const char* upgradeRefusal(const BuildingHostRow& row, const PlayerRecord& record, const JsonCore::Value& upgradeCost,
                           const std::string& requiredChapter)
{
    if (record.copper < RecordView(upgradeCost)["copper"].asInt()) {
        return "@no_resource_13";
    }
    const int level = buildingLevel(row.building, record);
    if (row.checksChapter) {
        // An empty chapter asks for nothing. Otherwise the key's presence in the record is enough,
        // whatever value it holds.
        if (!requiredChapter.empty() && record.chapters.find(requiredChapter) == record.chapters.getEnd()) {
            return "@pop_castle_3";
        }
    } else if (level == record.level) {
        // record.level is the castle's level, so with the castle at 7 a smithy at 7 has to wait,
        // while one at 6 passes.
        return "@pop_buildup_2";
    }
    // With 10 rows, level 9 can still rise and level 10 is refused.
    if (level >= levelRowCount(row.building)) {
        return "@pop_buildup_1";
    }
    return nullptr;
}

// Only the chapter message takes values; every other key is looked up as it is, and a null key is
// treated as an empty one.
std::string refusalText(const char* key, const std::string& requiredChapter)
{
    const std::string textKey = key != nullptr ? key : "";
    if (textKey != "@pop_castle_3") {
        return lookUpText(textKey, {});
    }
    const ChapterRow* required = ChapterTable.find(requiredChapter);
    if (required == nullptr) {
        tide::logMessage("building upgrade: the chapter \"%s\" is not in the chapter table; its message has no values",
                         requiredChapter.c_str());
        return lookUpText(textKey, {});
    }
    // The message names the chapter before the required one: if the required chapter has index 5,
    // it shows 4 and the name of chapter 4.
    const int target = required->index - 1;
    // The table is keyed by chapter key, not by index, hence the scan. If no chapter has the
    // index, as before the first one, the text goes out without values.
    for (const auto& entry : ChapterTable) {
        if (entry.second->index == target) {
            return lookUpText(textKey, {std::to_string(target), lookUpText(entry.second->name)});
        }
    }
    return lookUpText(textKey, {});
}

// The rate is the number of seconds one unit of cash skips, rounded down but never priced below 1:
// at a rate of 60, 150 seconds cost 2, and 30 seconds cost 1. No time left also costs 1, so the
// caller decides whether there is anything to speed up.
int speedUpPrice(int remainingSeconds)
{
    int rate = RecordView(BuildingCastleConfigTable)["jumpcdcost"].asInt();
    if (rate < 1) {
        tide::logMessage("building upgrade: the speed-up rate %d is not a positive number of seconds; 1 is used", rate);
        // Avoids a division by zero and a negative price; the price then equals the seconds left.
        rate = 1;
    }
    const int price = remainingSeconds / rate;
    return price < 1 ? 1 : price;
}

// cashBefore has to be read before the price is taken off, since the balance reported is worked
// out here: 100 before and a price of 30 report 70. Rows without a reason, the info pages, report
// nothing.
void reportSpeedUp(const BuildingHostRow& row, int price, int cashBefore)
{
    if (row.spendReason == nullptr) {
        return;
    }
    // A leading '@' marks a text key to look up; a reason such as "upCastle" is sent as written.
    const std::string reason = row.spendReason[0] == '@' ? lookUpText(row.spendReason) : row.spendReason;
    DeviceModule::sharedDeviceModule()->trackCoinLost(reason, price, cashBefore - price);
}

// An info page is removed directly, while a pop-up goes through its frame so that the frame closes
// along with it. A null host is ignored. Treat the host as gone after the call.
void closeHost(tide::TDNode* host, BuildingHostKind kind)
{
    if (host == nullptr) {
        return;
    }
    if (kind == BuildingHostKind::Popup) {
        // The cast also gives null when there is no parent, which leads to the plain removal
        // below.
        if (auto* frame = dynamic_cast<ClosableFrame*>(host->getParent())) {
            frame->closeFrame();
            return;
        }
        // Outside a frame the pop-up goes alone: its parent may be the scene.
        tide::logMessage("building upgrade: a pop-up outside its frame closes by itself");
    }
    host->removeFromParentAndCleanup(true);
}

void showPromotion(const BuildingHostRow& row)
{
    showBuildingPromotion(row.building);
    // Set for the castle pop-up alone, whose building level is the account level.
    if (row.reportsLevel) {
        const PlayerRecord& record = ::playerRecord();
        DeviceModule::sharedDeviceModule()->trackAccountLevel(record.roleId, record.level);
    }
}

// Blocks only when the row has the operation's bit and the guide is on screen. The tower pop-up
// blocks promoting and confirming, so its speed-up works even during the guide. The bit is tested
// first, so hosts without it never ask the guide.
bool isBlockedByGuide(const BuildingHostRow& row, BuildingGuideBlock operation)
{
    return (row.guideBlocks & operation) != 0 && door<GuideDoor>()->isShown();
}

int replyErrorOf(GameServiceResponse* response)
{
    return reply_detail::errorOf(response, false);
}

// The server can refuse what upgradeRefusal let through. Code 3 shows the same top-level text as
// the local check; codes without a text of their own get the general error tip.
void showPromoteRefusal(GameServiceResponse* response, int error)
{
    switch (error) {
        case 3:
            showTip(lookUpText("@pop_buildup_1"));
            break;
        case 4:
            showTip(lookUpText("@pop_noresources"));
            break;
        default:
            showRequestErrorTip(response, error);
            break;
    }
}

// The price goes into the text and is not handed to onOk, so the asking object has to keep it or
// work it out again.
void showSpeedUpConfirm(int price, tide::TDObject* asking, tide::SEL_CallFuncO onOk)
{
    showConfirm(lookUpText("@pop_buildspeed_1", {std::to_string(price)}), asking, onOk);
}

void showRequestError(GameServiceResponse* response, int error)
{
    showRequestErrorTip(response, error);
}

void showRefusalDialog(const std::string& text)
{
    showDialog(text);
}

}  // namespace building_upgrade
