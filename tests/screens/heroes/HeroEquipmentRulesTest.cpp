// The equipment page's rules without a screen: the slot map a wear or a take-off sends and the
// item it replaces, the texts of a cell and of the hero's values, and an item's list position.
#include "screens/heroes/HeroEquipmentRules.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks the equipment rules as plain functions on JSON: a test parses a hero card from a literal,
// calls a rule and compares the outcome with the expected value. Slot maps are compared as text,
// so one helper reads the literal and the other writes the resulting map back. The tests share no
// state and can run in any order.
JsonCore::Value json(const std::string& text)
{
    JsonCore::Value value;
    value.loadFromString(text);
    return value;
}

// The expected maps carry no spaces or line breaks, so the value has to be written in its compact
// form to match them.
std::string text(const JsonCore::Value& value)
{
    std::ostringstream out;
    value.writeToStream(out, false, false);
    return out.str();
}

TEST(HeroEquipmentRulesTest, WearingPutsTheItemInItsOwnSlotAndNamesWhatItReplaces)
{
    // A replaced id of 0 means that nothing was replaced. Wearing 9 in slot 2 over item 8 gives
    // "2":9 and names 8, while a type that is no slot, such as 7 or 0, leaves the card's map as it
    // was.
    const struct {
        const char* what;
        const char* card;
        int itemId;
        int slotType;
        const char* slots;
        int replaced;
    } cases[] = {
        {"an empty slot", R"({"equiped_items": {"1": 7}})", 9, 2, R"({"1":7,"2":9})", 0},
        {"an occupied slot", R"({"equiped_items": {"1": 7, "2": 8}})", 9, 2, R"({"1":7,"2":9})", 8},
        {"a card without a map", R"({"level": 3})", 9, 5, R"({"5":9})", 0},
        {"a map that is no object", R"({"equiped_items": [1, 2]})", 9, 1, R"({"1":9})", 0},
        {"a type that is no slot", R"({"equiped_items": {"1": 7}})", 9, 7, R"({"1":7})", 0},
        {"type 0", R"({"equiped_items": {"1": 7}})", 9, 0, R"({"1":7})", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HeroEquipmentRules::SlotChange change = HeroEquipmentRules::wear(json(c.card), c.itemId, c.slotType);
        EXPECT_EQ(c.slots, text(change.slots));
        EXPECT_EQ(c.replaced, change.replacedItemId);
    }
}

TEST(HeroEquipmentRulesTest, TakingOffEmptiesTheSlotAndNamesTheItemTakenOff)
{
    // The slot keeps its key with the value 0 instead of leaving the map: slot 3 held item 4, so
    // the map ends in "3":0 and 4 is named.
    HeroEquipmentRules::SlotChange change =
        HeroEquipmentRules::takeOff(json(R"({"equiped_items": {"1": 7, "3": 4}})"), 3);
    EXPECT_EQ(R"({"1":7,"3":0})", text(change.slots));
    EXPECT_EQ(4, change.replacedItemId);

    // A slot the card does not list is still written as 0, and no item is named.
    change = HeroEquipmentRules::takeOff(json(R"({"equiped_items": {"1": 7}})"), 2);
    EXPECT_EQ(R"({"1":7,"2":0})", text(change.slots));
    EXPECT_EQ(0, change.replacedItemId);
}

TEST(HeroEquipmentRulesTest, TextsOfACellAndOfTheHerosValues)
{
    EXPECT_EQ("", HeroEquipmentRules::countText(0));
    EXPECT_EQ("", HeroEquipmentRules::countText(1));
    EXPECT_EQ("2", HeroEquipmentRules::countText(2));
    EXPECT_EQ("Lv.12", HeroEquipmentRules::levelText(12));
    // The middle value is missing from the card and reads as 0; speed is held as text and still
    // reads as 7.
    EXPECT_EQ((std::vector<std::string>{"(40)", "(0)", "(7)"}),
              HeroEquipmentRules::valueTexts(json(R"({"attack": 40, "speed": "7"})")));
    EXPECT_FALSE(HeroEquipmentRules::isSlot(0));
    EXPECT_TRUE(HeroEquipmentRules::isSlot(1));
    // Slots count from 1, so the slot count itself is the last valid slot.
    EXPECT_TRUE(HeroEquipmentRules::isSlot(HeroEquipmentRules::kSlotCount));
    EXPECT_FALSE(HeroEquipmentRules::isSlot(HeroEquipmentRules::kSlotCount + 1));
}

TEST(HeroEquipmentRulesTest, AnItemIsFoundAtItsListPosition)
{
    const JsonCore::Object index =
        json(R"({"0": {"key": "sabre", "id": 5}, "1": {"key": "coat", "id": 8}, "10": {"key": "mail", "id": 9}})")
            .getObject();
    // The position is the entry's key and not its rank: item 9 is the third entry but sits under
    // "10".
    EXPECT_EQ(1, HeroEquipmentRules::positionOfItem(index, 8));
    EXPECT_EQ(10, HeroEquipmentRules::positionOfItem(index, 9));
    EXPECT_EQ(-1, HeroEquipmentRules::positionOfItem(index, 3));
    // A slot change that replaced nothing reports 0. It must give -1, since position 0 is a real
    // entry here.
    EXPECT_EQ(-1, HeroEquipmentRules::positionOfItem(index, 0)) << "no item replaced";
}

}  // namespace
