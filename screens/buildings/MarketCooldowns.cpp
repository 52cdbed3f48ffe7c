/*
 * Turns the market's record into the two rum values the screens need, the cool-down's end and the
 * price, and ties the end to a pair of groups that it switches.
 */
#include "screens/buildings/MarketCooldowns.h"

#include <string>

#include "base/TDLog.h"
#include "data/BuildingTables.h"
#include "shell/kit/RecordView.h"
#include "state/player/PlayerRecord.h"

namespace market {

int rumEndTime()
{
    return RecordView(playerRecord().market)["rum_cd_endtime"].asInt();
}

CooldownGroupBinder* attachRumCooldown(tide::TDNode* screen, tide::TDNode* readyGroup, tide::TDNode* coolingGroup,
                                       tide::TDNode* countdownLabel)
{
    // The end is passed as a function, not a number, so it can be read from the record again
    // later.
    return CooldownGroupBinder::attach(screen, CooldownNodes{readyGroup, coolingGroup, nullptr, countdownLabel},
                                       [] { return rumEndTime(); }, std::string());
}

int rumPrice()
{
    const int level = RecordView(playerRecord().market)["lv"].asInt();
    // The table is keyed by text, so level 3 looks up "3".
    const MarketLevelRow* row = BuildingMarketTable.find(std::to_string(level));
    if (row == nullptr) {
        tide::logMessage("market: no level row for level %d; the rum costs nothing here", level);
        return 0;
    }
    return row->cost_copper;
}

}  // namespace market
