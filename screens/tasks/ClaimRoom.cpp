/*
 * Counts a claim's awards by kind and asks each bag concerned for that many free places.
 */
#include "screens/tasks/ClaimRoom.h"

#include "foundation/GameUtils.h"
#include "shell/kit/Checks.h"
#include "shell/kit/RecordView.h"

namespace {

int awardsOfKind(const JsonCore::Array& awards, AwardKind kind)
{
    int count = 0;
    for (unsigned i = 0; i < awards.getSize(); ++i) {
        count += classifyAwardType(RecordView(awards[i])["type"].asText()) == kind ? 1 : 0;
    }
    return count;
}

}  // namespace

bool claimFitsBags(const JsonCore::Array& awards, tide::TDObject* asking)
{
    const int items = awardsOfKind(awards, kAwardKindItem);
    const int cards = awardsOfKind(awards, kAwardKindCard);
    // A kind without awards skips its check, and a refusal by the storehouse ends the test, so the
    // card bag is not asked.
    return (items == 0 || checkBagRoom(Bag::Items, items, {RefusalShow::Tip, "@pop_common_itemBar_full"}, asking)) &&
           (cards == 0 || checkBagRoom(Bag::Cards, cards, {RefusalShow::Tip, "@pop_common_cardBar_full"}, asking));
}
