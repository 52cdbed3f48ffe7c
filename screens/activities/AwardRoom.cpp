#include "screens/activities/AwardRoom.h"

#include "foundation/GameUtils.h"
#include "shell/kit/Checks.h"
#include "shell/kit/RecordView.h"

bool awardsFitBags(const JsonCore::Array& awards, tide::TDObject* asking)
{
    int itemAwards = 0;
    int cardAwards = 0;
    for (unsigned i = 0; i < awards.getSize(); ++i) {
        switch (classifyAwardType(RecordView(awards[i])["type"].asText())) {
            case kAwardKindItem:
                ++itemAwards;
                break;
            case kAwardKindCard:
                ++cardAwards;
                break;
            default:
                break;
        }
    }
    if (itemAwards >= 1 &&
        !checkBagRoom(Bag::Items, itemAwards, {RefusalShow::Tip, "@pop_common_itemBar_full"}, asking)) {
        return false;
    }
    return cardAwards < 1 ||
           checkBagRoom(Bag::Cards, cardAwards, {RefusalShow::Tip, "@pop_common_cardBar_full"}, asking);
}
