// The storehouse's rules without a screen: what using an item does, how many key boxes open
// at once, the count pop-up's steps, and the type lists behind the filter tabs.
#include "screens/inventory/StorehouseRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/FixtureData.h"

namespace tide::test {
namespace {

using Use = StorehouseRules::Use;

// Writes go through the reference addItemRow returns, so they reach the row itself. The key
// doubles as the row's name. Without a partner the row gets no pack_key at all, which is how a box
// that opens alone differs here from one that needs a key.
void addTypedItem(const std::string& key, int type, const std::string& partner = std::string())
{
    JsonCore::Value& row = addItemRow(key, key);
    row["item_type"] = type;
    if (!partner.empty()) {
        row["pack_key"] = partner;
    }
}

// Entries keep their order and are not merged, so one key may stand in several stacks; the key box
// test relies on that.
JsonCore::Array held(std::initializer_list<std::pair<const char*, int>> entries)
{
    JsonCore::Array list;
    for (const auto& [key, num] : entries) {
        JsonCore::Value entry;
        entry["key"] = key;
        entry["num"] = num;
        list.pushBack(entry);
    }
    return list;
}

TEST(StorehouseRulesTest, UsingAnItemTipsOpensItAloneOrWithItsPartnerByItsType)
{
    addTypedItem("sword", StorehouseRules::kEquipment);
    addTypedItem("windbottle", StorehouseRules::kMaterial);
    // The crate names no partner and opens alone. The chest and the skeleton name each other, so
    // using either one opens the pair. The rusty key names a partner that has no row, which gives
    // UnknownPartner. A row of type 8 and a key with no row both end in Nothing.
    addTypedItem("crate", StorehouseRules::kBox);
    addTypedItem("chest", StorehouseRules::kBox, "skeleton");
    addTypedItem("skeleton", StorehouseRules::kKey, "chest");
    addTypedItem("rusty", StorehouseRules::kKey, "nowhere");
    addTypedItem("relic", 8);
    struct Case {
        const char* key;
        Use use;
    };
    const Case cases[] = {
        {"sword", Use::Tip},
        {"windbottle", Use::Tip},
        {"crate", Use::OpenBox},
        {"chest", Use::OpenWithPartner},
        {"skeleton", Use::OpenWithPartner},
        {"rusty", Use::UnknownPartner},
        {"relic", Use::Nothing},
        {"missing", Use::Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.use, StorehouseRules::useOf(c.key));
    }
    // Within one type the tip still depends on the key, so both are passed. A box has no tip and
    // gives nullptr, which a caller must expect.
    EXPECT_STREQ("@pop_wareroom_13", StorehouseRules::useTipOf(StorehouseRules::kMaterial, "windbottle"));
    EXPECT_STREQ("@pop_wareroom_14", StorehouseRules::useTipOf(StorehouseRules::kMaterial, "medal_4"));
    EXPECT_STREQ("@pop_wareroom_11", StorehouseRules::useTipOf(StorehouseRules::kMaterial, "gem"));
    EXPECT_EQ(nullptr, StorehouseRules::useTipOf(StorehouseRules::kBox, "crate"));
}

TEST(StorehouseRulesTest, KeyBoxesOpenAsManyAsTheFewerOfKeysAndBoxesAtMostFifty)
{
    addTypedItem("chest", StorehouseRules::kBox, "skeleton");
    addTypedItem("skeleton", StorehouseRules::kKey, "chest");
    // The two chest stacks add up to 3 + 4 = 7, and the crates must not count. With 5 keys the
    // keys are the limit, with 60 the 7 boxes are. Either key of the pair gives the same kind of
    // answer.
    const JsonCore::Array boxes = held({{"chest", 3}, {"crate", 9}, {"chest", 4}});
    EXPECT_EQ(5, StorehouseRules::openableKeyBoxes("chest", boxes, held({{"skeleton", 5}})));
    EXPECT_EQ(7, StorehouseRules::openableKeyBoxes("skeleton", boxes, held({{"skeleton", 60}})));
    EXPECT_EQ(0, StorehouseRules::openableKeyBoxes("skeleton", boxes, held({})));
    // The fewer of 80 and 70 is 70, which the limit cuts to 50.
    EXPECT_EQ(50, StorehouseRules::openableKeyBoxes("chest", held({{"chest", 80}}), held({{"skeleton", 70}})));
}

TEST(StorehouseRulesTest, TheCountStepsByOneAndTenBetweenOneAndTheOpenableCount)
{
    // Tags 0 to 3 step by -10, -1, +1 and +10, and the result is held between 1 and 24: 9 - 10
    // becomes 1, 20 + 10 becomes 24. An unknown tag such as 9 leaves the count as it was.
    struct Case {
        int count;
        int tag;
        int stepped;
    };
    // Of 24 openable.
    const Case cases[] = {{15, 0, 5},  {9, 0, 1},  {2, 1, 1},   {1, 1, 1}, {23, 2, 24},
                          {24, 2, 24}, {5, 3, 15}, {20, 3, 24}, {7, 9, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " tag " + std::to_string(c.tag));
        EXPECT_EQ(c.stepped, StorehouseRules::steppedCount(c.count, c.tag, 24));
    }
}

TEST(StorehouseRulesTest, ItemTypesGoToTheirListsAndTabsShowTheirLists)
{
    // The position is the item type and the value its list. Types 4 and 6 share list 3; types 0
    // and 8 belong to none and give -1.
    const std::vector<int> lists{-1, 0, 1, 2, 3, 4, 3, 5, -1};
    for (int type = 0; type <= 8; ++type) {
        EXPECT_EQ(lists[static_cast<unsigned>(type)], StorehouseRules::typeListOf(type)) << type;
    }
    // Tab 0 takes in all six lists, and the other three tabs divide them without overlap, so a
    // type shows under one filter tab only.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5}), StorehouseRules::listsOfTab(0));
    EXPECT_EQ((std::vector<int>{0}), StorehouseRules::listsOfTab(1));
    EXPECT_EQ((std::vector<int>{1, 2}), StorehouseRules::listsOfTab(2));
    EXPECT_EQ((std::vector<int>{3, 4, 5}), StorehouseRules::listsOfTab(3));
}

}  // namespace
}  // namespace tide::test
