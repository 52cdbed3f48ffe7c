#pragma once

#include <string>

#include "engine/core/TDNode.h"
#include "json/JsonValue.h"

namespace tide {
class TDArray;
}

class BattleCore;
class SamuriUnit;

// One side of a battle: side 0 the player ("player" in the record), side 1 the opponent
// ("opp"). It turns its record sections into hero units on a 3 x 3 formation, keeps the
// side's name and hp totals and reports them to the HUD's side panel. The core owns it (as a
// child) and reaches the units through its own list; the side only sums and reports.
// Main thread.
class CorpUnit : public tide::TDNode {
public:
    // An autoreleased side of the core (borrowed: the core owns the side), with no units yet.
    static CorpUnit* create(BattleCore* core);

    // Builds the units of the side from its "group_info" (formation), "warrior_infos" and
    // "basic_info" objects, in slot order 1 to 9; answers the number of units built. Empty
    // slots, and occupied slots without a warrior info (logged), get no unit.
    int buildUnits(const JsonCore::Value& formation, const JsonCore::Value& warriorInfos,
                   const JsonCore::Value& basicInfo, int side);
    // Sums hp and max hp over the units, lets every unit retire its surplus soldiers (they die,
    // or vanish when deathMode is non-zero) and reports the totals to the HUD's side panel.
    void refreshTotals(int deathMode);

    virtual BattleCore* getBattleCore();
    virtual void setBattleCore(BattleCore* core);
    // Playback has started (or not); stored here and in every unit, read by neither.
    void markStarted(int flag);

    const std::string& getLeaderName() const { return m_leaderName; }
    int getSide() const { return m_side; }
    int getHp() const { return m_hp; }
    int getMaxHp() const { return m_maxHp; }
    // The units (SamuriUnit) in formation order; owned by the side.
    tide::TDArray* getUnits() const { return m_units; }
    int getUnitCount() const { return m_unitCount; }
    // The unit at the place in formation order, or null.
    SamuriUnit* getUnitAt(int index) const;
    bool isStarted() const { return m_started != 0; }

    ~CorpUnit() override;

private:
    CorpUnit() = default;
    bool initWithCore(BattleCore* core);

    std::string m_leaderName;
    int m_side = 0;
    int m_hp = 0;
    int m_maxHp = 0;
    tide::TDArray* m_units = nullptr;  // retained
    int m_unitCount = 0;
    BattleCore* m_battleCore = nullptr;  // borrowed: the core owns the side
    int m_started = 0;
};

// What a side and its units tell the battle core and its HUD. The core installs these when
// it is built; with none installed the reports go nowhere. Main thread only.
struct BattleUnitDoors {
    // An awaited attack, hit or skill effect of a unit has been shown.
    void (*unitActionDone)(BattleCore* core) = nullptr;
    // A side's totals for the HUD's panel: {"side", "leader", "hp", "max_hp"}.
    void (*sidePanel)(BattleCore* core, const JsonCore::Value& info) = nullptr;
    // The record's "type" (BattleType), which picks the units' formations; 0 when none.
    int (*battleType)(BattleCore* core) = nullptr;
};

// Replaces the doors; default-constructed doors restore the silent defaults.
void setBattleUnitDoors(const BattleUnitDoors& doors);
const BattleUnitDoors& battleUnitDoors();
