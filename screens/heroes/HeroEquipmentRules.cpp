/*
 * Works out slot maps, cell texts and list positions for the equipment page from its arguments
 * alone. wear and takeOff edit a copy made by slotMapOf, so the card handed in stays unchanged
 * until a reply updates the record.
 */
#include "screens/heroes/HeroEquipmentRules.h"

#include "shell/kit/RecordView.h"

bool HeroEquipmentRules::isSlot(int slot)
{
    return slot >= 1 && slot <= kSlotCount;
}

JsonCore::Value HeroEquipmentRules::slotMapOf(const JsonCore::Value& card)
{
    const RecordView slots = RecordView(card)["equiped_items"];
    JsonCore::Object copy;
    if (!slots.isNull()) {
        copy = slots.asObject();
    }
    return JsonCore::Value(copy);
}

HeroEquipmentRules::SlotChange HeroEquipmentRules::wear(const JsonCore::Value& card, int itemId, int slotType)
{
    SlotChange change{slotMapOf(card), 0};
    if (isSlot(slotType)) {
        const std::string slotKey = std::to_string(slotType);
        // The old id must be read before it is overwritten: wearing item 57 of type 2 over {"2":
        // 31} gives {"2": 57} and replaces 31.
        change.replacedItemId = RecordView(change.slots)[slotKey].asInt();
        change.slots[slotKey] = itemId;
    }
    return change;
}

HeroEquipmentRules::SlotChange HeroEquipmentRules::takeOff(const JsonCore::Value& card, int slot)
{
    SlotChange change{slotMapOf(card), 0};
    const std::string slotKey = std::to_string(slot);
    change.replacedItemId = RecordView(change.slots)[slotKey].asInt();
    // The slot keeps its key with the value 0. The slot is not range-checked here, so callers must
    // pass a real one.
    change.slots[slotKey] = 0;
    return change;
}

std::vector<std::string> HeroEquipmentRules::valueTexts(const JsonCore::Value& card)
{
    const RecordView values(card);
    std::vector<std::string> texts;
    for (const char* field : {"attack", "defence", "speed"}) {
        texts.push_back("(" + std::to_string(values[field].asInt()) + ")");
    }
    return texts;
}

std::string HeroEquipmentRules::countText(int count)
{
    return count >= 2 ? std::to_string(count) : std::string();
}

std::string HeroEquipmentRules::levelText(int level)
{
    return "Lv." + std::to_string(level);
}

int HeroEquipmentRules::positionOfItem(const JsonCore::Object& cellIndex, int itemId)
{
    // 0 stands for an empty slot, so it never matches an entry.
    if (itemId == 0) {
        return -1;
    }
    for (auto it = cellIndex.getBegin(); it != cellIndex.getEnd(); ++it) {
        if (RecordView(it->second)["id"].asInt() == itemId) {
            return RecordView(JsonCore::Value(it->first)).asInt();
        }
    }
    return -1;
}
