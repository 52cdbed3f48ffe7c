/*
 * Hands out the registered door or, without one, a function-local static door that is built on
 * first use and keeps its record between calls.
 */
#include "battle/BattleSceneDoors.h"

namespace {

BattleSceneDoor* registeredDoor = nullptr;

BattleSceneDoor& builtInDoor()
{
    static BattleSceneDoor door;
    return door;
}

}  // namespace

JsonCore::Value& BattleSceneDoor::battleRecord()
{
    return m_record;
}

BattleSceneDoor* battleSceneDoor()
{
    return registeredDoor != nullptr ? registeredDoor : &builtInDoor();
}

void setBattleSceneDoor(BattleSceneDoor* door)
{
    registeredDoor = door;
}
