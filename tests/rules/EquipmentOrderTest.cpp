/*
 * Checks the order in which equipment is sorted and which held items are listed for a slot. The
 * sorting test passes finished pieces straight to sortEquipment, while the listing tests fill the
 * global item table and let listEquipment join held items to their rows. Results are compared as
 * lists of ids, so a failure shows the order itself.
 */
#include "rules/EquipmentOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/ItemTables.h"
#include "shell/kit/RecordView.h"
#include "tests/support/LogCapture.h"

namespace {

JsonCore::Value equipmentPiece(int id, int quality, int type, int level)
{
    JsonCore::Value piece;
    piece["id"] = JsonCore::Value(id);
    piece["quality"] = JsonCore::Value(quality);
    piece["type"] = JsonCore::Value(type);
    piece["level"] = JsonCore::Value(level);
    return piece;
}

std::vector<int> idsOf(const JsonCore::Array& pieces)
{
    std::vector<int> ids;
    for (unsigned i = 0; i < pieces.getSize(); ++i) {
        ids.push_back(RecordView(pieces[i])["id"].asInt());
    }
    return ids;
}

// In the first case the qualities 2, 4 and 3 give the ids 2, 3, 1 although piece 1 has the highest
// level. The tied case uses ids 4, 1, 3, which are out of numeric order, so falling back on the id
// would show.
TEST(EquipmentOrderTest, QualityThenSlotThenLevelDecideAndEqualPiecesKeepTheirOrder)
{
    struct Piece {
        int id, quality, type, level;
    };
    const struct {
        const char* name;
        std::vector<Piece> pieces;
        std::vector<int> listed;
    } cases[] = {
        {"better quality first, whatever the slot and level", {{1, 2, 1, 9}, {2, 4, 5, 1}, {3, 3, 2, 1}}, {2, 3, 1}},
        {"on equal quality the lower slot", {{1, 3, 4, 9}, {2, 3, 1, 1}, {3, 3, 2, 5}}, {2, 3, 1}},
        {"on equal quality and slot the higher level", {{1, 3, 2, 1}, {2, 3, 2, 7}, {3, 3, 2, 4}}, {2, 3, 1}},
        {"equal in all three: as they came", {{4, 2, 1, 3}, {1, 2, 1, 3}, {3, 2, 1, 3}}, {4, 1, 3}},
        {"no pieces", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JsonCore::Array pieces;
        for (const Piece& p : c.pieces) {
            pieces.pushBack(equipmentPiece(p.id, p.quality, p.type, p.level));
        }
        sortEquipment(pieces);
        EXPECT_EQ(c.listed, idsOf(pieces));
    }
}

// The item table is global, so it is cleared before and after each test to keep rows from leaking
// into others.
class EquipmentListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // item_type 1 is equipment; the slot is "type".
        ItemTable.clear();
        addRow("cutlass", 1, 1, 2);
        addRow("anchor", 1, 2, 4);
        addRow("helmet", 1, 2, 3);
        addRow("iron", 3, 0, 1);
    }
    void TearDown() override { ItemTable.clear(); }
    static void addRow(const char* key, int itemType, int slot, int quality)
    {
        JsonCore::Value row;
        row["item_type"] = JsonCore::Value(itemType);
        row["type"] = JsonCore::Value(slot);
        row["quality"] = JsonCore::Value(quality);
        ItemTable[key] = row;
    }
    // Items are keyed by their id as text, so holding the same id twice replaces the first. The
    // item gets no slot or quality of its own, so a listing can take these only from the row.
    static void hold(JsonCore::Object& items, int id, const char* key, int level)
    {
        JsonCore::Value item;
        item["id"] = JsonCore::Value(id);
        item["key"] = JsonCore::Value(key);
        item["level"] = JsonCore::Value(level);
        items[std::to_string(id)] = item;
    }
};

// For any slot, the anchors lead with quality 4, the level 6 one (id 5) before the level 1 one (id
// 2). Then come the helmet with quality 3 and the cutlass with quality 2. Iron has item_type 3 and
// is dropped. Slot 5 matches no row and gives an empty list.
TEST_F(EquipmentListTest, OnlyEquipmentOfTheSlotIsListedWithItsRowsSlotAndQuality)
{
    JsonCore::Object items;
    hold(items, 1, "cutlass", 9);
    hold(items, 2, "anchor", 1);
    hold(items, 3, "helmet", 5);
    hold(items, 4, "iron", 0);
    hold(items, 5, "anchor", 6);
    const struct {
        int slot;
        std::vector<int> listed;
    } cases[] = {
        {kAnySlot, {5, 2, 3, 1}},
        {2, {5, 2, 3}},
        {1, {1}},
        {5, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("slot " + std::to_string(c.slot));
        EXPECT_EQ(c.listed, idsOf(listEquipment(items, c.slot, "Forge")));
    }
    const JsonCore::Array all = listEquipment(items, kAnySlot, "Forge");
    // Stops the test before index 2 is read from a shorter list. That index is the helmet, third
    // in the order above.
    ASSERT_EQ(4u, all.getSize());
    const RecordView helmet(all[2]);
    EXPECT_EQ(2, helmet["type"].asInt());
    EXPECT_EQ(3, helmet["quality"].asInt());
    EXPECT_EQ(5, helmet["level"].asInt()) << "the item's own fields stay";
}

// One item without a row must not spoil the rest: the cutlass is still listed. The caller's label
// "Forge" opens the log line, which names both the key and the item id.
TEST_F(EquipmentListTest, AnItemWithoutARowIsLeftOutAndSaysSo)
{
    JsonCore::Object items;
    hold(items, 1, "cutlass", 1);
    hold(items, 7, "lost_relic", 3);
    tide::test::LogCapture log;
    EXPECT_EQ(std::vector<int>{1}, idsOf(listEquipment(items, kAnySlot, "Forge")));
    EXPECT_TRUE(log.contains("Forge: no item row for key 'lost_relic' (item 7)"));
}

}  // namespace
