#pragma once

#include <vector>

#include "data/CardTables.h"
#include "json/JsonValue.h"
#include "shell/kit/RecordView.h"

// The composition page's rules apart from its drawing: which of the player's cards are offered
// as material and in which order, the eight material slots with what each adds to the
// preview, which materials a quick choice takes, which ones are worth a second thought, and
// what a merge gained. Reads only its arguments. Main thread.
class CompositionRules {
public:
    static constexpr int kSlotCount = 8;

    // The player's free spare cards (heroes and experience cards neither standing in the
    // line-up, locked nor superior), experience cards first, the target left out; each group in
    // the order of the ids as text. Copies.
    static JsonCore::Array poolOf(const JsonCore::Object& cards, int targetId);
    // The ids of the pool cards a quick choice offers, lowest level first (then lowest
    // quality; equal ones keep the pool's order): experience cards and heroes below the
    // valuable quality.
    static std::vector<int> quickChoices(const JsonCore::Array& pool);
    // A hero card row of the valuable quality or better: the merge asks first.
    static bool isValuable(const CardRow* row);

    // What a merge gained: the target before and after it (player card entries).
    struct Gains {
        int levels = 0;
        int attack = 0;
        int defence = 0;
        int hitPoints = 0;
    };
    static Gains gainsOf(const RecordView& before, const RecordView& after);

    // The card in the slot (0 to 7); -1 when empty or no slot.
    int at(int slot) const;
    // The first empty slot; -1 when all are taken.
    int firstEmptySlot() const;
    bool holds(int cardId) const;
    bool any() const;
    // Puts the card in the slot with the experience and copper it adds; nothing for no slot.
    void put(int slot, int cardId, float experience, int copper);
    // Empties the slot; the card it held, -1 when it held none (or is no slot).
    int take(int slot);

    // Summed over the slots, so that taking a material out leaves exactly what was there
    // before it went in; the copper at most the int range.
    float gainedExp() const;
    int copperCost() const;
    // The materials sent with the merge, in slot order.
    JsonCore::Array materialIds() const;

private:
    int m_cards[kSlotCount] = {-1, -1, -1, -1, -1, -1, -1, -1};
    float m_experience[kSlotCount] = {};
    int m_copper[kSlotCount] = {};
};
