#include "shell/kit/AwardRoomCheck.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "state/player/PlayerRecord.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/shell/OverlayReading.h"
#include "tests/shell/OverlayTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"

namespace {

// The common tips of a full bag, and the words the ladder shop uses instead.
const std::map<std::string, std::string> kFullBagTexts = {
    {"@pop_common_cardBar_full", "The card bag is full"},
    {"@pop_common_itemBar_full", "The storehouse is full"},
    {"@pop_mana_3", "No room for the card"},
    {"@pop_mana_2", "No room for the item"},
};

class AwardRoomCheckTest : public tide::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        overlay_test::useTexts(kFullBagTexts);
    }
    void TearDown() override
    {
        player() = PlayerRecord();
        ScreenTest::TearDown();
    }
    static PlayerRecord& player() { return PlayerLoadData::sharedPlayerLoadData()->record; }
    static void holdEntries(JsonCore::Object& section, int entries)
    {
        section.clear();
        for (int id = 1; id <= entries; ++id) {
            section[std::to_string(id)] = JsonCore::Value(JsonCore::Object());
        }
    }
};

TEST_F(AwardRoomCheckTest, AnAwardNeedsOnePlaceInItsOwnBagAndNoneInTheOther)
{
    const struct {
        const char* name;
        const char* type;
        int cards;  // held, of a card bag of 10
        int items;  // held, of a storehouse of 20
        bool passes;
        const char* tip;
    } cases[] = {
        {"a card with one place left", "card", 9, 20, true, ""},
        {"a card into a full card bag", "card", 10, 0, false, "The card bag is full"},
        {"a card into a bag over its capacity", "card", 12, 0, false, "The card bag is full"},
        {"an item with one place left", "item", 10, 19, true, ""},
        {"an item into a full storehouse", "item", 0, 20, false, "The storehouse is full"},
        {"a currency, both bags full", "copper", 10, 20, true, ""},
        {"an unknown type, both bags full", "statue", 10, 20, true, ""},
        {"no type at all, both bags full", "", 10, 20, true, ""},
    };
    player().maxCardCount = 10;
    player().maxItemCount = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        holdEntries(player().cards, c.cards);
        holdEntries(player().items, c.items);
        EXPECT_EQ(c.passes, checkRoomForAward(c.type));
        EXPECT_EQ(c.tip, overlay_test::tipText());
        EXPECT_TRUE(overlay_test::openDialogs().empty());
        frames(70);
    }
}

TEST_F(AwardRoomCheckTest, AScreenMayRefuseInItsOwnWords)
{
    const AwardRoomRefusals shop{{RefusalShow::Dialog, "@pop_mana_3"}, {RefusalShow::Dialog, "@pop_mana_2"}};
    player().maxCardCount = 1;
    player().maxItemCount = 1;
    holdEntries(player().cards, 1);
    holdEntries(player().items, 1);
    EXPECT_FALSE(checkRoomForAward("card", nullptr, shop));
    EXPECT_FALSE(checkRoomForAward("item", nullptr, shop));
    EXPECT_EQ((std::vector<std::string>{"No room for the card", "No room for the item"}), overlay_test::dialogTexts());
    EXPECT_EQ("", overlay_test::tipText());
    EXPECT_TRUE(checkRoomForAward("cash", nullptr, shop));
}

}  // namespace
