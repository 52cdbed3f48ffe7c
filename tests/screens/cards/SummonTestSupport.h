#pragma once

#include <string>
#include <vector>

#include "json/JsonValue.h"
#include "tests/screens/cards/CardsTestSupport.h"

class CardsGroupLayer;

namespace cards_test {

// The summoning screens over the stand-in server: three slots ("slot_2" a medal a draw with 5
// free draws a day, "slot_3" 30 cash, "slot_4" 28 cash with ten at once), the great slot's deck
// of seven cards, the texts of their keys, and a player with 40 places for cards.
class SummonTest : public CardsReplyTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The player: its cash, medals, cards (ids 1..cardCount of "hero") and the record's
    // "free_slot_info".
    void installSummoner(const JsonCore::Value& freeSlots, int cash = 1000, int medals = 3, int cardCount = 2,
                         int maxCards = 40);
    // A "free_slot_info" entry; cd is the seconds from now to the end of the cool-down.
    static JsonCore::Value slot(int used, int free, int cd = 0, int times = -1);
    // The summon screen on the scene, one frame on.
    CardsGroupLayer* openSummon();
    // The draw reply adding cards with those ids (keys "hero") and the slot state after it.
    static std::string drawReply(const std::vector<int>& ids);
    // Steps the clock to its next whole second, so that frames of a second from there are
    // whole seconds of the game clock.
    void alignClock();
    // The panel i of the open summon screen.
    tide::TDNode* panel(CardsGroupLayer* screen, int i) const;
};

}  // namespace cards_test
