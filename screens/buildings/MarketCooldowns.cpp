#include "screens/buildings/MarketCooldowns.h"

#include <string>

#include "data/BuildingTables.h"
#include "engine/base/TDLog.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "state/player/PlayerRecord.h"

namespace market {

namespace {
constexpr int kRumReadyGroupTag = 2;
constexpr int kRumCoolingGroupTag = 3;
}  // namespace

int rumEndTime()
{
    return RecordView(playerRecord().market)["rum_cd_endtime"].asInt();
}

CooldownGroupBinder* attachRumCooldown(const char* view, tide::TDNode* screen, tide::TDNode* content,
                                       tide::TDNode* countdownLabel)
{
    return CooldownGroupBinder::attach(screen,
                                       CooldownNodes{requiredNodeAtPath(view, content, {kRumReadyGroupTag}),
                                                     requiredNodeAtPath(view, content, {kRumCoolingGroupTag}),
                                                     nullptr, countdownLabel},
                                       [] { return rumEndTime(); }, std::string());
}

int rumPrice()
{
    const int level = RecordView(playerRecord().market)["lv"].asInt();
    const MarketLevelRow* row = BuildingMarketTable.find(std::to_string(level));
    if (row == nullptr) {
        tide::logMessage("market: no level row for level %d; the rum costs nothing here", level);
        return 0;
    }
    return row->cost_copper;
}

}  // namespace market
