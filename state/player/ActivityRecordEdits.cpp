/*
 * Writes a won card's award and the turns left straight into the shared record's turnCard, without
 * posting a change notification.
 */
#include "state/player/ActivityRecordEdits.h"

#include <string>

#include "state/scene/PlayerLoadData.h"

namespace activity_record {

void keepTurnCardWin(int cardNumber, int turnsLeft, JsonCore::Value award)
{
    JsonCore::Value& turnCard = PlayerLoadData::sharedPlayerLoadData()->record.turnCard;
    turnCard["award_count"] = turnsLeft;
    turnCard["already_get_award"][std::to_string(cardNumber)]["0"] = std::move(award);
}

}  // namespace activity_record
