#include "battle/BattleHudDoors.h"

#include "engine/platform/TDLog.h"

namespace {

const JsonCore::Value* s_record = nullptr;
const int* s_missionStars = nullptr;
BattleTipDoor s_defaultTips;
BattleTipDoor* s_tips = &s_defaultTips;
BattleResultDoor s_defaultResult;
BattleResultDoor* s_result = &s_defaultResult;

}  // namespace

const JsonCore::Value& hudBattleRecord()
{
    static const JsonCore::Value kNone{};
    return s_record != nullptr ? *s_record : kNone;
}

void setHudBattleRecordSource(const JsonCore::Value* record)
{
    s_record = record;
}

int hudSelectedMissionStars()
{
    return s_missionStars != nullptr ? *s_missionStars : 0;
}

void setHudMissionStarsSource(const int* stars)
{
    s_missionStars = stars;
}

void BattleTipDoor::showTip(const std::string& text)
{
    tide::logMessage("Battle tip: %s", text.c_str());
}

BattleTipDoor* battleTips()
{
    return s_tips;
}

void setBattleTips(BattleTipDoor* door)
{
    s_tips = door != nullptr ? door : &s_defaultTips;
}

tide::TDNode* BattleResultDoor::loadResultPopup(tide::TDNode* hud)
{
    tide::logMessage("Battle result: no result popup is connected");
    return nullptr;
}

BattleResultDoor* battleResult()
{
    return s_result;
}

void setBattleResult(BattleResultDoor* door)
{
    s_result = door != nullptr ? door : &s_defaultResult;
}
