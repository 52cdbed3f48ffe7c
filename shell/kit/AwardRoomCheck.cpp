/*
 * Turns awards into a number of places per bag, then tests the bags against those totals. The
 * public checks differ only in how they reach the totals; all end in checkPlaces, which keeps
 * order and refusals alike.
 */
#include "shell/kit/AwardRoomCheck.h"

#include "foundation/GameUtils.h"
#include "shell/kit/RecordView.h"

namespace {

bool checkPlaces(const AwardPlaces& places, tide::TDObject* asking, const AwardRoomRefusals& refusals)
{
    // A zero count passes without asking about that bag. A refused storehouse stops the &&, so
    // with both bags full only the item refusal is shown.
    return (places.items == 0 || checkBagRoom(Bag::Items, places.items, refusals.itemsFull, asking)) &&
           (places.cards == 0 || checkBagRoom(Bag::Cards, places.cards, refusals.cardsFull, asking));
}

}  // namespace

AwardPlaces placesForAward(const std::string& awardType)
{
    switch (classifyAwardType(awardType)) {
        case kAwardKindCard:
            return {0, 1};
        case kAwardKindItem:
            return {1, 0};
        default:
            return {};
    }
}

AwardPlaces placesForAwards(const JsonCore::Array& awards)
{
    // Two item awards and one card add up to {2, 1}; an empty list stays {0, 0} and passes.
    AwardPlaces places;
    for (unsigned i = 0; i < awards.getSize(); ++i) {
        const AwardPlaces one = placesForAward(RecordView(awards[i])["type"].asText());
        places.items += one.items;
        places.cards += one.cards;
    }
    return places;
}

bool checkRoomForAward(const std::string& awardType, tide::TDObject* asking, const AwardRoomRefusals& refusals)
{
    return checkPlaces(placesForAward(awardType), asking, refusals);
}

bool checkRoomForAwards(const JsonCore::Array& awards, tide::TDObject* asking, const AwardRoomRefusals& refusals)
{
    return checkPlaces(placesForAwards(awards), asking, refusals);
}

bool checkRoomForAnyAward(tide::TDObject* asking, const AwardRoomRefusals& refusals)
{
    return checkPlaces({1, 1}, asking, refusals);
}
