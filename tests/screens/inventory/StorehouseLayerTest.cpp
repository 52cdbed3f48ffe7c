// The storehouse's grid: its cells on the All tab and the filter tabs, what a cell shows, only the
// rows in view made for none to 10,000 items, the selection kept by index through item changes,
// and the description of the selected item.
#include "screens/inventory/StorehouseLayer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/layouts/HGVList.h"
#include "shell/kit/ListBuilders.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/OnDemandList.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/screens/inventory/InventoryTestSupport.h"
#include "tests/support/FixtureData.h"

namespace {

using inventory_test::childrenOf;
using inventory_test::InventoryTest;
using inventory_test::shownAt;
using Names = std::vector<std::string>;

class StorehouseLayerTest : public InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        addItem("sword", 1, 4, R"({"property": "attack", "max_lv": 20})");
        addItem("gem", 2, 2);
        addItem("crate", 3, 3);
        addItem("scroll", 4, 2);
        addItem("pack", 5, 3);
        addItem("token", 6, 1);
        addItem("key", 7, 4, R"({"pack_key": "crate"})");
    }

    StorehouseLayer* openStorehouse()
    {
        StorehouseLayer* storehouse = openScreen<StorehouseLayer>(scene);
        frame();
        return storehouse;
    }
    // Every cell of the grid in index order (rows top to bottom, columns left to right).
    static std::vector<tide::TDNode*> cells(StorehouseLayer* storehouse)
    {
        std::vector<tide::TDNode*> found;
        for (tide::TDNode* row : childrenOf(storehouse->itemList()->getContainer())) {
            std::vector<tide::TDNode*> inRow = childrenOf(row);
            found.insert(found.end(), inRow.begin(), inRow.end());
        }
        return found;
    }
    // The names the grid's item cells show, in index order.
    static Names names(StorehouseLayer* storehouse)
    {
        Names shown;
        for (tide::TDNode* cell : cells(storehouse)) {
            if (shownAt(cell, {0}) && shownAt(cell, {0, 0})) {
                shown.push_back(textAt(cell, {0, 0, 1}));
            }
        }
        return shown;
    }
    // Items leave and come as a reply's notice would change them.
    static void changeItems(const std::string& noticeJson)
    {
        PlayerLoadData::sharedPlayerLoadData()->record.applyItemChanges(json(noticeJson));
    }
};

TEST_F(StorehouseLayerTest, TheAllTabFillsTheCapacityWithItemsThenEmptyCellsThenTheCellThatBuysRoom)
{
    tide::test::addCardRow("card_7", "@card_mara");
    texts["@card_mara"] = "Mara";
    installPlayer({heldItem(1, "sword", 1, R"({"level": 3, "rcard_id": 5})"), heldItem(2, "gem", 12),
                   heldItem(3, "crate", 1), heldItem(4, "lost", 2), heldItem(5, "gem", 0)},
                  6, "{}", R"({"cards": {"5": {"id": 5, "key": "card_7", "level": 1}}})");
    StorehouseLayer* storehouse = openStorehouse();
    ASSERT_NE(nullptr, storehouse);
    EXPECT_EQ(std::vector<std::string>{}, deadControls(storehouse));

    // Six places and the last cell, four to a row; the item without a row is left out.
    const std::vector<tide::TDNode*> grid = cells(storehouse);
    ASSERT_EQ(7u, grid.size());
    EXPECT_EQ(2u, childrenOf(storehouse->itemList()->getContainer()).size());
    for (int index = 0; index < 7; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(index, gridIndexOf(grid[index], 4));
        EXPECT_EQ(105.0f * (index % 4), grid[index]->getPositionX());
        EXPECT_EQ(index < 4 || index == 6, shownAt(grid[index], {0}));
    }
    EXPECT_EQ((Names{"@sword", "@gem", "@gem", "@crate"}), names(storehouse));
    // Counts: hidden for one, shown for any other number, 0 included.
    EXPECT_FALSE(shownAt(grid[0], {0, 0, 0}));
    EXPECT_EQ("12", textAt(grid[1], {0, 0, 0}));
    EXPECT_EQ("0", textAt(grid[2], {0, 0, 0}));
    EXPECT_TRUE(shownAt(grid[2], {0, 0, 0}));
    // Equipment shows its level and its wearer.
    EXPECT_EQ("Lv.3", textAt(grid[0], {0, 0, 2}));
    EXPECT_TRUE(shownAt(grid[0], {0, 0, 2}));
    EXPECT_EQ("Worn by Mara", textAt(grid[0], {0, 0, 6}));
    EXPECT_TRUE(shownAt(grid[0], {0, 0, 7}));
    EXPECT_FALSE(shownAt(grid[1], {0, 0, 2}));
    EXPECT_FALSE(shownAt(grid[1], {0, 0, 6}));
    // The last cell: no item, the unlock mark, and a button past the capacity.
    EXPECT_FALSE(shownAt(grid[6], {0, 0}));
    EXPECT_FALSE(shownAt(grid[6], {0, 1}));
    EXPECT_TRUE(shownAt(grid[6], {1}));
    EXPECT_NE(nullptr, nodeAtPath(grid[6], {0, 2, 7}));

    // The first cell is selected and described.
    EXPECT_TRUE(shownAt(grid[0], {0, 0, 5}));
    EXPECT_EQ(1, storehouse->selectedItemId());
    EXPECT_EQ("@sword_desc", shownText("UpperDesLabel"));
    press("ViewItemBtn#2");
    EXPECT_FALSE(shownAt(grid[0], {0, 0, 5}));
    EXPECT_TRUE(shownAt(grid[2], {0, 0, 5}));
    EXPECT_EQ(5, storehouse->selectedItemId());
    EXPECT_EQ("gem", storehouse->selectedItemKey());

    // A finger that drags the grid selects nothing where it lifts.
    const tide::TDPoint at = viewCentreOf(named("ViewItemBtn#1"));
    touchBegin(at.x - 15, at.y);
    touchMove(at.x + 15, at.y);
    touchEnd(at.x + 15, at.y);
    EXPECT_EQ(2, storehouse->selectedIndex());
}

TEST_F(StorehouseLayerTest, FilterTabsListTheirTypesInFullAndTheAllTabOnlyUpToTheCapacity)
{
    installPlayer({heldItem(1, "key"), heldItem(2, "token"), heldItem(3, "pack"), heldItem(4, "scroll"),
                   heldItem(5, "crate"), heldItem(6, "gem"), heldItem(7, "sword"), heldItem(8, "gem")},
                  3);
    StorehouseLayer* storehouse = openStorehouse();
    ASSERT_NE(nullptr, storehouse);
    EXPECT_EQ((Names{"@sword", "@gem", "@gem"}), names(storehouse));
    EXPECT_EQ(4u, cells(storehouse).size());

    struct Case {
        const char* button;
        int tab;
        Names shown;
    } cases[] = {
        {"EquipmentBtn", StorehouseLayer::kTabEquipment, {"@sword"}},
        {"PropertyBtn", StorehouseLayer::kTabProperty, {"@gem", "@gem", "@crate"}},
        // The token (type 6) is listed once, with the scrolls, and is no key.
        {"OtherItemsBtn", StorehouseLayer::kTabOther, {"@scroll", "@token", "@pack", "@key"}},
        {"AllItemsBtn", StorehouseLayer::kTabAll, {"@sword", "@gem", "@gem"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        press("AllItemsBtn");
        press("ViewItemBtn#1");
        EXPECT_EQ(1, storehouse->selectedIndex());
        press(c.button);
        EXPECT_EQ(c.tab, storehouse->currentTab());
        EXPECT_EQ(c.shown, names(storehouse));
        // A tab button selects the tab's first cell.
        EXPECT_EQ(0, storehouse->selectedIndex());
        const char* marks[] = {"SelectAllSprite", "SelecEquipSprite", "SelectpropertySprite", "SelectOtherSprite"};
        for (int tab = 0; tab < 4; ++tab) {
            EXPECT_EQ(tab == c.tab, named(marks[tab])->isVisible()) << marks[tab];
        }
    }
}

TEST_F(StorehouseLayerTest, AnItemChangeRebuildsTheGridAndKeepsTheSelectedIndexClampedToTheList)
{
    installPlayer({heldItem(1, "gem"), heldItem(2, "crate"), heldItem(3, "scroll"), heldItem(4, "pack")}, 8);
    StorehouseLayer* storehouse = openStorehouse();
    ASSERT_NE(nullptr, storehouse);
    press("OtherItemsBtn");
    press("ViewItemBtn#1");
    EXPECT_EQ("pack", storehouse->selectedItemKey());

    // The scroll goes: the same index now holds nothing, the last cell is chosen.
    changeItems(R"({"3": null})");
    EXPECT_EQ(StorehouseLayer::kTabOther, storehouse->currentTab());
    EXPECT_EQ(0, storehouse->selectedIndex());
    EXPECT_EQ("pack", storehouse->selectedItemKey());
    // A new item takes index 1 and is selected there, whatever it is.
    press("ViewItemBtn#0");
    changeItems(R"({"9": {"id": 9, "key": "scroll", "num": 2}})");
    press("ViewItemBtn#1");
    changeItems(R"({"10": {"id": 10, "key": "key", "num": 1}})");
    EXPECT_EQ(1, storehouse->selectedIndex());
    EXPECT_EQ("pack", storehouse->selectedItemKey());
    EXPECT_EQ((Names{"@scroll", "@pack", "@key"}), names(storehouse));

    // An empty tab selects nothing and describes nothing.
    press("EquipmentBtn");
    EXPECT_EQ(-1, storehouse->selectedIndex());
    EXPECT_EQ("", shownText("UpperDesLabel"));
    EXPECT_FALSE(named("EquipOwnDescNode")->isVisible());
}

TEST_F(StorehouseLayerTest, AStorehouseOfThousandsMakesTheRowsInViewAndDescribesTheSelectedItemOutOfView)
{
    std::vector<JsonCore::Value> items;
    for (int id = 1; id <= 2000; ++id) {
        items.push_back(heldItem(id, "gem"));
    }
    installPlayer(items, 5000);
    StorehouseLayer* storehouse = openStorehouse();
    ASSERT_NE(nullptr, storehouse);
    // Two rows in view and one below, of the 1,251 rows of the capacity and the buying cell.
    tide::TDNode* container = storehouse->itemList()->getContainer();
    EXPECT_EQ(3u, childrenOf(container).size());
    EXPECT_EQ(155.0f * 1251, container->getContentSize().height);

    // Far down, the cells there are made and one of them is chosen.
    const float top = container->getPositionY();
    container->setPositionY(top + 155 * 375);
    frame();
    press("ViewItemBtn#1500");
    EXPECT_EQ(1500, storehouse->selectedIndex());
    const int chosen = storehouse->selectedItemId();
    EXPECT_NE(0, chosen);

    // The chosen item goes: the grid is built again from its top, and the item now at the
    // chosen place, out of view, is the one described.
    changeItems("{\"" + std::to_string(chosen) + "\": null}");
    EXPECT_EQ(top, container->getPositionY());
    EXPECT_EQ(3u, childrenOf(container).size());
    EXPECT_EQ(1500, storehouse->selectedIndex());
    const int next = storehouse->selectedItemId();
    EXPECT_NE(0, next);
    EXPECT_NE(chosen, next);
    EXPECT_EQ("@gem_desc", shownText("UpperDesLabel"));

    // Back in view, its cell shows the selection.
    container->setPositionY(top + 155 * 375);
    frame();
    const std::vector<tide::TDNode*> grid = cells(storehouse);
    int highlighted = -1;
    for (tide::TDNode* cell : grid) {
        if (shownAt(cell, {0, 0, 5})) {
            EXPECT_EQ(-1, highlighted) << "one cell shows the selection";
            highlighted = gridIndexOf(cell, 4);
        }
    }
    EXPECT_EQ(1500, highlighted);
}

TEST_F(StorehouseLayerTest, OnlyTheRowsInViewAreMadeHoweverManyItemsAreHeld)
{
    for (int count : {0, 1, 9, 10000}) {
        SCOPED_TRACE(count);
        std::vector<JsonCore::Value> items;
        for (int id = 1; id <= count; ++id) {
            items.push_back(heldItem(id, "gem", id));
        }
        installPlayer(items, count);
        StorehouseLayer* storehouse = openStorehouse();
        ASSERT_NE(nullptr, storehouse);
        // The items and the cell that buys room, four to a row: two rows in view, one below.
        const int rows = count / 4 + 1;
        OnDemandList* grid = OnDemandList::attachTo(storehouse->itemList());
        EXPECT_EQ(rows, grid->count());
        EXPECT_EQ(static_cast<std::size_t>(std::min(rows, 3)),
                  childrenOf(storehouse->itemList()->getContainer()).size());

        // At the end, the last item and the cell that buys room.
        grid->scrollTo(rows - 1);
        frame();
        if (count > 0) {
            tide::TDNode* last = grid->itemAt((count - 1) / 4)->getChildByTag((count - 1) % 4);
            ASSERT_NE(nullptr, last);
            EXPECT_TRUE(shownAt(last, {0, 0}));
            EXPECT_NE(nullptr, nodeAtPath(last, {0, 2, count - 1})) << "its button tagged with its index";
        }
        tide::TDNode* buying = grid->itemAt(count / 4)->getChildByTag(count % 4);
        ASSERT_NE(nullptr, buying);
        EXPECT_TRUE(shownAt(buying, {1})) << "the unlock mark";
        EXPECT_NE(nullptr, nodeAtPath(buying, {0, 2, count + 1})) << "a button past the capacity";
        storehouse->removeFromParentAndCleanup(true);
    }
}

TEST_F(StorehouseLayerTest, EquipmentIsDescribedWithItsLinesAndOtherItemsHideThem)
{
    addItem("anchor", 1, 5,
            R"({"property": "defense", "max_lv": 30, "extra": ["hp", "speed"], "extra_num": ["300", "5"],
                "skilldesc": ["@wall", "@tow"]})");
    installPlayer(
        {heldItem(1, "anchor", 1, R"({"level": 5, "effect": 100, "next_effect": 110})"), heldItem(2, "gem", 3)}, 8,
        "{}", R"({"building": {"smithy": {"lv": 10}}})");
    StorehouseLayer* storehouse = openStorehouse();
    ASSERT_NE(nullptr, storehouse);
    EXPECT_TRUE(named("EquipOwnDescNode")->isVisible());
    EXPECT_EQ("Defence +100(250)", shownText("MiddleDesLabel_1"));
    EXPECT_EQ("Health +300", shownText("MiddleDesLabel_2"));
    EXPECT_EQ("Speed +5", shownText("MiddleDesLabel_3"));
    EXPECT_FALSE(named("MiddleDesLabel_4")->isVisible());
    EXPECT_EQ("@wall\n\n@tow", shownText("UnderDesLabel"));

    press("ViewItemBtn#1");
    EXPECT_EQ("@gem_desc", shownText("UpperDesLabel"));
    EXPECT_FALSE(named("EquipOwnDescNode")->isVisible());
    // The block is only hidden: its lines stay as they were.
    EXPECT_EQ("@wall\n\n@tow", labelText("UnderDesLabel"));
}

}  // namespace
