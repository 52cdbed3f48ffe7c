#include "shell/kit/AwardRoomCheck.h"

#include "foundation/GameUtils.h"

bool checkRoomForAward(const std::string& awardType, tide::TDObject* asking, const AwardRoomRefusals& refusals)
{
    switch (classifyAwardType(awardType)) {
        case kAwardKindCard:
            return checkBagRoom(Bag::Cards, 1, refusals.cardsFull, asking);
        case kAwardKindItem:
            return checkBagRoom(Bag::Items, 1, refusals.itemsFull, asking);
        default:
            return true;
    }
}
