/*
 * Answers questions about storehouse items from static functions that keep no state between calls.
 * Most answers start from the item table row of a key: its "item_type" picks the list, the tip or
 * the use, and its "pack_key" ties a box to its key. For box opening the results chain: partnerOf
 * and heldCount feed openableKeyBoxes, and its result is the kind of upper bound steppedCount
 * takes.
 */
#include "screens/inventory/StorehouseRules.h"

#include <algorithm>

#include "data/ItemTables.h"
#include "shell/kit/RecordView.h"

int StorehouseRules::typeListOf(int itemType)
{
    switch (itemType) {
        case kEquipment:
            return 0;
        case kMaterial:
            return 1;
        case kBox:
            return kBoxList;
        case kScroll:
        case kToken:
            return 3;
        case kPack:
            return 4;
        case kKey:
            return kKeyList;
        default:
            return -1;
    }
}

std::vector<int> StorehouseRules::listsOfTab(int tab)
{
    switch (tab) {
        case 1:
            return {0};
        case 2:
            return {1, 2};
        case 3:
            return {3, 4, 5};
        default:
            return {0, 1, 2, 3, 4, 5};
    }
}

const char* StorehouseRules::useTipOf(int itemType, const std::string& key)
{
    switch (itemType) {
        case kEquipment:
            return "@pop_wareroom_9";
        case kMaterial:
            // Two material keys have tips of their own and the rest share the last one, so a
            // material gives a tip whatever its key.
            return key == "windbottle" ? "@pop_wareroom_13"
                   : key == "medal_4"  ? "@pop_wareroom_14"
                                       : "@pop_wareroom_11";
        case kScroll:
            return "@pop_wareroom_10";
        case kPack:
            return "@pop_wareroom_8";
        case kToken:
            return "@pop_wareroom_15";
        default:
            return nullptr;
    }
}

std::string StorehouseRules::partnerOf(const std::string& key)
{
    return RecordView(ItemTable)[key]["pack_key"].asText();
}

StorehouseRules::Use StorehouseRules::useOf(const std::string& key)
{
    const RecordView row = RecordView(ItemTable)[key];
    if (row.isNull()) {
        return Use::Nothing;
    }
    const int type = row["item_type"].asInt();
    // The tip is tested first: equipment, materials, scrolls, packs and tokens end here, which
    // leaves boxes, keys and unlisted types for the lines below.
    if (useTipOf(type, key) != nullptr) {
        return Use::Tip;
    }
    const std::string partner = partnerOf(key);
    // A key takes the partner branch even with no "pack_key"; a box without one falls through to
    // OpenBox.
    const bool withPartner = type == kKey || (type == kBox && !partner.empty());
    if (withPartner) {
        return RecordView(ItemTable)[partner].isNull() ? Use::UnknownPartner : Use::OpenWithPartner;
    }
    return type == kBox ? Use::OpenBox : Use::Nothing;
}

int StorehouseRules::heldCount(const JsonCore::Array& list, const std::string& key)
{
    int count = 0;
    for (auto it = list.getBegin(); it != list.getEnd(); ++it) {
        if (RecordView(*it)["key"].asText() == key) {
            count += RecordView(*it)["num"].asInt();
        }
    }
    return count;
}

// Works from either side of the pair: for a key the partner is the box, for a box it is the key.
// With 3 keys and 70 boxes the result is 3; with 60 and 70 it is 50, the cap.
int StorehouseRules::openableKeyBoxes(const std::string& key, const JsonCore::Array& boxes, const JsonCore::Array& keys)
{
    const std::string partner = partnerOf(key);
    const bool isKey = RecordView(ItemTable)[key]["item_type"].asInt() == kKey;
    const int keyCount = heldCount(keys, isKey ? key : partner);
    const int boxCount = heldCount(boxes, isKey ? partner : key);
    return std::min({keyCount, boxCount, kMaxOpenCount});
}

int StorehouseRules::steppedCount(int count, int stepTag, int openable)
{
    switch (stepTag) {
        case 0:
            // Keeps the result at 1 or more: 12 becomes 2, while 11 and 10 both become 1.
            return count < 11 ? 1 : count - 10;
        case 1:
            return count >= 2 ? count - 1 : count;
        case 2:
            return count < openable ? count + 1 : count;
        case 3:
            // Stops at the openable count: 45 of 50 becomes 50, not 55.
            return std::min(count + 10, openable);
        default:
            return count;
    }
}
