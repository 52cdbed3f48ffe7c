/*
 * Hands out the tags that number effect nodes and looks up the display tables behind effects and
 * skills. A tag from take stays reserved until release or clear frees its slot, and the lookups
 * answer missing entries with a null value or a default id.
 */
#include "battle/BattleEffects.h"

#include <cstdlib>

#include "battle/JsonMembers.h"
#include "data/BattleDisplayTables.h"
#include "data/CardTables.h"
#include "engine/core/TDDirector.h"

int EffectSlots::take()
{
    for (int slot = 0; slot < kEffectSlotCount; ++slot) {
        // The lowest free slot wins: with 20000 and 20002 held, the next tag is 20001.
        if (m_tags[slot] == -1) {
            m_tags[slot] = kEffectTagBase + slot;
            return m_tags[slot];
        }
    }
    return -1;
}

bool EffectSlots::release(int tag)
{
    for (int& held : m_tags) {
        // The test against -1 keeps a failed take's result from matching a free slot.
        if (held != -1 && held == tag) {
            held = -1;
            return true;
        }
    }
    return false;
}

bool EffectSlots::holds(int tag) const
{
    for (int held : m_tags) {
        if (held != -1 && held == tag) {
            return true;
        }
    }
    return false;
}

void EffectSlots::clear()
{
    for (int& held : m_tags) {
        held = -1;
    }
}

int EffectSlots::used() const
{
    int count = 0;
    for (int held : m_tags) {
        count += held != -1 ? 1 : 0;
    }
    return count;
}

const JsonCore::Value& effectEntry(int index)
{
    // A negative index is swapped for the table's size, one past its last entry, so it reads as
    // missing.
    return index < 0 ? jsonElement(EffectTable, EffectTable.getSize()) : jsonElement(EffectTable, index);
}

bool isFullScreenEffect(int index)
{
    // The type is stored as text; a missing or non-numeric one reads as 0, not full screen.
    return std::atoi(jsonMember(effectEntry(index), "type").getString().c_str()) == 1;
}

std::string troopAttackEffectId(int troopType)
{
    // A negative type would turn into a huge index in the unsigned cast below.
    if (troopType < 0) {
        return "0";
    }
    const JsonCore::Value& id = jsonElement(EffectFightTable, static_cast<unsigned>(troopType));
    return id.isNull() ? "0" : id.getString();
}

const JsonCore::Value& skillRow(const std::string& key)
{
    // Static, so the returned reference stays valid after the call.
    static const JsonCore::Value kNull{};
    auto it = SkillTable.find(key);
    return it != SkillTable.getEnd() ? it->second : kNull;
}

float pointsPerPixel()
{
    return 1.0f / tide::TDDirector::sharedDirector()->getContentScaleFactor();
}
