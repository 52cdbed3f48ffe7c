#pragma once

#include <string>

#include "json/JsonValue.h"
#include "shell/kit/Checks.h"

namespace tide {
class TDObject;
}

// How a full bag refuses an award; by default the common floating tips.
struct AwardRoomRefusals {
    Refusal cardsFull{RefusalShow::Tip, "@pop_common_cardBar_full"};
    Refusal itemsFull{RefusalShow::Tip, "@pop_common_itemBar_full"};
};

// The places awards take: one in the storehouse per item award, one in the card bag per card
// award, whatever its "num" (the server decides the rest); a currency or an unknown type none.
struct AwardPlaces {
    int items = 0;
    int cards = 0;
};
AwardPlaces placesForAward(const std::string& awardType);
// Of a list of awards ({"type", "key", "num"} each).
AwardPlaces placesForAwards(const JsonCore::Array& awards);

// The room a single award needs before it is claimed or bought. A full bag shows its refusal
// and answers false; the screen then sends nothing. The live player record decides
// (checkBagRoom). Main thread.
bool checkRoomForAward(const std::string& awardType, tide::TDObject* asking = nullptr,
                       const AwardRoomRefusals& refusals = AwardRoomRefusals());
// The room a claim of several awards needs. The storehouse is checked first, then the card bag;
// a bag no award goes into is not checked.
bool checkRoomForAwards(const JsonCore::Array& awards, tide::TDObject* asking = nullptr,
                        const AwardRoomRefusals& refusals = AwardRoomRefusals());
// The room an award unknown before its claim needs (the dock's raid): a place in each bag, the
// storehouse checked first.
bool checkRoomForAnyAward(tide::TDObject* asking = nullptr, const AwardRoomRefusals& refusals = AwardRoomRefusals());
