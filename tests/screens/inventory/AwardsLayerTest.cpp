// The bag's award box: its cells in the order of the award ids, the description of each kind,
// claims against the stand-in server with their room checks and tips, and the grid's place
// after a claim.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "data/CardTables.h"
#include "data/ItemTables.h"
#include "engine/layouts/HGVList.h"
#include "screens/inventory/AwardsLayer.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "state/player/PlayerRecord.h"
#include "tests/screens/inventory/InventoryTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FixtureData.h"

namespace {

using inventory_test::childrenOf;
using inventory_test::InventoryTest;
using inventory_test::shownAt;
using Names = std::vector<std::string>;

// Tests install awards as JSON, open the box and then read its cells or press its buttons. Where
// claims must empty the box, copperAwards and replyRemoving take the same first id and count, so
// that each award has a reply that removes it.
class AwardsLayerTest : public InventoryTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first; the rows below add to its tables. The sword's extra
        // JSON gives it the attack of 40 that its description shows, and copper goes into the
        // resources table, not the item table.
        InventoryTest::SetUp();
        tide::test::addCardRow("card_a", "@card_a", 3).desc = "@card_a_desc";
        addItem("scroll", 4, 2);
        addItem("sword", 1, 4, R"({"property": "attack", "provalue": 40, "extra": [], "skilldesc": []})");
        tide::test::addItemRow("copper", "@copper", 1, "copper.png", ItemResourcesTable)["desc"] = "@copper_desc";
    }

    // The player holding the awards (a JSON object by id), with room as given.
    static void installAwards(const std::string& awards, int itemRoom = 20, const std::string& cards = "{}")
    {
        // The awards and cards are spliced in as raw text, so they must be valid JSON objects. No
        // items are held, so the whole of itemRoom is free.
        installPlayer({}, itemRoom, "{}", R"({"awards": )" + awards + R"(, "cards": )" + cards + "}");
    }
    // Awards ids first.. of copper, one each.
    static std::string copperAwards(int first, int count)
    {
        std::ostringstream text;
        text << "{";
        for (int i = 0; i < count; ++i) {
            // The comma goes before each entry but the first, which keeps the text valid.
            // copperAwards(1, 2) gives an object with the keys "1" and "2".
            text << (i != 0 ? ", " : "") << "\"" << first + i << R"(": {"type": "copper", "key": "", "num": 1})";
        }
        text << "}";
        return text.str();
    }
    // A claim's reply for each id: the award leaves the box.
    void replyRemoving(int first, int count)
    {
        std::ostringstream text;
        text << "[";
        // Each reply is tied by $when to the id claimed, so claims can come in any order; one test
        // takes 2 before 1. The null under the id in the notice is what removes the award from the
        // player's record.
        for (int i = 0; i < count; ++i) {
            text << (i != 0 ? ", " : "") << R"({"$when": [)" << first + i
                 << R"(], "code": 0, "data": {"error": 0}, "notice": {"awards": {")" << first + i << R"(": null}}})";
        }
        text << "]";
        reply("rplayer.get_award", text.str());
    }
    // The list's container holds rows and the rows hold cells, so two levels are flattened into
    // one run, top row first.
    static std::vector<tide::TDNode*> cells(AwardsLayer* box)
    {
        std::vector<tide::TDNode*> found;
        for (tide::TDNode* row : childrenOf(box->awardList()->getContainer())) {
            for (tide::TDNode* cell : childrenOf(row)) {
                found.push_back(cell);
            }
        }
        return found;
    }
    AwardsLayer* openBox()
    {
        AwardsLayer* box = openScreen<AwardsLayer>(scene);
        frame();
        return box;
    }
};

// Ids are compared as text: "10", "11" and "12" start with '1' and stand before "9", so the copper
// award comes last though its number is lowest.
TEST_F(AwardsLayerTest, CellsStandInTheByteOrderOfTheIdsWithCountsFromTwoAndLevelsForNewPieces)
{
    installAwards(R"({"9": {"type": "copper", "key": "", "num": 1},
                      "10": {"type": "item", "key": "scroll", "num": 2},
                      "11": {"type": "card", "key": "card_a", "num": 1},
                      "12": {"type": "item", "key": "sword", "num": 1}})");
    AwardsLayer* box = openBox();
    ASSERT_NE(nullptr, box);
    const std::vector<tide::TDNode*> grid = cells(box);
    ASSERT_EQ(4u, grid.size());
    Names names;
    Names counts;
    std::vector<bool> levels;
    for (tide::TDNode* cell : grid) {
        // The three paths differ in their last step: 1 is the name, 0 the count, 2 the level. They
        // follow the order of the nodes in a cell and must change with it.
        names.push_back(textAt(cell, {0, 0, 1}));
        counts.push_back(textAt(cell, {0, 0, 0}));
        levels.push_back(shownAt(cell, {0, 0, 2}));
    }
    EXPECT_EQ((Names{"@scroll", "@card_a", "@sword", "@copper"}), names);
    // A count of 1 is left blank; only the two scrolls show a number.
    EXPECT_EQ((Names{"2", "", "", ""}), counts);
    EXPECT_EQ((std::vector<bool>{false, true, true, false}), levels);
    // Nothing has been pressed, so the selection is the first cell's award, which is id 10 and not
    // 9.
    EXPECT_EQ(10, box->selectedAwardId());
}

TEST_F(AwardsLayerTest, EachKindIsDescribedFromItsOwnTable)
{
    installAwards(R"({"1": {"type": "card", "key": "card_a", "num": 1},
                      "2": {"type": "copper", "key": "", "num": 5},
                      "3": {"type": "item", "key": "scroll", "num": 1},
                      "4": {"type": "item", "key": "sword", "num": 1}})");
    ASSERT_NE(nullptr, openBox());
    struct Case {
        int cell;
        std::string desc;
        // The sword, cell 3, is pressed first and the card after it, so the equipment node must be
        // hidden again once it has been shown. The ids are single digits, so cell n holds award n
        // + 1.
        bool equipment;
    } cases[] = {{3, "@sword_desc", true},
                 {0, "@card_a_desc", false},
                 {1, tide::test::shippedText("@copper_desc"), false},
                 {2, "@scroll_desc", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desc);
        press("ViewItemBtn#" + std::to_string(c.cell));
        EXPECT_EQ(c.desc, shownText("ItemDescLabel"));
        EXPECT_EQ(c.equipment, named("EquipOwnNode")->isVisible());
        if (c.equipment) {
            // The line is built from the property's text and provalue, here 40.
            EXPECT_EQ(tide::test::shippedText("@attack") + " +40", shownText("MiddleDesLabel_1"));
        }
    }
}

// A claim of a card or an item is checked against the free room before anything is sent; a refusal
// opens a dialog and makes no call. Copper takes no room and goes through with a full bag.
TEST_F(AwardsLayerTest, OnlyCardsAndItemsWaitForRoomAndEachClaimTipsWhatCame)
{
    startServer();
    // One reply serves all the cases and says nothing of the award, so the tip's name and count
    // must come from the award itself.
    reply("rplayer.get_award", R"({"code": 0, "data": {"error": 0}})");
    texts["@card_a"] = "Ann";
    texts["@scroll"] = "Scroll";
    // The same card and scroll are held in each case; only the limits change, 1 or 5. The scroll
    // award is refused at limit 1 although a scroll is already held.
    const std::string fullBag = R"({"1": {"id": 1, "key": "card_a", "level": 1}})";
    struct Case {
        const char* award;
        bool full;
        const char* said;  // the dialog's key when refused, else the tip
    } cases[] = {
        {R"({"type": "card", "key": "card_a", "num": 1})", true, "@pop_award_1"},
        {R"({"type": "item", "key": "scroll", "num": 2})", true, "@pop_award_1"},
        {R"({"type": "copper", "key": "", "num": 300})", true, "You found Copper x300."},
        {R"({"type": "card", "key": "card_a", "num": 1})", false, "You received Ann x1."},
        {R"({"type": "item", "key": "scroll", "num": 2})", false, "You received Scroll x2."},
        {R"({"type": "mystery", "key": "", "num": 1})", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.award);
        // A full bag: one card of one place, one item of one place.
        installPlayer({heldItem(1, "scroll")}, c.full ? 1 : 5,
                      R"({"max_card_count": )" + std::string(c.full ? "1" : "5") + "}",
                      R"({"awards": {"7": )" + std::string(c.award) + R"(}, "cards": )" + fullBag + "}");
        // Calls add up over the cases, so each one compares with the number sent before it:
        // unchanged when refused, one more when claimed.
        const std::size_t sent = calls("rplayer.get_award").size();
        AwardsLayer* box = openBox();
        ASSERT_NE(nullptr, box);
        press("GetOutAwardsBtn");
        ASSERT_TRUE(settle());
        const bool refused = std::string(c.said) == "@pop_award_1";
        EXPECT_EQ(refused ? Names{tide::test::shippedText(c.said)} : Names{}, dialogs());
        if (refused) {
            pressOk();
        } else if (*c.said != '\0') {
            // The mystery award has no text to compare: it is still claimed, and only the call and
            // the absence of a dialog are checked.
            EXPECT_EQ(c.said, tip());
        }
        EXPECT_EQ(refused ? sent : sent + 1, calls("rplayer.get_award").size());
        // The box is removed and its tip given time to go, so the next case does not read an old
        // one.
        box->removeFromParentAndCleanup(true);
        frames(150);
    }
    // The call carries the award's id as a number, the key "7" of the record.
    EXPECT_EQ("[7]", calls("rplayer.get_award").back());
}

TEST_F(AwardsLayerTest, TheLastClaimEmptiesTheBoxAndAFurtherClaimSaysSo)
{
    startServer();
    replyRemoving(1, 2);
    installAwards(copperAwards(1, 2));
    ASSERT_NE(nullptr, openBox());
    // Index 1 holds award 2. After its claim one award is left, so index 1 is clamped to 0 and the
    // next press claims award 1 without a new selection.
    press("ViewItemBtn#1");
    press("GetOutAwardsBtn");
    ASSERT_TRUE(settle());
    // The same place stays selected, clamped to what is left.
    press("GetOutAwardsBtn");
    ASSERT_TRUE(settle());
    EXPECT_EQ((Names{"[2]", "[1]"}), calls("rplayer.get_award"));
    EXPECT_EQ("", shownText("AwardsLayer.ItemDescLabel"));
    // The tip of the last claim has to fade first, or it could be read in place of the empty
    // box's.
    frames(150);
    press("GetOutAwardsBtn");
    EXPECT_EQ(tide::test::shippedText("@pop_award_2"), tip());
    // Settling before the count gives a call sent by mistake the time to show up; the number must
    // still be 2.
    ASSERT_TRUE(settle());
    EXPECT_EQ(2u, calls("rplayer.get_award").size());
}

TEST_F(AwardsLayerTest, AClaimPastTheThirdRowKeepsTheGridsPlaceAndOneAboveItReturnsToTheTop)
{
    startServer();
    replyRemoving(101, 20);
    // Ids 101 to 120 all have three digits, so their byte order is also their number order and
    // index 13 is award 114.
    installAwards(copperAwards(101, 20));
    AwardsLayer* box = openBox();
    ASSERT_NE(nullptr, box);
    tide::TDNode* container = box->awardList()->getContainer();
    // Positions are compared with where the list stood on opening, not with a fixed number.
    const float top = container->getPositionY();

    // The 14th award, on the fourth row, scrolled into view.
    container->setPositionY(top + 310);
    frame();
    press("ViewItemBtn#13");
    // Selecting a cell stores the container's place as a whole number; the claim below must bring
    // the grid back to it.
    EXPECT_EQ(static_cast<int>(top + 310), box->savedScrollY());
    press("GetOutAwardsBtn");
    ASSERT_TRUE(settle());
    // The index stays while the award under it changes: with 114 gone, 19 are left and place 13
    // holds 115.
    EXPECT_EQ(13, box->selectedIndex());
    EXPECT_EQ(top + 310, container->getPositionY());

    container->setPositionY(top);
    frame();
    press("ViewItemBtn#2");
    // The list is moved off the top after the press, so ending at the top shows that the claim put
    // it there.
    container->setPositionY(top + 20);
    press("GetOutAwardsBtn");
    ASSERT_TRUE(settle());
    EXPECT_EQ(top, container->getPositionY());
}

}  // namespace
