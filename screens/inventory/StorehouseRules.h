#pragma once

#include <string>
#include <vector>

#include "json/JsonValue.h"

// The storehouse's rules apart from its drawing: which type list and filter tab an item goes
// to, what using an item of each type does, how many key boxes can be opened at once and how
// the count pop-up's buttons step the count. Reads the item table; draws nothing. Main thread.
class StorehouseRules {
public:
    enum ItemType { kEquipment = 1, kMaterial = 2, kBox = 3, kScroll = 4, kPack = 5, kToken = 6, kKey = 7 };
    // The type lists, by index: equipment (1); 2; boxes (3); 4 and 6; 5; keys (7).
    static constexpr int kTypeLists = 6;
    static constexpr int kBoxList = 2;
    static constexpr int kKeyList = 5;
    // Most key boxes one request opens.
    static constexpr int kMaxOpenCount = 50;

    // What using the selected item comes to.
    enum class Use {
        // A tip only (useTip says which).
        Tip,
        // A box opened alone.
        OpenBox,
        // A box opened with its key, or a key with its box.
        OpenWithPartner,
        // A box or key whose partner the item table lacks: its contents' room is unknown.
        UnknownPartner,
        // Nothing happens (an item of another type).
        Nothing,
    };

    // The type list an item type goes into; -1 for none. Type 6 is listed with type 4 only:
    // it is no key.
    static int typeListOf(int itemType);
    // The type lists a filter tab shows, in order: 1 equipment, 2 properties, 3 the others,
    // any other tab all of them.
    static std::vector<int> listsOfTab(int tab);

    // The tip using an item of the type says when that is all it does, else null.
    static const char* useTipOf(int itemType, const std::string& key);
    // What using the item of that key does (its item table row's type and "pack_key").
    static Use useOf(const std::string& key);
    // The key of the box a key opens, or of the key a box needs; empty for none.
    static std::string partnerOf(const std::string& key);

    // The sum of "num" over the entries of the list with that key.
    static int heldCount(const JsonCore::Array& list, const std::string& key);
    // The key boxes that can be opened now with the item of that key (a box or its key), from
    // the boxes and keys held: at most kMaxOpenCount.
    static int openableKeyBoxes(const std::string& key, const JsonCore::Array& boxes, const JsonCore::Array& keys);
    // The count after a tap on the count pop-up's step button of the tag (0: -10, 1: -1, 2: +1,
    // 3: +10), between 1 and the openable count; another tag leaves it.
    static int steppedCount(int count, int stepTag, int openable);
};
