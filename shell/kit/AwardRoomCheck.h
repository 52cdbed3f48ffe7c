#pragma once

#include <string>

#include "shell/kit/Checks.h"

namespace tide {
class TDObject;
}

// How a full bag refuses a single award; by default the common floating tips.
struct AwardRoomRefusals {
    Refusal cardsFull{RefusalShow::Tip, "@pop_common_cardBar_full"};
    Refusal itemsFull{RefusalShow::Tip, "@pop_common_itemBar_full"};
};

// The room a single award needs before it is claimed or bought: a card award one place in the
// card bag, an item award one in the storehouse, and anything else (a currency, an unknown
// type) none, whatever its "num" (the server decides the rest). A full bag shows its refusal
// and answers false; the screen then sends nothing. The live player record decides
// (checkBagRoom). Main thread.
bool checkRoomForAward(const std::string& awardType, tide::TDObject* asking = nullptr,
                       const AwardRoomRefusals& refusals = AwardRoomRefusals());
