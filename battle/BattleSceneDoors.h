#pragma once

#include "json/JsonValue.h"

// The narrow door through which the battle reaches the record that the screen starting the
// fight stored in the scene flow's battle load data. Until the scene flow registers its
// implementation, the built-in one keeps a record of its own. A registered door is borrowed
// and must outlive its registration; null brings the built-in one back. Main thread only.
class BattleSceneDoor {
public:
    virtual ~BattleSceneDoor() = default;
    // The record to play; null when no battle is pending. Screens write it, the battle reads
    // it (and the core keeps a copy of its own).
    virtual JsonCore::Value& battleRecord();

private:
    JsonCore::Value m_record;
};

BattleSceneDoor* battleSceneDoor();
void setBattleSceneDoor(BattleSceneDoor* door);
