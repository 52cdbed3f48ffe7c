/*
 * Runs the bag-room checks against a player record filled to chosen levels and looks at both the
 * answer and what the player sees. The record is shared state: a case writes its capacities and
 * entries there, calls a check, then reads the tip and the open dialogs from the overlay. The
 * checks cover one award, a list of awards, and an award not yet known. A refusal leaves a message
 * behind, so the tip must run out before the next case starts.
 */
#include "shell/kit/AwardRoomCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "state/player/PlayerRecord.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/shell/OverlayReading.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/ContentTexts.h"

namespace {

// The bags as a case holds them (cards of a card bag of 10, items of a storehouse of 20) and what
// the check then answers and shows.
struct Room {
    int cards;
    int items;
    bool passes;
    const char* tip;  // its key, "" for none
};

class AwardRoomCheckTest : public tide::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        tide::test::loadShippedTexts();
    }
    void TearDown() override
    {
        // The record belongs to a shared object that outlives the test, so bags filled here would
        // still be full for whichever test runs next.
        player() = PlayerRecord();
        ScreenTest::TearDown();
    }
    static PlayerRecord& player() { return PlayerLoadData::sharedPlayerLoadData()->record; }
    // Awards of these types, each of "num" 5 (a place is an award, not a count).
    static JsonCore::Array awardsOf(const std::vector<const char*>& types)
    {
        // For example {"item", "copper"} gives two objects, each with a "type" and a "num" of 5. A
        // check that added up "num" would ask for 5 places where the cases allow for one.
        JsonCore::Array awards;
        for (const char* type : types) {
            JsonCore::Object award;
            award["type"] = JsonCore::Value(type);
            award["num"] = JsonCore::Value(5);
            awards.pushBack(JsonCore::Value(award));
        }
        return awards;
    }
    static void holdEntries(JsonCore::Object& section, int entries)
    {
        // Clearing first lets a case hold fewer entries than the one before it, such as 0 cards
        // after 12. The entries are empty objects under the ids "1", "2" and so on, because the
        // cases vary only how many there are.
        section.clear();
        for (int id = 1; id <= entries; ++id) {
            section[std::to_string(id)] = JsonCore::Value(JsonCore::Object());
        }
    }
    // The check's answer and its tip (never a dialog) with the bags as the case holds them; then
    // the tip's time runs out.
    void expectRoom(const Room& room, const std::function<bool()>& check)
    {
        player().maxCardCount = 10;
        player().maxItemCount = 20;
        holdEntries(player().cards, room.cards);
        holdEntries(player().items, room.items);
        // The check has to run before the overlay is read, since the tip is its side effect.
        EXPECT_EQ(room.passes, check());
        EXPECT_EQ(tide::test::shippedText(room.tip), overlay_test::tipText());
        EXPECT_TRUE(overlay_test::openDialogs().empty());
        // The cases of one test share a scene, so a tip still showing would be read as the answer
        // of the next case, which may expect none.
        frames(70);
    }
};

TEST_F(AwardRoomCheckTest, AnAwardNeedsOnePlaceInItsOwnBagAndNoneInTheOther)
{
    // A single award passes while its own bag holds fewer entries than its capacity: 9 of 10 cards
    // leaves a place and 10 of 10 does not. The case with 12 of 10 catches a check that only
    // compares for equality. Types other than "card" and "item" need no place, so they pass with
    // both bags full.
    const struct {
        const char* name;
        const char* type;
        Room room;
    } cases[] = {
        {"a card with one place left", "card", {9, 20, true, ""}},
        {"a card into a full card bag", "card", {10, 0, false, "@pop_common_cardBar_full"}},
        {"a card into a bag over its capacity", "card", {12, 0, false, "@pop_common_cardBar_full"}},
        {"an item with one place left", "item", {10, 19, true, ""}},
        {"an item into a full storehouse", "item", {0, 20, false, "@pop_common_itemBar_full"}},
        {"a currency, both bags full", "copper", {10, 20, true, ""}},
        {"an unknown type, both bags full", "statue", {10, 20, true, ""}},
        {"no type at all, both bags full", "", {10, 20, true, ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectRoom(c.room, [&c] { return checkRoomForAward(c.type); });
    }
}

TEST_F(AwardRoomCheckTest, AScreenMayRefuseInItsOwnWords)
{
    // The first entry is the card bag's refusal and the second the storehouse's, as the order of
    // the dialog texts below shows.
    const AwardRoomRefusals shop{{RefusalShow::Dialog, "@pop_mana_3"}, {RefusalShow::Dialog, "@pop_mana_2"}};
    // With a capacity of 1 and one entry each, both bags are full, so either kind of award is
    // refused.
    player().maxCardCount = 1;
    player().maxItemCount = 1;
    holdEntries(player().cards, 1);
    holdEntries(player().items, 1);
    EXPECT_FALSE(checkRoomForAward("card", nullptr, shop));
    EXPECT_FALSE(checkRoomForAward("item", nullptr, shop));
    // The first dialog is still open when the second call adds its own, so both texts are found,
    // in the order of the calls.
    EXPECT_EQ(
        (std::vector<std::string>{tide::test::shippedText("@pop_mana_3"), tide::test::shippedText("@pop_mana_2")}),
        overlay_test::dialogTexts());
    EXPECT_EQ("", overlay_test::tipText());
    // A currency takes no place, so the custom refusals are not used even with both bags full.
    EXPECT_TRUE(checkRoomForAward("cash", nullptr, shop));
}

TEST_F(AwardRoomCheckTest, AClaimTakesAPlacePerAwardAndTheStorehouseIsCheckedFirst)
{
    // Places are counted per bag over the whole list. In the first case two items bring 18 to 20
    // and one card brings 9 to 10, which just fits; in the second, 19 and two items would make 21
    // of 20. A bag that no award in the list goes into may be full without causing a refusal.
    const struct {
        const char* name;
        std::vector<const char*> types;
        Room room;
    } cases[] = {
        {"two items and a card, room for all", {"item", "copper", "item", "card"}, {9, 18, true, ""}},
        {"two items, one place in the storehouse", {"item", "item"}, {0, 19, false, "@pop_common_itemBar_full"}},
        {"two cards, one place in the card bag", {"card", "card", "item"}, {9, 0, false, "@pop_common_cardBar_full"}},
        {"both bags short: the storehouse tells", {"card", "item"}, {10, 20, false, "@pop_common_itemBar_full"}},
        {"cards only: a full storehouse is not asked", {"card"}, {9, 20, true, ""}},
        {"items only: a full card bag is not asked", {"item"}, {10, 19, true, ""}},
        {"currencies only, both bags full", {"copper", "cash"}, {10, 20, true, ""}},
        {"no award", {}, {10, 20, true, ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectRoom(c.room, [&c] { return checkRoomForAwards(awardsOf(c.types)); });
    }
}

TEST_F(AwardRoomCheckTest, AnAwardUnknownBeforeItsClaimNeedsAPlaceInEachBag)
{
    // As the award could turn out to be a card or an item, one place must be free in both bags: 9
    // of 10 and 19 of 20 is the fullest state that passes.
    const struct {
        const char* name;
        Room room;
    } cases[] = {
        {"a place left in each", {9, 19, true, ""}},
        {"a full storehouse", {0, 20, false, "@pop_common_itemBar_full"}},
        {"a full card bag", {10, 0, false, "@pop_common_cardBar_full"}},
        {"both full: the storehouse tells", {10, 20, false, "@pop_common_itemBar_full"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectRoom(c.room, [] { return checkRoomForAnyAward(); });
    }
}

}  // namespace
