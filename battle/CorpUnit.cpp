/*
 * Builds the units of one battle side from the record's formation and keeps the side's hp totals.
 * create makes the node with an empty unit array, buildUnits fills it slot by slot, and
 * refreshTotals later sums the units again and passes the result to the side panel. The panel is
 * reached through a set of doors held once for this file, so setBattleUnitDoors affects the sides
 * together.
 */
#include "battle/CorpUnit.h"

#include <string>

#include "base/TDLog.h"
#include "battle/BattleRecord.h"
#include "battle/HeroUnit.h"
#include "battle/JsonMembers.h"
#include "engine/core/TDArray.h"

namespace {

BattleUnitDoors g_doors;

}  // namespace

void setBattleUnitDoors(const BattleUnitDoors& doors)
{
    g_doors = doors;
}

const BattleUnitDoors& battleUnitDoors()
{
    return g_doors;
}

CorpUnit* CorpUnit::create(BattleCore* core)
{
    auto* corp = new CorpUnit();
    if (!corp->initWithCore(core)) {
        corp->release();
        return nullptr;
    }
    corp->autorelease();
    return corp;
}

bool CorpUnit::initWithCore(BattleCore* core)
{
    if (!TDNode::init()) {
        return false;
    }
    m_units = tide::TDArray::create();
    // Balanced by the release in the destructor. The array does not exist if TDNode::init failed,
    // hence the null check there.
    m_units->retain();
    m_battleCore = core;
    return true;
}

CorpUnit::~CorpUnit()
{
    if (m_units != nullptr) {
        m_units->release();
    }
}

int CorpUnit::buildUnits(const JsonCore::Value& formation, const JsonCore::Value& warriorInfos,
                         const JsonCore::Value& basicInfo, int side)
{
    m_hp = 0;
    m_maxHp = 0;
    m_unitCount = 0;
    m_side = side;
    const int leaderSlot = jsonMember(basicInfo, "leader").getInt();
    for (int slot = 1; slot <= kFormationSlotCount; ++slot) {
        const std::string slotKey = std::to_string(slot);
        const int id = jsonMember(formation, slotKey.c_str()).getInt();
        if (id < 1) {
            continue;
        }
        const JsonCore::Value& warrior = jsonMember(warriorInfos, slotKey.c_str());
        if (warrior.getType() != JsonCore::kObject) {
            // The record's reading gives such a slot no unit either, so no step can name one.
            tide::logMessage("CorpUnit: side %d slot %d is occupied but has no warrior info; it gets no unit", side,
                             slot);
            continue;
        }
        // A copy, because the record is const and the grid place and side are added. Slots run in
        // threes: slot 6 gives x = 5 / 3 = 1 and y = 5 % 3 = 2.
        JsonCore::Value info = warrior;
        info["x"] = JsonCore::Value((slot - 1) / 3);
        info["y"] = JsonCore::Value((slot - 1) % 3);
        info["side"] = JsonCore::Value(side);
        SamuriUnit* unit = SamuriUnit::create(info, this, m_unitCount);
        if (unit == nullptr) {
            continue;
        }
        unit->setWarriorId(slotKey);
        if (slot == leaderSlot) {
            m_leaderName = unit->getName();
        }
        m_hp += unit->getHp();
        // Tests the running total, not the unit. A first unit with 0 of 100 hp starts at 100; a
        // later one with 0 stays at 0.
        if (m_hp == 0) {
            // A side whose first units have no hp starts them full.
            unit->setHp(unit->getMaxHp());
            m_hp = unit->getMaxHp();
        }
        m_units->addObject(unit);
        addChild(unit, 1, id);
        ++m_unitCount;
        // Later slots draw above earlier ones.
        unit->setZOrder(slot);
    }
    // The starting hp serves as the maximum until refreshTotals sums the units' own: 50 of 100 and
    // 80 of 80 give 130 here, 180 there.
    m_maxHp = m_hp;
    const JsonCore::Value& username = jsonMember(formation, "username");
    if (!username.isNull()) {
        m_leaderName = username.getString();
    }
    setAnchorPoint(tide::TDPoint(0.5f, 0.5f));
    setPosition(tide::TDPoint(0, 0));
    return m_unitCount;
}

// Passes deathMode to each unit's syncTroop after reading its hp. The totals are updated even when
// no core or panel door is set.
void CorpUnit::refreshTotals(int deathMode)
{
    m_hp = 0;
    m_maxHp = 0;
    for (unsigned i = 0; i < m_units->count(); ++i) {
        auto* unit = static_cast<SamuriUnit*>(m_units->objectAtIndex(i));
        m_hp += unit->getHp();
        m_maxHp += unit->getMaxHp();
        unit->syncTroop(deathMode);
    }
    const BattleUnitDoors& doors = battleUnitDoors();
    if (m_battleCore == nullptr || doors.sidePanel == nullptr) {
        return;
    }
    JsonCore::Object panel;
    panel["side"] = JsonCore::Value(m_side);
    panel["leader"] = JsonCore::Value(m_leaderName);
    panel["hp"] = JsonCore::Value(m_hp);
    panel["max_hp"] = JsonCore::Value(m_maxHp);
    doors.sidePanel(m_battleCore, JsonCore::Value(panel));
}

BattleCore* CorpUnit::getBattleCore()
{
    return m_battleCore;
}

void CorpUnit::setBattleCore(BattleCore* core)
{
    m_battleCore = core;
}

void CorpUnit::markStarted(int flag)
{
    // The number is kept as given, while units get a plain yes or no: 2 is stored as 2 and reaches
    // them as true.
    m_started = flag;
    for (unsigned i = 0; i < m_units->count(); ++i) {
        static_cast<SamuriUnit*>(m_units->objectAtIndex(i))->setStarted(flag != 0);
    }
}

// Counts built units, not slots: if slots 2 and 5 got units, index 1 is slot 5. Out of range gives
// null.
SamuriUnit* CorpUnit::getUnitAt(int index) const
{
    if (index < 0 || static_cast<unsigned>(index) >= m_units->count()) {
        return nullptr;
    }
    return static_cast<SamuriUnit*>(m_units->objectAtIndex(static_cast<unsigned>(index)));
}
