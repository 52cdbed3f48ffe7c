#pragma once

#include <string>

#include "json/JsonValue.h"

// The battle's effect animations: entries of the effect table, and the slots that number the
// effect nodes on show. Main thread.

// Effect nodes are tagged (and drawn at) 20000 + their slot.
constexpr int kEffectSlotCount = 32;
constexpr int kEffectTagBase = 20000;

// The tags of the effect nodes a layer shows; -1 marks a free slot.
class EffectSlots {
public:
    EffectSlots() { clear(); }
    // Takes the first free slot: its tag, or -1 when every slot is taken.
    int take();
    // Frees the slot holding the tag: false when no slot holds it.
    bool release(int tag);
    bool holds(int tag) const;
    void clear();
    int at(int slot) const { return m_tags[slot]; }
    int used() const;

private:
    int m_tags[kEffectSlotCount];
};

// The effect table entry at the index, or a null value past its end.
const JsonCore::Value& effectEntry(int index);
// The entry is drawn over the whole screen ("type" 1).
bool isFullScreenEffect(int index);
// The default attack effect's id of a troop attack type ("0" when the table has none).
std::string troopAttackEffectId(int troopType);

// The skill table's row of the key, or a null value; never inserts.
const JsonCore::Value& skillRow(const std::string& key);
// Points per pixel of the display: effect offsets are given in pixels of a standard screen.
float pointsPerPixel();
