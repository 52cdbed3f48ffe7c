#pragma once

#include <string>
#include <vector>

#include "json/JsonValue.h"

// The hero equipment page's rules, apart from its drawing: the slot map "rcard.set_equip" sends
// when an item is worn or taken off (the card's whole map, the item in the slot of its own type),
// which item it replaces, the texts of a cell and of the hero's values, and where an item stands
// in the list. Reads nothing but what it is handed; draws nothing.
class HeroEquipmentRules {
public:
    // The frame's slots are 1 to kSlotCount.
    static constexpr int kSlotCount = 5;

    // A slot map to send, with the item it puts out of its slot (0 for none).
    struct SlotChange {
        JsonCore::Value slots;
        int replacedItemId = 0;
    };

    static bool isSlot(int slot);
    // The card's slot map ("equiped_items") as an object, whatever the card holds.
    static JsonCore::Value slotMapOf(const JsonCore::Value& card);
    // The card's map with the item in the slot of its type; a type that is no slot leaves the
    // map as it is (and replaces nothing).
    static SlotChange wear(const JsonCore::Value& card, int itemId, int slotType);
    // The card's map with the slot emptied.
    static SlotChange takeOff(const JsonCore::Value& card, int slot);

    // "(attack)", "(defence)", "(speed)" of the card, in that order.
    static std::vector<std::string> valueTexts(const JsonCore::Value& card);
    // A cell's count: shown from two on, else empty.
    static std::string countText(int count);
    static std::string levelText(int level);

    // The list position whose entry ({"key", "id"} by position text) holds the item; -1 when none.
    static int positionOfItem(const JsonCore::Object& cellIndex, int itemId);
};
